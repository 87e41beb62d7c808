// The clipboard service of the windows, and the clipboard keeper.
#include "gui/clipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>

#include "gui/text_bridge.h"

#ifdef STUBSMITH_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace stubsmith {

namespace {

// Whether a clipboard manager holds its selection on the X server of the application.
bool ClipboardManagerRuns() {
#if defined(STUBSMITH_HAVE_XCB) && QT_CONFIG(xcb)
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return false;
    xcb_connection_t* connection = x11->connection();
    constexpr const char* kManager = "CLIPBOARD_MANAGER";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(kManager)), kManager),
        nullptr);
    if (atom == nullptr) return false;
    const xcb_atom_t manager = atom->atom;
    std::free(atom);
    if (manager == XCB_ATOM_NONE) return false;  // never named: no manager has run
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, manager), nullptr);
    if (owner == nullptr) return false;
    const bool runs = owner->owner != XCB_NONE;
    std::free(owner);
    return runs;
#else
    return false;
#endif
}

}  // namespace

void QtClipboard::SetText(std::string_view text) {
    QGuiApplication::clipboard()->setText(ToQString(text), QClipboard::Clipboard);
}

std::string QtClipboard::Text() const {
    return FromQString(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

ClipboardHandOver KeepClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Another program may have taken the clipboard already; its notice may be waiting.
    QCoreApplication::processEvents();
    if (!clipboard->ownsClipboard()) return ClipboardHandOver::kNotOwned;
    if (ClipboardManagerRuns()) return ClipboardHandOver::kToManager;
    QEventLoop loop;
    QObject::connect(clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) loop.quit();
    });
    if (clipboard->ownsClipboard()) loop.exec();
    return ClipboardHandOver::kTakenOver;
}

}  // namespace stubsmith
