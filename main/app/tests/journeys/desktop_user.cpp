/*
 * Drives a real X desktop through xdotool and xcb so that journeys can check which window holds
 * the keyboard while a person works in a second program. OtherProgram starts the typing target and
 * finds its window. Typist runs a bash script that talks to the test only through marker files in
 * its folder: go, noclick, returns, running and stop go in, and started, typed, during, focus and
 * finished come out. Landing, BoxAnswers and TakenWatch watch the whole application for keys,
 * message boxes and focus taken while away. AwayRow ties them into one row of a Table, whose first
 * failing row stops the journey.
 */
#include "desktop_user.h"

#include <algorithm>
#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include "crv/common/ui/qt/frm_progress.h"

namespace crv::journeys {

namespace {

// What a program printed, the program's own events read meanwhile.
QString output(const QString& program, const QStringList& args, int timeoutMs = 20000) {
    QProcess p;
    p.start(program, args);
    // A program that does not start within 5 s gives an empty string, the same as one that prints
    // nothing.
    if (!p.waitForStarted(5000)) return {};
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
    return QString::fromLatin1(p.readAllStandardOutput());
}

// A missing or unreadable file reads as empty text, so callers cannot tell it from an empty file.
QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The person at the other program (see Typist).
const char* const kTypist = R"sh(
dir=$1; target=$2; x=$3; y=$4
while [ ! -e "$dir/go" ]; do sleep 0.02; done
# The window that has the keyboard; where it follows the pointer (focus on
# PointerRoot), the window under the pointer.
holder() {
  h=$(xdotool getwindowfocus 2>/dev/null)
  if [ -z "$h" ] || [ "$h" = 1 ]; then h=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'); fi
  printf '%s\n' "$h"
}
[ -e "$dir/noclick" ] || xdotool mousemove "$x" "$y" click 1
# The click gives the other program the keyboard a moment later (its window
# manager, or the program itself without one).
for _ in $(seq 100); do [ "$(holder)" = "$target" ] && break; sleep 0.02; done
touch "$dir/started"
i=0
while [ ! -e "$dir/stop" ] && [ $i -lt 400 ]; do
  i=$((i + 1))
  word="word${i}typed"
  running=0
  [ -e "$dir/running" ] && running=1
  xdotool type --delay 70 "$word "
  [ -e "$dir/returns" ] && xdotool key Return
  printf '%s\n' "$word" >>"$dir/typed"
  if [ $running = 1 ] && [ -e "$dir/running" ]; then printf '%s\n' "$word" >>"$dir/during"; fi
  holder >>"$dir/focus"
done
touch "$dir/finished"
)sh";

// Opening for writing creates the file, or truncates it, and the temporary closes it at once. The
// script only tests whether the file exists.
void touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }

// A missing file gives an empty list, and blank lines are dropped.
QStringList lines(const QString& path) { return readFile(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

}  // namespace

// QProcess::execute blocks until xdotool exits and does not run this program's event loop
// meanwhile. The click reaches the program's own windows only once the caller lets events be read.
void clickAt(QPoint global) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
}

// A null widget is ignored. The exposure wait's result is not checked, so the click goes out even
// after its timeout.
void clickOn(QWidget* w, QPoint local) {
    if (!w) return;
    (void)QTest::qWaitForWindowExposed(w->window());
    clickAt(w->mapToGlobal(local));
}

void clickOn(QWidget* w) {
    if (w) clickOn(w, w->rect().center());
}

// The path must have exactly two parts, a title and an item, such as {"Simulation", "Run
// Simulation"}. True means only that the item's click was sent.
bool clickMenu(QWidget* window, const QStringList& path) {
    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar || path.size() != 2) return false;
    QAction* title = itemNamed(bar->actions(), path[0]);
    // A window busy with its work (a plot page being drawn) greys its menus
    // for the while: the user waits until they are back.
    if (!title || !title->menu() || !QTest::qWaitFor([title] { return title->isEnabled(); }, 20000)) return false;
    QMenu* menu = title->menu();
    // actionGeometry is in the bar's own coordinates, which is what clickOn maps to the screen.
    clickOn(bar, bar->actionGeometry(title).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) return false;
    QAction* item = itemNamed(menu->actions(), path[1]);
    // A missing or disabled item closes the opened menu, so no popup stays open for later steps.
    if (!item || !item->isEnabled()) {
        menu->close();
        return false;
    }
    (void)QTest::qWaitForWindowExposed(menu);
    // Item geometry is in the menu's coordinates and is mapped to the screen here.
    clickAt(menu->mapToGlobal(menu->actionGeometry(item).center()));
    return true;
}

