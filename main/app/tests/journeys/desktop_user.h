#pragma once
// A person at an X desktop with another program on it, for the journeys
// that check who has the keyboard. Keys and clicks go through the X server
// (xdotool): the window manager, if one runs, sees them as a person's.
//
// The other program is crv_typing_target: one window, "Typing Target", with
// one text box whose text it writes to a file at each change.
//
// The journeys built on it are tables of rows (Table): each row one thing a
// person does, held or failed and why. The first row that fails ends the
// journey there, with the table so far printed.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>

#include "journey_harness.h"
#include "x_server.h"

class QMainWindow;
class QMessageBox;
class QWidget;

namespace crv::journeys {

// A left click at a point of the screen; returns once the server has it.
void clickAt(QPoint global);
// A left click at `local` in `w` (its middle without), once the window is
// on the screen where Qt has it.
void clickOn(QWidget* w, QPoint local);
void clickOn(QWidget* w);
// Opens the menu path through `window`'s menu bar by clicks on the title
// and the item, once the menu is enabled. The item's command runs when the
// program reads the click: wait for what it does. False when an item is
// missing or disabled.
bool clickMenu(QWidget* window, const QStringList& path);
// Types `word` at 70 ms a key into whichever window has the keyboard, the
// program reading its events meanwhile.
void typeWord(const QString& word);
// Moves the pointer (nothing clicked).
void pointAt(QPoint global);
// The server's keyboard follows the pointer from now on (its focus on
// PointerRoot), as after a window that had it closed without a window
// manager, or under one whose keyboard follows the pointer.
void keyboardFollowsPointer();

// The largest case of the engine's benchmark, written under `folder` by
// crv_bench: a run of it takes some seconds, long enough for words typed
// elsewhere meanwhile. Its path, or "" when it could not be made.
QString makeLargestCase(const QString& folder);

// The rows of a journey, each held or failed and why, in the order checked.
// The first row that fails ends the journey (the rows after it would wait
// for windows that no longer come, up to the journey's time limit): the
// table so far is printed, the test fails with that row, and the journey is
// stopped (Journey::stop), so the walk's waits end.
class Table {
public:
    explicit Table(QString title) : title_(std::move(title)) {}
    // Adds a row: held when `failures` is empty; otherwise it ends `j`.
    // `detail` says what the row saw (a window, a count). True when it held.
    bool add(Journey& j, const QString& row, const QString& detail, const QStringList& failures);
    // Waits for `done` while the program runs; when it does not come in
    // time (and the journey goes on), the row `row` fails: it did not come.
    bool waitFor(Journey& j, const QString& row, const std::function<bool()>& done, int timeoutMs);
    // The title, then one line a row.
    QString text() const;
    // Prints the text, once there is a row (a journey skipped has none).
    void print() const;
    int size() const { return int(rows_.size()); }
    bool allHeld() const;

private:
    struct Row {
        QString name, detail, failure;
    };
    QString title_;
    QList<Row> rows_;
};

// The other program on the desktop.
class OtherProgram {
public:
    // Starts it, writing its text to FOLDER/target.txt, and waits for its
    // window.
    explicit OtherProgram(const QString& folder);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool up() const { return !window_.isEmpty(); }
    QString window() const { return window_; }
    // The middle of its text box on the screen.
    QPoint box() const { return box_; }
    QString text() const;
    // The user turns to it: one click in its text box, then waits until it
    // has the keyboard (false when it never gets it).
    bool turnTo();

private:
    QProcess process_;
    QString file_;
    QString window_;
    QPoint box_;
};

// The keys the X server delivered to each top-level window of the program,
// as text, by the window's class name.
class Landing : public QObject {
public:
    Landing();
    ~Landing() override;
    QString in(const QString& className) const;
    // Button presses the window of that class received.
    int clicksIn(const QString& className) const;
    // Every window's keys, "class: text" ("" when none came).
    QString summary() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QString, QString> typed_;
    QHash<QString, int> clicks_;
};

// Rows of who holds the keyboard: a window the user just opened, or came
// back to, holds it within a moment, and a word typed then lands in that
// window (no field of it having the focus) and not in the other program.
class KeyboardCheck {
public:
    KeyboardCheck(Journey& j, Table& table, const OtherProgram& other) : j_(j), table_(table), other_(other) {}
    // Adds the row to the table; false when it failed (the journey ends).
    bool mustHold(QWidget* w, const QString& row);
    const Landing& landing() const { return landing_; }

private:
    Journey& j_;
    Table& table_;
    const OtherProgram& other_;
    Landing landing_;
    int words_ = 0;
};

// A person typing in the other program, started by the journey and going on
// by itself while the program works: once "go" is given it clicks once in
// the other program's box (unless told it is there already), then types
// words at 70 ms a key until stopped (each followed by Return if told so),
// noting each word, the window that had the keyboard after it, and whether
// the journey's "running" mark stood while it was typed.
class Typist {
public:
    Typist(const QString& folder, const OtherProgram& other);
    ~Typist();
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    // The user turns to the other program (a click in its box) and types.
    void go(bool clickFirst = true, bool returnAfterEachWord = false);
    bool started() const;
    // What the journey is waiting for goes on (a run, a print): the words
    // typed meanwhile are counted.
    void setRunning(bool running);
    // Stops after the word being typed.
    void stop();
    QStringList words() const;
    int wordsWhileRunning() const;
    // The windows that had the keyboard after each word.
    QStringList holders() const;
    // The end of its log (what went wrong with xdotool, if anything).
    QString log() const;

private:
    QString dir_;
    QProcess process_;
};

// Whether any window of the program took the keyboard, or opened a menu,
// while the user was in the other program: each such moment is noted with
// the window's class.
class TakenWatch : public QObject {
public:
    TakenWatch();
    // `leftFrom`: the X window that held the keyboard as the user left, if
    // one of ours. Until `otherHasIt` (the other program has had the
    // keyboard), Qt's word that the keyboard is on that window is the late
    // word of where it was, not a take.
    void setUserAway(bool away, const QString& leftFrom = {}, std::function<bool()> otherHasIt = {}) {
        away_ = away;
        leftFrom_ = leftFrom;
        otherHasIt_ = std::move(otherHasIt);
    }
    const QStringList& taken() const { return taken_; }

private:
    bool away_ = false;
    QString leftFrom_;
    std::function<bool()> otherHasIt_;
    QStringList taken_;
};

// Message boxes the user answers as they come: a box whose text holds a
// given phrase is answered with a click on the button of that text, once it
// is on the screen. A box nobody expects is noted.
class BoxAnswers : public QObject {
public:
    BoxAnswers();
    ~BoxAnswers() override;
    // Answers boxes holding `phrase` with `button` (its text without "&"),
    // every time one comes; or runs `step` for it (once, inside its loop).
    void answer(const QString& phrase, const QString& button);
    void expect(const QString& phrase, std::function<void(QMessageBox*)> step);
    const QStringList& unexpected() const { return unexpected_; }
    // Runs `then` with the text of a box no rule expects, once it is shown
    // (nobody answers it: a journey that waits behind it waits for nothing).
    void onUnexpected(std::function<void(const QString&)> then) { onUnexpected_ = std::move(then); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Rule {
        QString phrase;
        QString button;
        std::function<void(QMessageBox*)> step;
    };
    QList<Rule> rules_;
    QStringList unexpected_;
    std::function<void(const QString&)> onUnexpected_;
};

// The button of `window` (a box, a dialog) whose text, without "&", is `text`.
QWidget* buttonIn(QWidget* window, const QString& text);

// One row of a table of the user at two programs: the program (a journey),
// the other program with a typist at it, the boxes the user answers as they
// come, and what the program took while the user was away. The first check
// that fails ends the row, and the journey, there.
class AwayRow {
public:
    // `largest` (makeLargestCase), when given, is put in the workspace's
    // Data folder as Largest.dat.
    AwayRow(Table& table, const QString& name, Journey& j, const QString& largest = {});

