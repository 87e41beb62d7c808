// The message-box service of the windows.
#include "gui/qt_message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <vector>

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

std::size_t QtMessageBoxService::Choose(std::string_view text, const MessageChoice& choice,
                                        MessageIcon icon) {
    QMessageBox box(QtIcon(icon), ToQString(title_), ToDisplayLines(text), QMessageBox::NoButton,
                    parent_);
    box.setTextFormat(Qt::PlainText);
    std::vector<QPushButton*> buttons;
    for (std::size_t n = 0; n < choice.verbs.size(); ++n) {
        // The roles keep the verbs in their order on every desktop's layout of a box's
        // buttons: the first accepts, the escape verb rejects, the others act.
        const QMessageBox::ButtonRole role = n == choice.escapeVerb ? QMessageBox::RejectRole
                                             : n == 0               ? QMessageBox::AcceptRole
                                                                    : QMessageBox::ActionRole;
        buttons.push_back(box.addButton(ToQString(choice.verbs[n]), role));
    }
    if (buttons.empty()) return 0;
    if (choice.defaultVerb < buttons.size()) box.setDefaultButton(buttons[choice.defaultVerb]);
    if (choice.escapeVerb < buttons.size()) box.setEscapeButton(buttons[choice.escapeVerb]);
    box.exec();
    for (std::size_t n = 0; n < buttons.size(); ++n) {
        if (box.clickedButton() == buttons[n]) return n;
    }
    return std::min(choice.escapeVerb, buttons.size() - 1);
}

}  // namespace stubsmith