void pointAt(QPoint global) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

// Without an xcb connection, nothing changes.
void keyboardFollowsPointer() {
    xcb_connection_t* c = xConnection();
    if (!c) return;
    // The revert mode is also PointerRoot, so the keyboard keeps following the pointer when the
    // focused window goes away.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    // The reply to this query comes only after the server has handled the set request before it,
    // so the change stands when this returns. The reply itself is discarded.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Unlike clickAt, this goes through output(), so the program reads the keys while they are typed.
// This matters when they land in its own windows.
void typeWord(const QString& word) {
    output(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("70"), word});
}

// When the process does not start, or no window is found, window_ stays empty and up() is false.
OtherProgram::OtherProgram(const QString& folder) : file_(folder + QStringLiteral("/target.txt")) {
    process_.start(QStringLiteral(CRV_BIN_DIR "crv_typing_target"), {file_});
    if (!process_.waitForStarted(10000)) return;
    // Its own window: one left on the screen by an earlier test that was
    // killed has the same title.
    const QString found =
        output(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(process_.processId()),
                QStringLiteral("--name"), QStringLiteral("^Typing Target$")});
    // With no match the first line is empty, and construction stops there.
    const QString id = found.split(QLatin1Char('\n')).value(0).trimmed();
    if (id.isEmpty()) return;
    // Where the window manager put it, as the server has it (xdotool counts a
    // frame's title twice where no _NET_FRAME_EXTENTS tell it): its text box
    // fills the window.
    const QRect area = screenRect(id);
    if (area.isEmpty()) return;
    // window_ is set last, so up() turns true only once box_ is known too.
    box_ = area.center();
    window_ = id;
}

// Kill, then wait up to 5 s so that the process is reaped before the folder is used again.
OtherProgram::~OtherProgram() {
    process_.kill();
    process_.waitForFinished(5000);
}

// Reads the file on each call. It stays empty until the program first writes its text.
QString OtherProgram::text() const { return readFile(file_); }

// Succeeds only when the server's keyboard holder equals this program's window id within 5 s.
bool OtherProgram::turnTo() {
    clickAt(box_);
    return QTest::qWaitFor([this] { return keyboardHolder() == window_; }, 5000);
}

// Installed on the application, the filter sees events for every object. The destructor removes
// it.
Landing::Landing() { qApp->installEventFilter(this); }
Landing::~Landing() { qApp->removeEventFilter(this); }

// Matches by suffix, so a namespaced class name such as ns::Name is found by Name. An empty string
// means no key reached such a window.
QString Landing::in(const QString& className) const {
    for (auto it = typed_.begin(); it != typed_.end(); ++it)
        if (it.key().endsWith(className)) return it.value();
    return {};
}

// Counts button presses; gives 0 when no window of that class was clicked.
int Landing::clicksIn(const QString& className) const {
    for (auto it = clicks_.begin(); it != clicks_.end(); ++it)
        if (it.key().endsWith(className)) return it.value();
    return 0;
}

// Keeps only the last 40 characters of each window's keys and skips windows whose text is empty.
QString Landing::summary() const {
    QStringList all;
    for (auto it = typed_.begin(); it != typed_.end(); ++it)
        if (!it.value().isEmpty()) all << it.key() + QStringLiteral(": ") + it.value().right(40);
    return all.join(QStringLiteral(", "));
}

// Counts only presses aimed at a QWindow that came from the window system (spontaneous). Events
// sent by QTest or sendEvent are not counted, and each press is counted once. Returns false, so
// every event still goes on to its window.
bool Landing::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress, click = event->type() == QEvent::MouseButtonPress;
    if ((key || click) && watched->isWindowType() && event->spontaneous())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == watched) {
                // Stored under the top-level widget's full class name, including its namespace.
                const QString name = QString::fromLatin1(w->metaObject()->className());
                if (key) typed_[name] += static_cast<QKeyEvent*>(event)->text();
                if (click) ++clicks_[name];
            }
    return false;
}

