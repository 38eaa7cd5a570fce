#include "failure.h"

#include "crv/platform/message_box.h"
#include "fixed_text.h"

namespace crv::engine {

EngineFailure::EngineFailure(std::string_view routine, std::string message)
    : std::runtime_error(message), routine_(routine), message_(std::move(message)) {}

void fail(std::string_view routine, std::string message) { throw EngineFailure(routine, std::move(message)); }

std::string writeFailureText(std::string_view what, const std::string& path, std::string_view error) {
    const std::string afterPath = path + ": ";
    const auto at = path.empty() ? std::string_view::npos : error.find(afterPath);
    const std::string_view cause = at == std::string_view::npos ? std::string_view() : error.substr(at + afterPath.size());
    std::string text(what);
    if (!cause.empty()) text += " (" + std::string(cause) + ")";
    return text + ":\r" + path;
}

std::string extendFailureText(std::string_view what, const std::string& path, const std::string& error) {
    // The copy's failure is "Could not write PATH: " and the system's words,
    // which hold no colon (a temporary that could not be made names its
    // folder after one).
    const std::string copyFailure = "Could not write " + path + ": ";
    if (error.starts_with(copyFailure) && error.find(':', copyFailure.size()) == std::string::npos)
        return writeFailureText(what, path, error);
    return std::string(what) + ":\r" + error;
}

void failWrite(std::string_view routine, std::string_view what, const std::string& path, std::string_view error) {
    fail(routine, writeFailureText(what, path, error));
}

std::string errorText(std::string_view routine, std::string_view message) {
    std::string text = "An error occurred in procedure " + withoutPadding(routine) + ":\r\r" + withoutPadding(message);
    // The message field of the engine holds 260 characters.
    if (text.size() > 260) text.resize(260);
    return withoutPadding(text);
}

void ErrMsg(std::string_view routine, std::string_view message) {
    crv::platform::showMessage(errorText(routine, message), "CRV Error", crv::platform::MessageIcon::Exclamation);
}

}  // namespace crv::engine
