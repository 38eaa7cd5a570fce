// The window-system side of the keyboard rule where the programs are built
// without X support: it knows of no other program, so the user always counts
// as here and windows show and take the keyboard as Qt makes them.
#include "window_system.h"

namespace crv::common::ui::detail {
namespace {

class NoWindowSystem final : public WindowSystem {
public:
    bool present() const override { return false; }
    bool nativeEvent(const QByteArray&, void*, WindowEvents&, bool) override { return false; }
    ServerTime latestTime() const override { return 0; }
    bool keyboardIsOurs() override { return true; }
    bool keyboardFollowsPointer() override { return false; }
    bool pointerIsOver(QWindow*) override { return false; }
    bool pointerOverAnotherProgram() override { return false; }
    bool keyboardOnNothing() override { return false; }
    bool windowManagerRuns() override { return false; }
    void activate(QWindow*, ServerTime) override {}
    void askForAttention(QWindow*, bool) override {}
    void focusFromNothing(QWindow*, ServerTime) override {}
    void tellQtOfKeyboard(QWindow*) override {}
    void followPointer(ServerTime) override {}
    bool sendMark(QWindow*, std::uint32_t) override { return false; }
};

}  // namespace

std::unique_ptr<WindowSystem> makeWindowSystem() { return std::make_unique<NoWindowSystem>(); }

}  // namespace crv::common::ui::detail
