#pragma once
// A window kept modal by a filter of its own rather than by Qt: a question
// that must keep what is typed on meanwhile (Qt's modality would refuse the
// keys already on their way to the window behind it, unseen).
#include <memory>

class QKeyEvent;
class QWidget;

namespace crv::common::ui {

// While `window` is shown, no other window of the program takes a click,
// touch, wheel or close (refused where it reaches that window, before Qt
// would move the focus there), and keys that reach another window go to
// `window` (keyForAnotherWindow). Child popups of `window` work as usual.
class ModalKeeper {
public:
    explicit ModalKeeper(QWidget& window);
    virtual ~ModalKeeper();
    ModalKeeper(const ModalKeeper&) = delete;
    ModalKeeper& operator=(const ModalKeeper&) = delete;

protected:
    // A key press, release or shortcut check that reached another window of
    // the program: by default the kept window's focus widget gets it.
    virtual void keyForAnotherWindow(QKeyEvent& key);
    // A key for the kept window itself: true takes it there.
    virtual bool keyInsideWindow(QKeyEvent& key);
    QWidget& keptWindow() const;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace crv::common::ui
