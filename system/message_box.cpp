// Message-box services.
#include "system/message_box.h"

#include <utility>

#include "system/text_encoding.h"

namespace stubsmith {

void MessageBoxService::ShowMessage(std::string_view text, MessageIcon icon) {
    Show(text, MessageButtons::kOk, icon);
}

StreamMessageBoxService::StreamMessageBoxService(std::ostream& out, std::string prefix)
    : out_(out), prefix_(std::move(prefix)) {}

MessageAnswer StreamMessageBoxService::Show(std::string_view text, MessageButtons buttons,
                                            MessageIcon) {
    // Message texts break lines with CR alone or CR LF; a stream reader wants one prefixed
    // line per line of the message.
    const std::string utf8 = Cp1252ToUtf8(text);
    std::size_t start = 0;
    do {
        std::size_t end = utf8.find_first_of("\r\n", start);
        if (end == std::string::npos) end = utf8.size();
        out_ << prefix_ << std::string_view(utf8).substr(start, end - start) << '\n';
        start = end;
        if (start < utf8.size() && utf8[start] == '\r') ++start;
        if (start < utf8.size() && utf8[start] == '\n') ++start;
    } while (start < utf8.size());
    out_.flush();
    return buttons == MessageButtons::kOk ? MessageAnswer::kOk : MessageAnswer::kNo;
}

std::size_t StreamMessageBoxService::Choose(std::string_view text, const MessageChoice& choice,
                                            MessageIcon icon) {
    Show(text, MessageButtons::kOk, icon);
    return choice.escapeVerb;
}

}  // namespace stubsmith
