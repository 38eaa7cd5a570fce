#include "crv/common/ui/presence.h"

namespace crv::common::ui {

// A later piece of evidence outweighs an earlier one, whenever it is read:
// a key the program reads only after a long computation does not bring the
// user back from a program they turned to since. Of two with the same time,
// the one read last counts (a focus change read after a key of that time
// happened after it).
void Presence::note(bool hereNow, ServerTime time) {
    std::optional<ServerTime>& slot = hereNow ? lastHere_ : lastElsewhere_;
    if (!slot || !isLater(*slot, time)) {
        slot = time;
        lastNotedElsewhere_ = !hereNow;
    }
}

void Presence::acted(ServerTime time) {
    if (!lastAct_ || !isLater(*lastAct_, time)) lastAct_ = time;
    hidSinceAct_ = false;
    note(true, time);
}

void Presence::keyboardCame(ServerTime time) {
    hidSinceAct_ = false;
    note(true, time);
}

void Presence::keyboardLeft(ServerTime time) { note(false, time); }

void Presence::programHidKeyboardWindow() { hidSinceAct_ = true; }

void Presence::serverSays(bool keyboardIsOurs, ServerTime time) {
    // The keyboard elsewhere just after the program hid the window that had
    // it is the window manager's choice, not the user's.
    if (!keyboardIsOurs && hidSinceAct_) return;
    note(keyboardIsOurs, time);
}

bool Presence::here() const {
    if (!lastElsewhere_) return true;
    if (!lastHere_) return false;
    if (*lastHere_ == *lastElsewhere_) return !lastNotedElsewhere_;
    return isLater(*lastHere_, *lastElsewhere_);
}

bool Presence::mayActivate(ServerTime actTime) const { return here() && (!lastAct_ || !isLater(*lastAct_, actTime)); }

}  // namespace crv::common::ui
