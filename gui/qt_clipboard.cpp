// The clipboard service of the windows, and the clipboard keeper.
#include "gui/qt_clipboard.h"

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

#if defined(STUBSMITH_HAVE_XCB) && QT_CONFIG(xcb)
xcb_connection_t* XConnection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The window that owns a selection on the X server; none for a selection never named.
xcb_window_t SelectionOwner(xcb_connection_t* connection, const char* selection) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(selection)),
                        selection),
        nullptr);
    if (atom == nullptr) return XCB_NONE;
    const xcb_atom_t name = atom->atom;
    std::free(atom);
    if (name == XCB_ATOM_NONE) return XCB_NONE;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, name), nullptr);
    if (owner == nullptr) return XCB_NONE;
    const xcb_window_t window = owner->owner;
    std::free(owner);
    return window;
}
#endif

// Whether the application owns the clipboard. On X11 the server says: the owner is a window
// of this connection, whose identifiers all share the connection's base. Qt learns of a loss
// only once it has read the server's notice, which may still be on its way.
bool OwnsClipboard() {
#if defined(STUBSMITH_HAVE_XCB) && QT_CONFIG(xcb)
    if (xcb_connection_t* connection = XConnection()) {
        const xcb_window_t owner = SelectionOwner(connection, "CLIPBOARD");
        const xcb_setup_t* setup = xcb_get_setup(connection);
        return owner != XCB_NONE && (owner & ~setup->resource_id_mask) == setup->resource_id_base;
    }
#endif
    return QGuiApplication::clipboard()->ownsClipboard();
}

// Whether a clipboard manager holds its selection on the application's X server.
bool ClipboardManagerRuns() {
#if defined(STUBSMITH_HAVE_XCB) && QT_CONFIG(xcb)
    if (xcb_connection_t* connection = XConnection()) {
        return SelectionOwner(connection, "CLIPBOARD_MANAGER") != XCB_NONE;
    }
#endif
    return false;
}

}  // namespace

void QtClipboard::SetText(std::string_view text) {
    QGuiApplication::clipboard()->setText(ToQString(text), QClipboard::Clipboard);
}

std::string QtClipboard::Text() const {
    return FromQString(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

ClipboardHandOver KeepClipboard() {
    if (!OwnsClipboard()) return ClipboardHandOver::kNotOwned;
    if (ClipboardManagerRuns()) return ClipboardHandOver::kToManager;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QEventLoop loop;
    QObject::connect(clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) loop.quit();
    });
    // A loss that Qt has heard of already ends the wait at once.
    if (clipboard->ownsClipboard()) loop.exec();
    return ClipboardHandOver::kTakenOver;
}

}  // namespace stubsmith
