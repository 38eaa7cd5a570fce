#pragma once
// A person at an X desktop with another program on it, for the journeys
// that check who has the keyboard. Keys and clicks go through the X server
// (xdotool): the window manager, if one runs, sees them as a person's.
//
// The other program is crv_typing_target: one window, "Typing Target", with
// one text box whose text it writes to a file at each change.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

namespace crv::journeys {

// True when a window manager has announced itself on the root window.
bool windowManagerRuns();
// The X window that holds the keyboard ("" when none can be told).
QString keyboardHolder();
// The X window of `w`'s top-level window, as xdotool writes it.
QString xWindowOf(const QWidget* w);
// The X windows from bottom to top, as the window manager stacks them
// (empty without one).
QList<quint64> stackingOrder();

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QString, QString> typed_;
    QHash<QString, int> clicks_;
};

// A person typing in the other program, started by the journey and going on
// by itself while the program works: once "go" is given it clicks once in
// the other program's box (unless told it is there already), then types
// words at 70 ms a key until stopped, noting each word, the window that had
// the keyboard after it, and whether the journey's "running" mark stood
// while it was typed.
class Typist {
public:
    Typist(const QString& folder, const OtherProgram& other);
    ~Typist();
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    // The user turns to the other program (a click in its box) and types.
    void go(bool clickFirst = true);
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
    void setUserAway(bool away) { away_ = away; }
    const QStringList& taken() const { return taken_; }

private:
    bool away_ = false;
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
};

// The button of `window` (a box, a dialog) whose text, without "&", is `text`.
QWidget* buttonIn(QWidget* window, const QString& text);

}  // namespace crv::journeys