// The script gets "typist" as $0, then the folder, the target window id and the box's x and y as
// $1 to $4. It waits for the go file before doing anything. Standard output and standard error
// both go to typist.log.
Typist::Typist(const QString& folder, const OtherProgram& other) : dir_(folder) {
    QDir().mkpath(dir_);
    process_.setStandardOutputFile(dir_ + QStringLiteral("/typist.log"));
    process_.setStandardErrorFile(dir_ + QStringLiteral("/typist.log"));
    process_.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QString::fromLatin1(kTypist), QStringLiteral("typist"), dir_, other.window(),
                    QString::number(other.box().x()), QString::number(other.box().y())});
    // The start result is not checked. A script that never ran shows up as started() staying
    // false.
    process_.waitForStarted(10000);
}

// A script still running is stopped first, which can wait up to 30 s for its last word. After that
// it is killed.
Typist::~Typist() {
    if (process_.state() != QProcess::NotRunning) {
        stop();
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// noclick and returns must exist before go, because the script reads noclick right after seeing go
// and checks returns after each word. Neither file is ever removed.
void Typist::go(bool clickFirst, bool returnAfterEachWord) {
    if (!clickFirst) touch(dir_ + QStringLiteral("/noclick"));
    if (returnAfterEachWord) touch(dir_ + QStringLiteral("/returns"));
    touch(dir_ + QStringLiteral("/go"));
}

// The script writes started after its click and after up to 100 checks, 20 ms apart, for the
// target holding the keyboard. It writes it whether or not that check ever matched.
bool Typist::started() const { return QFile::exists(dir_ + QStringLiteral("/started")); }

// The script reads this mark before and after typing each word. A word goes into "during" only
// when the mark stood both times.
void Typist::setRunning(bool running) {
    if (running)
        touch(dir_ + QStringLiteral("/running"));
    else
        QFile::remove(dir_ + QStringLiteral("/running"));
}

// The script checks for stop only between words, so the word being typed is finished. Without a
// stop it ends by itself after 400 words.
void Typist::stop() {
    touch(dir_ + QStringLiteral("/stop"));
    // One never told to go types nothing: there is no word to wait for.
    if (!QFile::exists(dir_ + QStringLiteral("/go"))) return;
    (void)QTest::qWaitFor([this] { return QFile::exists(dir_ + QStringLiteral("/finished")); }, 30000);
}

// One line per word typed, in order, such as word1typed.
QStringList Typist::words() const { return lines(dir_ + QStringLiteral("/typed")); }
// Counts the words typed while the running mark stood both before and after each one.
int Typist::wordsWhileRunning() const { return int(lines(dir_ + QStringLiteral("/during")).size()); }
// After each word, the script appends the window that had the keyboard. When focus is PointerRoot,
// that is the window under the pointer.
QStringList Typist::holders() const { return lines(dir_ + QStringLiteral("/focus")); }

// Only the last 400 characters are kept, enough for an xdotool error.
QString Typist::log() const { return readFile(dir_ + QStringLiteral("/typist.log")).right(400); }

// The object is parented to the application, and both watches run only while away_ is set.
TakenWatch::TakenWatch() {
    setParent(qApp);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        // A null window means the keyboard left the program altogether, which is no take.
        if (!away_ || !w) return;
        QString name = w->objectName();
        QWidget* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == w) {
                // Named by the top-level widget's class when one owns the window; otherwise by the
                // QWindow's object name.
                name = QString::fromLatin1(top->metaObject()->className());
                window = top;
            }
        // Qt learns of a focus change a moment after the server made it: a
        // window the keyboard came to just before the user's click elsewhere
        // may become Qt's focus window after it. Taken is what the server
        // holds.
        if (window && keyboardHolder() != xWindowOf(window)) return;
        // The window the user left from is ignored until otherHasIt reports true. AwayRow::leave
        // passes the typist's started() for it.
        if (window && !leftFrom_.isEmpty() && xWindowOf(window) == leftFrom_ && otherHasIt_ && !otherHasIt_()) return;
        // Each take is appended, repeats included. The warning lists every take so far.
        taken_ << QStringLiteral("the keyboard: ") + name;
        qWarning("taken while the user was away: %s", qPrintable(taken_.join(QStringLiteral(", "))));
    });
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] {
        if (!away_) return;
        // Polled every 20 ms. An open popup is noted only once per watch, however often menus
        // open.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && !taken_.contains(QStringLiteral("a menu"))) {
            taken_ << QStringLiteral("a menu");
            qWarning("taken while the user was away: %s", qPrintable(taken_.join(QStringLiteral(", "))));
        }
    });
    poll->start(20);
}

