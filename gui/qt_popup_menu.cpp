// The popup-menu service of the windows.
#include "gui/qt_popup_menu.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "gui/text_bridge.h"

namespace stubsmith {

namespace {

// Keeps the right mouse button from choosing an item: Qt's menus take either button.
class LeftButtonOnly final : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease &&
            event->type() != QEvent::MouseButtonPress) {
            return false;
        }
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    }
};

}  // namespace

std::optional<int> QtPopupMenuService::Popup(const Menu& menu, const PopupPlace& place) {
    QMenu popup(view_.Window());
    std::vector<QAction*> actions;
    for (const MenuItem& item : menu.Items()) {
        // The keys go after a tab, where a menu shows an action's shortcut: shown only, so
        // that they stay the form's keys and never become the menu's or the window's.
        QString text = ToQString(item.caption);
        if (!item.shortcutText.empty()) text += '\t' + ToQString(item.shortcutText);
        QAction* action = item.IsSeparator() ? popup.addSeparator() : popup.addAction(text);
        action->setEnabled(item.enabled);
        action->setVisible(item.visible);
        actions.push_back(action);
    }
    LeftButtonOnly leftOnly;
    if (!place.rightButton) popup.installEventFilter(&leftOnly);
    if (hovered_) {
        QObject::connect(&popup, &QMenu::hovered, &popup, [this, &actions](QAction* action) {
            const auto at = std::find(actions.begin(), actions.end(), action);
            if (at != actions.end()) hovered_(static_cast<int>(at - actions.begin()));
        });
    }
    const QAction* chosen = popup.exec(view_.ToGlobal(place.x, place.y));
    if (hovered_) hovered_(std::nullopt);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (chosen != nullptr && actions[i] == chosen) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace stubsmith
