// Two programs on one desktop: the user starts a run of the largest case in
// ours, then types in another program while the run goes on. Every key lands
// where it was typed: no window of ours becomes active or opens a menu while
// the user is in the other program, the progress window never rises above
// it, and the File menu that follows a run opens once the user comes back.
// Keys go through the X server (xdotool), as a person's do.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <filesystem>

#include "crv/common/ui/qt/frm_progress.h"
#include "journey_harness.h"

using crv::journeys::Journey;
using crv::journeys::saveScreen;
using crv::journeys::triggerMenu;
using crv::resources::Edition;
namespace fs = std::filesystem;

namespace {

bool windowManagerRuns() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
}

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The X windows from bottom to top, as the window manager stacks them.
QList<quint64> stackingOrder() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint64> ids;
    if (!xprop.waitForFinished(5000)) return ids;
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    const int hash = out.indexOf(QLatin1Char('#'));
    for (const QString& id : out.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.trimmed().toULongLong(nullptr, 16);
    return ids;
}

// The user at the other program: brings it to the front once "go" exists,
// then types words there until "stop" exists, noting each word typed and
// which window had the keyboard after it.
const char* const kTypist = R"sh(
dir=$1; target=$2; wm=$3
while [ ! -e "$dir/go" ]; do sleep 0.02; done
# A click on the other program's window, once more if the first went
# before the window manager had finished with the one it took it from.
for _ in $(seq 50); do
  if [ "$wm" = 1 ]; then xdotool windowactivate "$target"; else xdotool windowfocus "$target"; fi
  sleep 0.1
  [ "$(xdotool getwindowfocus)" = "$target" ] && break
done
xdotool getwindowfocus >>"$dir/focus"
i=0
while [ ! -e "$dir/stop" ] && [ $i -lt 200 ]; do
  i=$((i + 1))
  word="word${i}typed"
  xdotool type --delay 40 "$word "
  printf '%s ' "$word" >>"$dir/typed"
  xdotool getwindowfocus >>"$dir/focus"
  sleep 0.1
done
touch "$dir/finished"
)sh";

}  // namespace