    Journey& journey() { return j_; }
    const std::string& data() const { return data_; }
    OtherProgram& other() { return other_; }
    Typist& typist() { return typist_; }
    BoxAnswers& boxes() { return boxes_; }
    QMainWindow* main();

    // Runs the cases through the menu item `menu` (Simulation > Run
    // Simulation), chosen in the file browser; the user turns to the other
    // program once the run's window has the keyboard (`onProgress` runs
    // first, in the progress window's step).
    void startRun(const QStringList& cases,
                  const QStringList& menu = {QStringLiteral("Simulation"), QStringLiteral("Run Simulation")},
                  std::function<void(QWidget*)> onProgress = {});
    // The same steps without the click on the menu: the browser picks the
    // cases, and once the run's window has the keyboard the user turns away
    // by `leaving` (by default one click in the other program: leave()).
    void expectRun(const QStringList& cases, std::function<void(QWidget*)> onProgress = {},
                   std::function<void(QWidget*)> leaving = {});
    // Another program changes the run's copy of its case once the run has
    // made its grid (and the user is away): the run ends with a box saying
    // so, whose text holds kChangedCopy.
    void changeTheCopyDuringTheRun();
    static constexpr const char* kChangedCopy = "was replaced or changed";

    // The user turns to the other program (with a click, unless they
    // clicked there already) and types there from now on, each word
    // followed by Return if `returns`; what the program is doing goes on
    // meanwhile (`running`).
    void leave(bool clickFirst = true, bool running = true, bool returns = false);
    // Waits for `done` while the user types elsewhere; the row fails at
    // once when a window of the program takes the keyboard or opens a menu,
    // or when `done` does not come. False when the row failed.
    bool whileAway(const std::function<bool()>& done, int timeoutMs, const QString& what);
    // `w` came by itself while the user types elsewhere, and is held: Qt
    // has it shown, but its X window is never mapped while the user types
    // two words more; no window of the program is active, holds the keyboard
    // or stands mapped over the other program (other than one that stood
    // there when the user left: without a window manager, a click does not
    // raise the window it goes to); and, under a window manager, the main
    // window asks for attention. False when the row failed.
    bool held(QWidget* w);
    // The user comes back with one click on the main window: `w` is then
    // mapped, active and holds the keyboard, still unanswered, and the user
    // answers it with a click on its button `answer`. False when the row
    // failed.
    bool backTo(QWidget* w, const QString& answer);
    // The user comes back with a click on `w` (a button of a box, a window).
    void comeBack(QWidget* w);
    // The row fails here: `why`; always false.
    bool fail(const QString& why);
    bool failed() const { return failed_; }