// Installed on the application, so it sees the Show event of every message box.
BoxAnswers::BoxAnswers() { qApp->installEventFilter(this); }
BoxAnswers::~BoxAnswers() { qApp->removeEventFilter(this); }

// A rule with no step stays in the list and answers every matching box.
void BoxAnswers::answer(const QString& phrase, const QString& button) { rules_.append({phrase, button, {}}); }

void BoxAnswers::expect(const QString& phrase, std::function<void(QMessageBox*)> step) {
    // A rule with a step is removed at its first match, so it runs for one box only.
    rules_.append({phrase, {}, std::move(step)});
}

bool BoxAnswers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box) return false;
    // Rules are tried in the order they were added, and the first whose phrase is in the box's
    // text wins.
    for (qsizetype i = 0; i < rules_.size(); ++i) {
        if (!box->text().contains(rules_[i].phrase)) continue;
        // The rule is copied before it is removed, so the deferred lambda owns its own step.
        const Rule rule = rules_[i];
        if (rule.step) rules_.removeAt(i);
        box->setProperty("journeyAnswers", true);
        QPointer<QMessageBox> shown(box);
        // Deferred to the event loop so the box finishes showing first. For a modal box this runs
        // inside its own exec loop. The QPointer skips a box deleted in the meantime.
        QTimer::singleShot(0, this, [shown, rule] {
            if (!shown) return;
            if (rule.step) {
                rule.step(shown);
            } else {
                (void)QTest::qWaitForWindowExposed(shown);
                clickOn(buttonIn(shown, rule.button));
            }
        });
        // Returns false, so the Show event still reaches the box.
        return false;
    }
    // Every unmatched box's text is noted. The callback also waits for the next turn of the event
    // loop, by which time the box is shown.
    unexpected_ << box->text();
    if (onUnexpected_) {
        const QString text = box->text();
        QTimer::singleShot(0, this, [this, text] { onUnexpected_(text); });
    }
    return false;
}

// Compares both texts through itemText and returns the first visible button in findChildren order.
// Returns nullptr when none matches.
QWidget* buttonIn(QWidget* window, const QString& text) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && itemText(b->text()) == itemText(text)) return b;
    return nullptr;
}

// Runs crv_bench to write the case under folder/largest and waits up to 120 s. A timeout, a crash
// or a non-zero exit code gives an empty string.
QString makeLargestCase(const QString& folder) {
    QProcess make;
    make.start(QStringLiteral(CRV_BIN_DIR "crv_bench"),
               {QStringLiteral("make"), folder + QStringLiteral("/largest"), QStringLiteral("largest")});
    if (!make.waitForFinished(120000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) return {};
    return folder + QStringLiteral("/largest/Rfi.plt");
}

// Every row is appended, held or not. On failure the whole table is printed and QTest::qFail
// records the failing row with its reasons. The journey is then stopped so its waits end.
bool Table::add(Journey& j, const QString& row, const QString& detail, const QStringList& failures) {
    rows_.append({row, detail, failures.join(QStringLiteral("; "))});
    if (failures.isEmpty()) return true;
    print();
    QTest::qFail(qPrintable(QStringLiteral("%1: %2").arg(row, rows_.last().failure)), __FILE__, __LINE__);
    j.stop();
    return false;
}

// When the wait ended because the journey had already stopped, no row is added, so only the first
// failure shows. The limit is printed in whole seconds, so 2500 ms reads as "2 s".
bool Table::waitFor(Journey& j, const QString& row, const std::function<bool()>& done, int timeoutMs) {
    if (j.waitUntil(done, timeoutMs)) return true;
    if (!j.stopped()) add(j, row, QString(), {QStringLiteral("did not come in %1 s").arg(timeoutMs / 1000)});
    return false;
}

// Both column widths are the longest entry in any row. A negative width in arg pads on the right,
// so with names "a" and "open", "a" becomes "a   ".
QString Table::text() const {
    qsizetype nameWidth = 0, detailWidth = 0;
    for (const Row& r : rows_) {
        nameWidth = std::max(nameWidth, r.name.size());
        detailWidth = std::max(detailWidth, r.detail.size());
    }
    QString out = title_ + QLatin1Char('\n');
    for (const Row& r : rows_)
        out += QStringLiteral("%1 | %2 | %3\n")
                   .arg(r.name, -int(nameWidth))
                   .arg(r.detail, -int(detailWidth))
                   .arg(r.failure.isEmpty() ? QStringLiteral("held") : QStringLiteral("FAILED: ") + r.failure);
    return out;
}

void Table::print() const {
    if (!rows_.isEmpty()) qInfo("%s", qPrintable(text()));
}

// An empty table counts as all held.
bool Table::allHeld() const {
    return std::all_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.failure.isEmpty(); });
}

