#pragma once
// The progress window "Please Wait". Application-modal while shown, so no
// other window takes a click while an operation runs, but it never blocks:
// Value() lets the user interface react once, so the bar repaints and Cancel
// is seen. Cancel (or closing the window) sets Canceled and closes the window
// at once; Canceled stays true until the next Initialize. A click on Cancel
// while it is enabled counts whenever it comes, also one the operation only
// sees at FinalMsg (which then returns at once, showing no result); only
// input made while a result shows is dropped, and so is input made before
// the next step's enabled Cancel showed that reaches the program only then.
// While the user works in another program, a step neither takes the
// keyboard nor rises above that program's windows (keyboard_rule.h). The
// window keeps its size from a step's result to the next step's enabled
// Cancel, so Cancel stays where the user aims at it. The busy cursor is set by
// Initialize and cleared by Remove, once each however often they are called.
#include <chrono>
#include <functional>
#include <memory>

#include <QDialog>

#include "crv/common/progress_display.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace crv::common::ui {

class InputSettle;

class frmProgress : public QDialog, public crv::common::ProgressDisplay {
    Q_OBJECT
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;
    explicit frmProgress(QWidget* parent = nullptr);
    ~frmProgress() override;

    void Initialize(const std::string& message) override;
    void MaxValue(std::int32_t value) override;
    void Value(std::int32_t value) override;
    bool Canceled() const override;
    void FinalMsg(const std::string& message) override;
    void Remove() override;

    // True from any progress window's Initialize to its Remove: an operation
    // is running, and a command that would start another refuses.
    static bool inUse();

    // Replaces the 1.5 s pause of FinalMsg (tests).
    void setPause(Pause pause);
    int barValue() const;
    int barMaximum() const;
    QPushButton* cancelButton() const;
    QLabel* resultLabel() const;
    // True from a step's start until the input made before it has come in.
    bool inputSettling() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void cancel();
    QLabel* message1_;
    QProgressBar* bar_;
    QLabel* message2_;
    QPushButton* cancel_;
    bool canceled_ = false;
    bool busyCursor_ = false;
    bool running_ = false;
    Pause pause_;
    std::unique_ptr<InputSettle> settling_;  // input made before the enabled Cancel showed goes
};

}  // namespace crv::common::ui
