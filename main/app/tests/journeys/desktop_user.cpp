#include "desktop_user.h"

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

namespace crv::journeys {

namespace {

// What a program printed, the program's own events read meanwhile.
QString output(const QString& program, const QStringList& args, int timeoutMs = 20000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000)) return {};
    (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
    return QString::fromLatin1(p.readAllStandardOutput());
}

QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString itemText(QString text) {
    text.remove(QLatin1Char('&'));
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) text.truncate(tab);
    if (text.endsWith(QStringLiteral("..."))) text.chop(3);
    return text.trimmed();
}

QAction* itemNamed(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible() && itemText(a->text()) == text) return a;
    return nullptr;
}

// The person at the other program (see Typist).
const char* const kTypist = R"sh(
dir=$1; target=$2; x=$3; y=$4
while [ ! -e "$dir/go" ]; do sleep 0.02; done
[ -e "$dir/noclick" ] || xdotool mousemove "$x" "$y" click 1
# The click gives the other program the keyboard a moment later (its window
# manager, or the program itself without one).
for _ in $(seq 100); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$target" ] && break; sleep 0.02; done
touch "$dir/started"
i=0
while [ ! -e "$dir/stop" ] && [ $i -lt 400 ]; do
  i=$((i + 1))
  word="word${i}typed"
  running=0
  [ -e "$dir/running" ] && running=1
  xdotool type --delay 70 "$word "
  printf '%s\n' "$word" >>"$dir/typed"
  if [ $running = 1 ] && [ -e "$dir/running" ]; then printf '%s\n' "$word" >>"$dir/during"; fi
  # Where the keyboard follows the pointer (focus on PointerRoot), the window
  # under the pointer has it.
  holder=$(xdotool getwindowfocus 2>/dev/null)
  if [ -z "$holder" ] || [ "$holder" = 1 ]; then holder=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'); fi
  printf '%s\n' "$holder" >>"$dir/focus"
done
touch "$dir/finished"
)sh";

void touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }

QStringList lines(const QString& path) { return readFile(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

}  // namespace

bool windowManagerRuns() {
    return output(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains(QLatin1String("window id"));
}

QString keyboardHolder() { return output(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed(); }

QString xWindowOf(const QWidget* w) {
    const QWindow* handle = w ? w->window()->windowHandle() : nullptr;
    return handle ? QString::number(handle->winId()) : QString();
}

QList<quint64> stackingOrder() {
    const QString out =
        output(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint64> ids;
    const qsizetype hash = out.indexOf(QLatin1Char('#'));
    if (hash < 0) return ids;
    for (const QString& id : out.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.trimmed().toULongLong(nullptr, 16);
    return ids;
}

void clickAt(QPoint global) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
}

void clickOn(QWidget* w, QPoint local) {
    if (!w) return;
    (void)QTest::qWaitForWindowExposed(w->window());
    clickAt(w->mapToGlobal(local));
}

void clickOn(QWidget* w) {
    if (w) clickOn(w, w->rect().center());
}

bool clickMenu(QWidget* window, const QStringList& path) {
    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar || path.size() != 2) return false;
    QAction* title = itemNamed(bar->actions(), path[0]);
    // A window busy with its work (a plot page being drawn) greys its menus
    // for the while: the user waits until they are back.
    if (!title || !title->menu() || !QTest::qWaitFor([title] { return title->isEnabled(); }, 20000)) return false;
    QMenu* menu = title->menu();
    clickOn(bar, bar->actionGeometry(title).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) return false;
    QAction* item = itemNamed(menu->actions(), path[1]);
    if (!item || !item->isEnabled()) {
        menu->close();
        return false;
    }
    (void)QTest::qWaitForWindowExposed(menu);
    clickAt(menu->mapToGlobal(menu->actionGeometry(item).center()));
    return true;
}

void pointAt(QPoint global) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

void keyboardFollowsPointer() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                        XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
}

void typeWord(const QString& word) {
    output(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("70"), word});
}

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
    const QString id = found.split(QLatin1Char('\n')).value(0).trimmed();
    if (id.isEmpty()) return;
    // Where the window manager put it: its text box fills the window.
    int x = 0, y = 0, width = 0, height = 0;
    const QString shell =
        output(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    for (const QString& line : shell.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X="))) x = value.toInt();
        if (line.startsWith(QLatin1String("Y="))) y = value.toInt();
        if (line.startsWith(QLatin1String("WIDTH="))) width = value.toInt();
        if (line.startsWith(QLatin1String("HEIGHT="))) height = value.toInt();
    }
    box_ = QPoint(x + width / 2, y + height / 2);
    window_ = id;
}

OtherProgram::~OtherProgram() {
    process_.kill();
    process_.waitForFinished(5000);
}

QString OtherProgram::text() const { return readFile(file_); }

bool OtherProgram::turnTo() {
    clickAt(box_);
    return QTest::qWaitFor([this] { return keyboardHolder() == window_; }, 5000);
}

Landing::Landing() { qApp->installEventFilter(this); }
Landing::~Landing() { qApp->removeEventFilter(this); }

QString Landing::in(const QString& className) const {
    for (auto it = typed_.begin(); it != typed_.end(); ++it)
        if (it.key().endsWith(className)) return it.value();
    return {};
}

int Landing::clicksIn(const QString& className) const {
    for (auto it = clicks_.begin(); it != clicks_.end(); ++it)
        if (it.key().endsWith(className)) return it.value();
    return 0;
}

bool Landing::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress, click = event->type() == QEvent::MouseButtonPress;
    if ((key || click) && watched->isWindowType() && event->spontaneous())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == watched) {
                const QString name = QString::fromLatin1(w->metaObject()->className());
                if (key) typed_[name] += static_cast<QKeyEvent*>(event)->text();
                if (click) ++clicks_[name];
            }
    return false;
}