// The word is "keys" plus two letters counting words_ in base 26: 0 gives keysaa, 1 gives keysba,
// and 27 gives keysbb. Words stay unique for 676 calls, and words_ goes up even on rows that fail.
bool KeyboardCheck::mustHold(QWidget* w, const QString& row) {
    QString failure;
    const QString word = QStringLiteral("keys") + QString(QChar(char16_t('a' + words_ % 26))) +
                         QString(QChar(char16_t('a' + words_ / 26 % 26)));
    ++words_;
    const QString cls =
        w ? QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1) : QStringLiteral("-");
    // The checks run in order: the window is shown, the server hands it the keyboard within 5 s,
    // Qt counts it active, then the word is typed.
    if (!w || !w->isVisible()) {
        failure = QStringLiteral("not shown");
    } else if (!QTest::qWaitFor([&] { return keyboardHolder() == xWindowOf(w); }, 5000)) {
        const QString holder = keyboardHolder();
        // Names the other program when it holds the keyboard; otherwise it prints the holder's raw
        // id.
        failure = QStringLiteral("the keyboard is %1")
                      .arg(holder == other_.window() ? QStringLiteral("the other program's") : holder);
    } else if (!QTest::qWaitFor([&] { return w->isActiveWindow(); }, 5000)) {
        // (The program gives a field the focus as it takes in the window's
        // activation, after the server moved the keyboard.)
        failure = QStringLiteral("the keyboard is on it, but the program does not count it active");
    } else {
        // The word is to land in the window, not to edit one of its fields
        // (which would check it as it is left): no field of the window has
        // the focus while it is typed.
        if (QWidget* field = w->window()->focusWidget()) field->clearFocus();
        // A snapshot of the other program's text, so any change after typing means a key went
        // there.
        const QString otherBefore = other_.text();
        typeWord(word);
        (void)QTest::qWaitFor([&] { return landing_.in(cls).endsWith(word); }, 5000);
        if (!landing_.in(cls).endsWith(word)) failure = QStringLiteral("the word did not land in it");
        // Set after the landing check, so a word that reached the other program replaces the "did
        // not land" reason.
        if (other_.text() != otherBefore) failure = QStringLiteral("the word went to the other program");
    }
    return table_.add(j_, row, cls, failure.isEmpty() ? QStringList() : QStringList{failure});
}

// other_ is declared, and so built, before typist_, which needs its window and box. Keep that
// order of members.
AwayRow::AwayRow(Table& table, const QString& name, Journey& j, const QString& largest)
    : table_(table),
      name_(name),
      j_(j),
      folder_(QString::fromStdString(j.folder())),
      data_(j.workspace() + "Data/"),
      other_(folder_),
      typist_(folder_ + QStringLiteral("/typist"), other_) {
    // QFile::copy does not overwrite, so an existing Largest.dat is kept.
    if (!largest.isEmpty()) QFile::copy(largest, QString::fromStdString(data_) + QStringLiteral("Largest.dat"));
    // Every box saying something "will be deleted" is answered with OK, as often as one comes.
    boxes_.answer(QStringLiteral("will be deleted"), QStringLiteral("OK"));
    // Any box no rule expects fails the row at once.
    boxes_.onUnexpected([this](const QString& text) { fail(QStringLiteral("a box nobody expected: ") + text); });
}

QMainWindow* AwayRow::main() { return j_.mainWindow(); }

// Both window steps are registered before the click, because the click is what opens the browser.
void AwayRow::startRun(const QStringList& cases, const QStringList& menu, std::function<void(QWidget*)> onProgress) {
    expectRun(cases, std::move(onProgress));
    if (!clickMenu(main(), menu)) fail(menu.join(QStringLiteral(" > ")) + QStringLiteral(" could not be clicked"));
}

