#pragma once
// A window kept modal by a filter of its own rather than by Qt: a question
// that must keep what is typed on meanwhile (Qt's modality would refuse the
// keys already on their way to the window behind it, unseen).
#include <memory>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace crv::common::ui {

// While `window` is shown, no other window of the program takes a click,
// touch, wheel or close (refused where it reaches that window, before Qt
// would move the focus there), and keys that reach another window go to
// `window` (keyForAnotherWindow). Child popups of `window` work as usual.
class ModalKeeper {
public:
    // Own: the keeper puts a filter of its own on the application.
    // ByCaller: it puts none, and the caller hands it every event the
    // caller's own application filter sees (filter). That is for a keeper
    // made while an event goes through the application's filters: a filter
    // put on the application then makes Qt skip some of the others for that
    // event.
    enum class Filtering { Own, ByCaller };
    explicit ModalKeeper(QWidget& window, Filtering filtering = Filtering::Own);
    virtual ~ModalKeeper();
    ModalKeeper(const ModalKeeper&) = delete;
    ModalKeeper& operator=(const ModalKeeper&) = delete;

    // True where the keeper takes `event` for `watched` (see Filtering).
    bool filter(QObject* watched, QEvent* event);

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
