// Fuzz target: any bytes read as an options file, and the written file read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "options/options_file.h"
#include "options/wizard_options.h"

namespace {

using stubsmith::OptionKey;
using stubsmith::OptionType;
using stubsmith::WizardOptions;

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Every line end ends a line, so no text that the reader stores holds a CR or an LF.
bool TextsAreSingleLines(const WizardOptions& options) {
    for (const OptionKey& key : stubsmith::OptionKeys()) {
        if (key.type == OptionType::kText && HasLineBreak(stubsmith::GetText(options, key))) {
            return false;
        }
    }
    for (const std::string& line : options.RemarkLines) {
        if (HasLineBreak(line)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WizardOptions first = stubsmith::BuiltInOptions();
    const stubsmith::Result<void> result = stubsmith::ReadOptionsText(bytes, first);
    // A refusal names its line.
    if (!result.ok() && result.error().line < 1) std::abort();
    if (!TextsAreSingleLines(first)) std::abort();
    if (!result.ok()) return 0;

    // Whatever was read is written back so that reading it again gives the same record.
    const WizardOptions& expected = first;
    const WizardOptions defaults = stubsmith::BuiltInOptions();

    WizardOptions second = defaults;
    if (!stubsmith::ReadOptionsText(stubsmith::WriteOptionsText(first), second).ok()) std::abort();
    if (!(second == expected)) std::abort();
    return 0;
}
