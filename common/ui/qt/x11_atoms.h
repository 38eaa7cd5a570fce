#pragma once
// X atoms by name, for the few places that speak to the X server directly.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace crv::common::ui {

// The atom of `name`; with `onlyIfKnown` none unless the server has it
// already (an atom nobody made names nothing worth asking about).
inline xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name, bool onlyIfKnown) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, onlyIfKnown ? 1 : 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace crv::common::ui