void AwayRow::expectRun(const QStringList& cases, std::function<void(QWidget*)> onProgress,
                        std::function<void(QWidget*)> leaving) {
    // One case is chosen from the Data folder by name. Several cases are chosen as rows of the
    // browser.
    j_.whenShown(QStringLiteral("frmFileSel"), [this, cases](QWidget* w) {
        if (!(cases.size() == 1 ? chooseInBrowser(w, data_, cases.front()) : chooseRowsInBrowser(w, cases)))
            fail(QStringLiteral("the browser did not offer ") + cases.join(QStringLiteral(", ")));
    });
    j_.whenShown(QStringLiteral("frmProgress"), [this, onProgress, leaving](QWidget* w) {
        if (onProgress) onProgress(w);
        // The user leaves only from an active progress window. Without `leaving`, leave() runs
        // with its defaults.
        if (!j_.waitUntil([w] { return w->isActiveWindow(); }, 5000))
            fail(QStringLiteral("the progress window of the run the user started is not active"));
        else if (leaving)
            leaving(w);
        else
            leave();
    });
}

void AwayRow::changeTheCopyDuringTheRun() {
    const std::string ws = j_.workspace();
    // Polls every 20 ms. Once the typist has started and Output/Rcvr_Loc.plx exists, a line is
    // appended to Output/Rfi.plt. The timer then stops, even when the file could not be opened, so
    // the copy changes at most once.
    QObject::connect(&changeCopy_, &QTimer::timeout, &changeCopy_, [this, ws] {
        if (typist_.started() && QFile::exists(QString::fromStdString(ws + "Output/Rcvr_Loc.plx"))) {
            QFile copy(QString::fromStdString(ws + "Output/Rfi.plt"));
            if (copy.open(QIODevice::Append)) copy.write(" another case\r\n");
            changeCopy_.stop();
        }
    });
    changeCopy_.start(20);
}

// The running mark is set before go, so the first word can count. Away starts with the current
// holder as the window left from, and takes from it are ignored until the typist has started.
void AwayRow::leave(bool clickFirst, bool running, bool returns) {
    typist_.setRunning(running);
    taken_.setUserAway(true, keyboardHolder(), [this] { return typist_.started(); });
    typist_.go(clickFirst, returns);
    if (!QTest::qWaitFor([this] { return typist_.started(); }, 10000)) fail(QStringLiteral("the typist did not start"));
    // A baseline for held(): windows already over the other program when the user left are not
    // blamed later.
    overWhenLeft_ = windowsOverTheOther();
}

QStringList AwayRow::windowsOverTheOther() const {
    QStringList over;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->isWindow() || !top->windowHandle()) continue;
        const QString window = xWindowOf(top);
        if (onScreen(window) && stackedOver(window, other_.window())) over << window;
    }
    return over;
}

// Stops waiting on done, on the first take, or on the journey stopping. A take is reported before
// done is checked, so it fails the row even when done also came.
bool AwayRow::whileAway(const std::function<bool()>& done, int timeoutMs, const QString& what) {
    (void)QTest::qWaitFor([&] { return done() || !taken_.taken().isEmpty() || j_.stopped(); }, timeoutMs);
    // A row that already failed, or a stopped journey, returns false without another row.
    if (failed_ || j_.stopped()) return false;
    if (!taken_.taken().isEmpty())
        return fail(QStringLiteral("taken while the user was away: ") + taken_.taken().join(QStringLiteral(", ")));
    if (!done()) return fail(what + QStringLiteral(" did not come"));
    return true;
}