class TwoProgramsJourney : public QObject {
    Q_OBJECT
private slots:
    void typingElsewhereWhileARunGoesOn() {
        if (!crv::journeys::onXServer()) QSKIP("needs an X server and xdotool (run on xvfb)");
        const bool wm = windowManagerRuns();
        // One engine thread: the run lasts some seconds, several steps of it
        // while the user types elsewhere.
        qputenv("CRV_THREADS", "1");
        Journey j(Edition::Scientific);
        const std::string data = j.workspace() + "Data/";
        QProcess make;
        make.start(QStringLiteral(CRV_BIN_DIR "crv_bench"),
                   {QStringLiteral("make"), QString::fromStdString(j.folder() + "largest"), QStringLiteral("largest")});
        QVERIFY(make.waitForFinished(120000));
        fs::copy_file(j.folder() + "largest/Rfi.plt", data + "Largest.dat");

        // The other program, and the user who will type in it.
        const QString talk = QString::fromStdString(j.folder() + "typist");
        QVERIFY(QDir().mkpath(talk));
        QProcess other;
        other.start(QStringLiteral(CRV_BIN_DIR "crv_typing_target"), {talk + "/target.txt"});
        QVERIFY(other.waitForStarted(10000));
        QProcess find;
        find.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                               QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                               QStringLiteral("^Typing Target$")});
        QVERIFY(find.waitForFinished(20000));
        const QString target = QString::fromLatin1(find.readAllStandardOutput()).split(QLatin1Char('\n')).value(0);
        QVERIFY2(!target.isEmpty(), "the other program's window did not show");
        QProcess typist;
        typist.setStandardOutputFile(talk + "/typist.log");
        typist.setStandardErrorFile(talk + "/typist.log");
        typist.start(QStringLiteral("bash"),
                     {QStringLiteral("-c"), QString::fromLatin1(kTypist), QStringLiteral("typist"), talk, target,
                      wm ? QStringLiteral("1") : QStringLiteral("0")});
        QVERIFY(typist.waitForStarted(10000));
        auto touch = [&](const char* name) { QFile(talk + "/" + name).open(QIODevice::WriteOnly); };
        auto userInOther = [&] { return QFile::exists(talk + "/focus") && !QFile::exists(talk + "/stop"); };

        // What the program does while the user is in the other program.
        QStringList taken;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [&](QWindow* w) {
            if (w && userInOther()) taken << QStringLiteral("active: ") + w->objectName();
        });
        QTimer watch;
        QString lastStep;
        QPointer<QWidget> progress;
        QObject::connect(&watch, &QTimer::timeout, qApp, [&] {
            if (!userInOther()) return;
            if (QWidget* popup = QApplication::activePopupWidget())
                taken << QStringLiteral("menu open: ") + popup->objectName();
            // Each new step: the progress window stays below the other program.
            auto* step = progress ? progress->findChild<QLabel*>(QStringLiteral("lblMessage1")) : nullptr;
            if (!wm || !step || !progress->isVisible() || step->text() == lastStep) return;
            lastStep = step->text();
            const QList<quint64> order = stackingOrder();
            const auto ours = order.indexOf(progress->windowHandle()->winId());
            const auto theirs = order.indexOf(target.toULongLong());
            if (ours >= 0 && theirs >= 0 && ours > theirs)
                taken << QStringLiteral("progress above the other program at: ") +
                             lastStep.section(QLatin1Char('\n'), -1);
        });
        watch.start(20);

        bool showedResultsMenu = false;
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* w) {
                QVERIFY(crv::journeys::chooseInBrowser(w, data, QStringLiteral("Largest.dat")));
            });
            j.whenShown(QStringLiteral("frmProgress"), [&](QWidget* w) {
                progress = w;
                // The run has started and the user has seen it: they turn to
                // the other program.
                QTRY_VERIFY(w->isActiveWindow());
                touch("go");
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"Simulation", "Run Simulation"}));
            QTRY_VERIFY_WITH_TIMEOUT(!crv::common::ui::frmProgress::inUse(), 120000);
            QVERIFY(QFile::exists(talk + "/focus"));
            // The run has ended while the user types on: a few words more.
            const int typedAtTheEnd = readText(talk + "/typed").count(QLatin1Char(' '));
            QTRY_VERIFY_WITH_TIMEOUT(readText(talk + "/typed").count(QLatin1Char(' ')) >= typedAtTheEnd + 3, 20000);
            QVERIFY(!QApplication::activePopupWidget());
            touch("stop");
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(talk + "/finished"), 20000);
            saveScreen(QStringLiteral("two_programs_typing_done"));

            // Back in the program: the File menu opens on Display Results.
            const QString mainId = QString::number(j.mainWindow()->windowHandle()->winId());
            QProcess::execute(QStringLiteral("xdotool"),
                              {wm ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus"), mainId});
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr, 10000);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            showedResultsMenu = menu->activeAction() && menu->activeAction()->objectName() == "mnuFileResults";
            saveScreen(QStringLiteral("two_programs_back_in_the_program"));
            menu->close();
            j.mainWindow()->close();
        });
        watch.stop();
        other.kill();
        other.waitForFinished(5000);
        QCOMPARE(status, 0);
        // Every word typed is in the other program, in order, and the
        // keyboard stayed there after each.
        const QString typed = readText(talk + "/typed");
        QVERIFY(typed.count(QLatin1Char(' ')) >= 5);
        QCOMPARE(readText(talk + "/target.txt"), typed);
        const QStringList focus = readText(talk + "/focus").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(focus.filter(target).size(), focus.size());
        QVERIFY2(taken.isEmpty(), qPrintable(taken.join(QStringLiteral("; "))));
        QVERIFY(showedResultsMenu);
        // The run itself ended whole.
        QVERIFY(!fs::exists(j.workspace() + "Output/Rfi.unfinished"));
        QVERIFY(fs::exists(j.workspace() + "Output/Rfi.txt"));
    }
};

CRV_JOURNEY_MAIN(TwoProgramsJourney)
#include "two_programs_journey.moc"