    // Starts the run from Simulation > Run Simulation (the steps for the
    // browser and the progress window registered before) and waits, while
    // the user types elsewhere, for the run's end and two words more. False
    // when the row failed.
    bool runWhileAway();

    // The walk of a row whose run ends with a box while the user types
    // elsewhere: the cases run from `menu`, the box holding `phrase` is held,
    // then there with the keyboard when the user comes back with one click,
    // and answered with OK; the main window is closed at the end. Returns the
    // journey's status (Journey::run).
    int runToAHeldBox(const QStringList& cases, const QStringList& menu, const QString& phrase);

    // Checks what the user typed (every word in the other program, the
    // keyboard there after each, at least `wordsWhileRunningAtLeast` of them
    // while the program worked), that the journey ended with `status` 0, and
    // `more` failures the journey found, and adds the row to the table,
    // unless it failed before. True when it held.
    bool finish(int wordsWhileRunningAtLeast, int status, const QStringList& more = {});

private:
    QString typedSoFar() const;
    // The program's mapped windows stacked over the other program.
    QStringList windowsOverTheOther() const;

    Table& table_;
    QString name_;
    Journey& j_;
    QString folder_;
    std::string data_;
    OtherProgram other_;
    Typist typist_;
    BoxAnswers boxes_;
    TakenWatch taken_;
    Landing landing_;  // keys that reached the program instead
    QStringList overWhenLeft_;
    QTimer changeCopy_;
    bool failed_ = false;
};

}  // namespace crv::journeys