bool AwayRow::held(QWidget* w) {
    const QString what = QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
    if (!w->isVisible()) return fail(what + QStringLiteral(" is not shown"));
    // Never on the screen while the user types two words more.
    const int typed = int(typist_.words().size());
    // mapped latches: once the window is seen on screen, it stays counted. With 5 words typed, the
    // wait ends at 7 words.
    bool mapped = false;
    if (!whileAway(
            [&] {
                mapped = mapped || onScreen(xWindowOf(w));
                return mapped || typist_.words().size() >= typed + 2;
            },
            20000, QStringLiteral("two words typed")))
        return false;
    QStringList failures;
    if (mapped)
        failures << what + QStringLiteral(" was mapped (Qt's window %1)")
                               .arg(w->windowHandle() && w->windowHandle()->isVisible() ? QStringLiteral("visible")
                                                                                        : QStringLiteral("hidden"));
    if (w->isActiveWindow()) failures << what + QStringLiteral(" is active");
    if (const QString holder = keyboardHolder(); holder != other_.window())
        failures << what + QStringLiteral(" came, the keyboard is on ") + holder;
    for (const QString& window : windowsOverTheOther())
        if (!overWhenLeft_.contains(window))
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->isWindow() && xWindowOf(top) == window)
                    failures << QString::fromLatin1(top->metaObject()->className()).section(QStringLiteral("::"), -1) +
                                    QStringLiteral(" stands over the other program");
    // The window the user was in last asks for attention: by the urgency
    // hint every window manager reads, and in its state where the window
    // manager keeps one. (metacity keeps the state off a window that nothing
    // covers: its own choice; the hint still asks.)
    const QString mainWindow = xWindowOf(main());
    // Only one attention reason is given. The urgency hint is checked first under any window
    // manager, and _NET_WM_STATE only where one is announced and it is not metacity.
    if (windowManagerRuns() && !urgent(mainWindow))
        failures << QStringLiteral("the main window does not ask for attention (no urgency hint)");
    else if (windowManagerAnnounced() && qgetenv("CRV_WINDOW_MANAGER") != "metacity" && !demandsAttention(mainWindow))
        failures << QStringLiteral("the main window does not ask for attention (_NET_WM_STATE)");
    // The row's name, with spaces as underscores, names the screenshot; "run ends" gives
    // away_run_ends.
    saveScreen(QStringLiteral("away_") + QString(name_).replace(QLatin1Char(' '), QLatin1Char('_')));
    return failures.isEmpty() || fail(failures.join(QStringLiteral("; ")));
}

bool AwayRow::backTo(QWidget* shown, const QString& answer) {
    // A QPointer, because the click that brings the user back may close and delete the box.
    const QPointer<QWidget> w(shown);
    // The click goes on the main window's status bar, away from any button that could answer the
    // box.
    comeBack(main()->statusBar());
    const bool there = j_.waitUntil(
        [&] {
            return w && w->isVisible() && onScreen(xWindowOf(w)) && w->isActiveWindow() &&
                   keyboardHolder() == xWindowOf(w);
        },
        5000);
    if (!there) {
        if (j_.stopped()) return false;
        // A box gone or hidden means the click that brought the user back answered it.
        if (!w || !w->isVisible()) return fail(QStringLiteral("the click that brought the user back answered it"));
        QStringList lacks;
        if (!onScreen(xWindowOf(w))) lacks << QStringLiteral("not mapped");
        if (!w->isActiveWindow()) lacks << QStringLiteral("not active");
        if (keyboardHolder() != xWindowOf(w)) lacks << QStringLiteral("the keyboard on ") + keyboardHolder();
        return fail(QStringLiteral("one click on the main window, then: ") + lacks.join(QStringLiteral(", ")));
    }
    // Where a box that had shown at once would stand: centred over the window
    // that asked (a window that waited off the screen was once put in the
    // screen's corner). Centres of the windows inside their frames: a title
    // bar of the same height over each.
    if (auto* box = qobject_cast<QMessageBox*>(w.data())) {
        // Without a parent, the box is measured against the main window.
        QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : main();
        const auto offCentre = [&] {
            return (screenRect(xWindowOf(box)).center() - screenRect(xWindowOf(owner)).center()).manhattanLength();
        };
        constexpr int kNearPx = 24;
        // The centres must come within 24 pixels, counted along x plus along y, within 2 s.
        // Centres at (500,400) and (510,410) are 20 apart and pass.
        if (!j_.waitUntil([&] { return offCentre() <= kNearPx; }, 2000)) {
            if (j_.stopped()) return false;
            const QRect b = screenRect(xWindowOf(box)), o = screenRect(xWindowOf(owner));
            return fail(
                QStringLiteral("the box came at %1, not centred over its window at %2").arg(rectText(b), rectText(o)));
        }
    }
    QWidget* button = buttonIn(w, answer);
    if (!button) return fail(QStringLiteral("no button ") + answer);
    clickOn(button);
    return true;
}

// The typist stops first, so no word goes elsewhere after the click. Away ends before the click,
// so the focus it brings is not counted as a take.
void AwayRow::comeBack(QWidget* w) {
    typist_.stop();
    taken_.setUserAway(false);
    clickOn(w);
}