Typist::Typist(const QString& folder, const OtherProgram& other) : dir_(folder) {
    QDir().mkpath(dir_);
    process_.setStandardOutputFile(dir_ + QStringLiteral("/typist.log"));
    process_.setStandardErrorFile(dir_ + QStringLiteral("/typist.log"));
    process_.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QString::fromLatin1(kTypist), QStringLiteral("typist"), dir_, other.window(),
                    QString::number(other.box().x()), QString::number(other.box().y())});
    process_.waitForStarted(10000);
}

Typist::~Typist() {
    if (process_.state() != QProcess::NotRunning) {
        touch(dir_ + QStringLiteral("/go"));
        stop();
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void Typist::go(bool clickFirst) {
    if (!clickFirst) touch(dir_ + QStringLiteral("/noclick"));
    touch(dir_ + QStringLiteral("/go"));
}

bool Typist::started() const { return QFile::exists(dir_ + QStringLiteral("/started")); }

void Typist::setRunning(bool running) {
    if (running)
        touch(dir_ + QStringLiteral("/running"));
    else
        QFile::remove(dir_ + QStringLiteral("/running"));
}

void Typist::stop() {
    touch(dir_ + QStringLiteral("/stop"));
    (void)QTest::qWaitFor([this] { return QFile::exists(dir_ + QStringLiteral("/finished")); }, 30000);
}

QStringList Typist::words() const { return lines(dir_ + QStringLiteral("/typed")); }
int Typist::wordsWhileRunning() const { return int(lines(dir_ + QStringLiteral("/during")).size()); }
QStringList Typist::holders() const { return lines(dir_ + QStringLiteral("/focus")); }

TakenWatch::TakenWatch() {
    setParent(qApp);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        if (!away_ || !w) return;
        QString name = w->objectName();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == w) name = QString::fromLatin1(top->metaObject()->className());
        taken_ << QStringLiteral("the keyboard: ") + name;
        qWarning("taken while the user was away: %s", qPrintable(taken_.join(QStringLiteral(", "))));
    });
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] {
        if (!away_) return;
        if (QWidget* popup = QApplication::activePopupWidget(); popup && !taken_.contains(QStringLiteral("a menu"))) {
            taken_ << QStringLiteral("a menu");
            qWarning("taken while the user was away: %s", qPrintable(taken_.join(QStringLiteral(", "))));
        }
    });
    poll->start(20);
}

BoxAnswers::BoxAnswers() { qApp->installEventFilter(this); }
BoxAnswers::~BoxAnswers() { qApp->removeEventFilter(this); }

void BoxAnswers::answer(const QString& phrase, const QString& button) { rules_.append({phrase, button, {}}); }

void BoxAnswers::expect(const QString& phrase, std::function<void(QMessageBox*)> step) {
    rules_.append({phrase, {}, std::move(step)});
}

bool BoxAnswers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box) return false;
    for (qsizetype i = 0; i < rules_.size(); ++i) {
        if (!box->text().contains(rules_[i].phrase)) continue;
        const Rule rule = rules_[i];
        if (rule.step) rules_.removeAt(i);
        box->setProperty("journeyAnswers", true);
        QPointer<QMessageBox> shown(box);
        QTimer::singleShot(0, this, [shown, rule] {
            if (!shown) return;
            if (rule.step) {
                rule.step(shown);
            } else {
                (void)QTest::qWaitForWindowExposed(shown);
                clickOn(buttonIn(shown, rule.button));
            }
        });
        return false;
    }
    unexpected_ << box->text();
    return false;
}

QWidget* buttonIn(QWidget* window, const QString& text) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && itemText(b->text()) == text) return b;
    return nullptr;
}

}  // namespace crv::journeys
