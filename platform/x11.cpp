/*
 * Asks the X server itself, over Qt's own xcb connection, for what Qt does not offer: emptying a
 * window's title names, re-sending WM_TRANSIENT_FOR, and reading the name the window manager gives
 * itself. Each public function first fetches the connection and does nothing, or returns an empty
 * name, when there is none. Atoms are interned anew on every call, and property replies are
 * released through PropertyReply. Without xcb in the build, the same three functions have empty
 * bodies.
 */
#include "platform/x11.h"

#if CALC_HAVE_XCB && QT_CONFIG(xcb)
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace platform::x11 {

#if CALC_HAVE_XCB && QT_CONFIG(xcb)

namespace {

xcb_connection_t* connection()
{
    // qGuiApp is null before the application object exists, and the native interface is null on
    // any other window system; either way there is no connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // With only_if_exists set to 0, an atom the server lacks is created; the reply call waits for
    // the server, and a failed reply gives XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Xcb replies are allocated with malloc and must be released with free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

PropertyReply property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                       xcb_atom_t type)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, name, type, 0, 1024);
    return PropertyReply(xcb_get_property_reply(connection, cookie, nullptr));
}

// The window a property of type WINDOW names, or none.
xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name)
{
    const PropertyReply reply = property(connection, window, name, XCB_ATOM_WINDOW);
    // A value of another type comes back empty, so format 32 with at least 4 bytes means one
    // window id is there.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

void clearTitle(WId window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const auto id = static_cast<xcb_window_t>(window);
    const xcb_atom_t netName = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    // A length of 0 writes an empty value instead of deleting the property.
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 0, nullptr);
    // The older WM_NAME is emptied as well, since a window manager may show either name.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    // Requests are buffered; flushing sends them now.
    xcb_flush(c);
}

void setTransientFor(WId window, WId parent)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // One 32-bit element holding the parent's id.
    const auto id = static_cast<xcb_window_t>(parent);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &id);
    xcb_flush(c);
}

QString windowManagerName()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t check = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t netName = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    if (!screen || check == XCB_ATOM_NONE || netName == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return {};
    // The root's check property names the manager's window, and that window must name itself in
    // turn.
    const xcb_window_t manager = windowProperty(c, screen->root, check);
    // A window manager that left its check window behind is no longer there.
    if (manager == XCB_WINDOW_NONE || windowProperty(c, manager, check) != manager)
        return {};
    const PropertyReply name = property(c, manager, netName, utf8);
    // The length is in bytes and the value has no NUL, so it is passed explicitly.
    if (!name || name->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
}

#else

void clearTitle(WId) {}

void setTransientFor(WId, WId) {}

QString windowManagerName()
{
    return {};
}

#endif

} // namespace platform::x11