// Only the first failure makes a row. Later calls return false without adding one.
bool AwayRow::fail(const QString& why) {
    if (failed_) return false;
    failed_ = true;
    typist_.stop();
    const QString log = typist_.log();
    table_.add(j_, name_, QStringLiteral("%1 words").arg(typist_.words().size()),
               {why + (log.isEmpty() ? QString() : QStringLiteral(" (typist: %1)").arg(log.trimmed()))});
    return false;
}

QString AwayRow::typedSoFar() const {
    QString typed;
    // Each word is followed by a space, as the script types "$word ", so this matches what the
    // other program should hold.
    for (const QString& w : typist_.words()) typed += w + QLatin1Char(' ');
    return typed;
}

bool AwayRow::runWhileAway() {
    if (!clickMenu(main(), {QStringLiteral("Simulation"), QStringLiteral("Run Simulation")}))
        return fail(QStringLiteral("Simulation > Run Simulation could not be clicked"));
    // Waits up to 300 s for the typist to have started and for no progress window to be in use.
    if (!whileAway([&] { return typist_.started() && !crv::common::ui::frmProgress::inUse(); }, 300000,
                   QStringLiteral("the run's end")))
        return false;
    // The running mark is cleared, so the two more words are typed with the program idle and are
    // not counted as typed during the run.
    typist_.setRunning(false);
    const int typed = int(typist_.words().size());
    return whileAway([&] { return typist_.words().size() >= typed + 2; }, 20000, QStringLiteral("two words more"));
}

int AwayRow::runToAHeldBox(const QStringList& cases, const QStringList& menu, const QString& phrase) {
    bool answered = false;
    // answered is captured by reference, so the box's step and the wait below share it inside the
    // journey's run.
    return j_.run([&] {
        boxes_.expect(phrase, [&](QMessageBox* box) {
            typist_.setRunning(false);
            answered = true;
            if (held(box)) backTo(box, QStringLiteral("OK"));
        });
        startRun(cases, menu);
        // Waits up to 400 s for the box to be answered, no progress window in use, no modal widget
        // open and the main window shown.
        if (!j_.waitUntil(
                [&] {
                    return answered && !crv::common::ui::frmProgress::inUse() && !QApplication::activeModalWidget() &&
                           main()->isVisible();
                },
                400000)) {
            if (!j_.stopped()) fail(QStringLiteral("the box did not come, or the run did not end after it"));
            return;
        }
        // An open popup is closed before the main window, so closing ends the journey.
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        main()->close();
    });
}

bool AwayRow::finish(int wordsWhileRunningAtLeast, int status, const QStringList& more) {
    typist_.stop();
    // A row that failed before already has its row, so none is added here.
    if (failed_) return false;
    QStringList failures = more;
    if (status != 0) failures << QStringLiteral("the journey ended with %1").arg(status);
    const QStringList words = typist_.words();
    const QString typed = typedSoFar();
    if (words.size() < 3) failures << QStringLiteral("only %1 words typed").arg(words.size());
    // Reports from the first character that differs, 30 each side. With "word1typed word2" landed
    // and "word1typed word2typed " typed, same is 16, giving "" against "typed ".
    if (const QString landed = other_.text(); landed != typed) {
        qsizetype same = 0;
        while (same < landed.size() && same < typed.size() && landed[same] == typed[same]) ++same;
        failures << QStringLiteral("not every word landed in the other program: it holds \"%1\" where \"%2\" was typed")
                        .arg(landed.mid(same, 30), typed.mid(same, 30));
        if (const QString ours = landing_.summary(); !ours.isEmpty())
            failures << QStringLiteral("keys the program's windows received: ") + ours;
    }
    const QStringList holders = typist_.holders();
    // filter matches by substring, so every holder line must contain the other program's window
    // id.
    if (holders.filter(other_.window()).size() != holders.size())
        failures << QStringLiteral("the keyboard left the other program after a word: ") +
                        holders.join(QLatin1Char(','));
    if (typist_.wordsWhileRunning() < wordsWhileRunningAtLeast)
        failures << QStringLiteral("no word typed while it went on");
    if (!failures.isEmpty()) {
        const QString log = typist_.log();
        if (!log.isEmpty()) failures << QStringLiteral("typist: ") + log.trimmed();
    }
    // Set so that a later fail() adds no second row.
    failed_ = !failures.isEmpty();
    return table_.add(
        j_, name_, QStringLiteral("%1 words, %2 while it went on").arg(words.size()).arg(typist_.wordsWhileRunning()),
        failures);
}

}  // namespace crv::journeys
