/*
 * Sets up the run controller's services and connects the engine's progress reports to the progress
 * display. The constructor refuses a missing required service and fills in defaults for the event
 * pump and the date. progressFunction wraps ProgressCallback, so the engine gets true back once
 * the display's Cancel or the controller's own cancel request asks to stop.
 */
#include "crv/main/run/run_controller.h"

#include <ctime>
#include <stdexcept>

namespace crv::main::run {

crv::common::Message engineBusyMessage() {
    crv::common::Message m;
    m.text = std::string(" A search or simulation is already running. ") + crv::common::kCR +
             " Wait for it to finish, or cancel it first. ";
    m.title = "Warning";
    m.icon = crv::common::MessageIcon::Exclamation;
    return m;
}

RunController::RunController(RunServices services) : s_(std::move(services)) {
    if (!s_.state || !s_.settings || !s_.engine || !s_.progress || !s_.messages || !s_.questions)
        throw std::invalid_argument("RunController needs every service");
    // A missing event pump becomes a no-op, so procedures can call it without checking.
    if (!s_.processEvents) s_.processEvents = [] {};
    if (!s_.today) {
        s_.today = [] {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            ::localtime_r(&now, &local);
            // Sixteen bytes easily hold the eight characters of mm/dd/yy and the terminator.
            char text[16];
            std::strftime(text, sizeof text, "%m/%d/%y", &local);  // always "/", whatever the locale
            return std::string(text);
        };
    }
}

void RunController::ProgressCallback(std::int32_t percent, std::int16_t& cancel) {
    s_.progress->Value(percent);
    // Either source of a cancel is enough; the engine sees 1 for stop and 0 for go on.
    cancel = (s_.progress->Canceled() || cancelRequested_) ? 1 : 0;
}

crv::binding::Progress RunController::progressFunction() {
    return [this](std::int32_t percent) {
        std::int16_t cancel = 0;
        ProgressCallback(percent, cancel);
        return cancel != 0;
    };
}

}  // namespace crv::main::run
