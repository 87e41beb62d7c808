// The message-box service of the windows.
#include "gui/qt_message_box.h"

#include <QMessageBox>

#include "gui/text_bridge.h"

namespace stubsmith {

namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::kExclamation:
            return QMessageBox::Warning;
        case MessageIcon::kInformation:
            return QMessageBox::Information;
        case MessageIcon::kQuestion:
            return QMessageBox::Question;
        case MessageIcon::kNone:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

MessageAnswer QtMessageBoxService::Show(std::string_view text, MessageButtons buttons,
                                        MessageIcon icon) {
    const bool question = buttons != MessageButtons::kOk;
    QMessageBox box(QtIcon(icon), ToQString(title_), ToDisplayLines(text),
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent_);
    // The text is the program's own, never markup.
    box.setTextFormat(Qt::PlainText);
    if (question) {
        box.setDefaultButton(buttons == MessageButtons::kYesNoDefaultNo ? QMessageBox::No
                                                                        : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    const int answer = box.exec();
    if (!question) return MessageAnswer::kOk;
    return answer == QMessageBox::Yes ? MessageAnswer::kYes : MessageAnswer::kNo;
}

}  // namespace stubsmith
