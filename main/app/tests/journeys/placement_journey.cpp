// Where the windows open on a desktop: every dialog, message box and the
// progress window over the window that opened it, each time it opens, also
// the moment its owner is shown and the window manager is still framing one
// or the other. On an X server the places are the server's (the window
// manager's frame included), not what the program believes of them.
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "crv/common/dialog_services.h"
#include "crv/common/ui/qt/frm_file_sel.h"
#include "journey_harness.h"
#include "x_server.h"

using crv::journeys::clickButton;
using crv::journeys::Journey;
using crv::journeys::saveScreen;
using crv::journeys::triggerMenu;
using crv::journeys::typeInto;
using crv::journeys::xConnection;
using crv::resources::Edition;

namespace {

// A window's own area and that of the window manager's frame round it (the
// same where nothing frames it).
struct Place {
    QRect client;
    QRect frame;
};

QString text(const QRect& r) { return crv::journeys::rectText(r); }

std::optional<QRect> serverRect(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g) return std::nullopt;
    // The outer edge of the window's border, as a person sees it.
    const xcb_window_t root = g->root;
    const int border = g->border_width;
    const QSize size(g->width + 2 * border, g->height + 2 * border);
    std::free(g);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    if (!t) return std::nullopt;
    const QPoint at(t->dst_x - border, t->dst_y - border);
    std::free(t);
    return QRect(at, size);
}

// Where `window` is now: on an X server as the server has it (the window and
// the top-level window the window manager holds it in), elsewhere as Qt has it.
std::optional<Place> placeOf(const QWidget* window) {
    if (!window->isVisible() || !window->windowHandle()) return std::nullopt;
    xcb_connection_t* c = xConnection();
    if (!c) return Place{window->geometry(), window->frameGeometry()};
    const auto id = static_cast<xcb_window_t>(window->windowHandle()->winId());
    xcb_window_t top = id;
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        if (!tree) return std::nullopt;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) break;
        top = parent;
    }
    const auto client = serverRect(c, id);
    const auto frame = serverRect(c, top);
    if (!client || !frame) return std::nullopt;
    return Place{*client, *frame};
}

// The window once it is up on the screen as a person sees it: shown
// (exposed), where the program believes it is, and, where a window manager
// runs, framed and given the keyboard by it (its last step in putting up a
// window).
std::optional<Place> settledPlace(QWidget* window) {
    static const bool framed = crv::journeys::windowManagerRuns();
    std::optional<Place> place;
    const bool up = QTest::qWaitFor(
        [&] {
            if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed() ||
                (framed && QApplication::activeWindow() != window))
                return false;
            place = placeOf(window);
            return place && (!framed || place->frame != place->client) &&
                   place->client.topLeft() == window->geometry().topLeft();
        },
        5000);
    if (!up) return std::nullopt;
    return placeOf(window);
}

// Where the program puts a window of `size` (with its frame) over its main
// window `main` at `mainPlace`: centred below the caption and menu bar,
// above the status bar, inside the work area.
QPoint placedOver(const QMainWindow* main, const Place& mainPlace, QSize size) {
    const QRect work = main->screen()->availableGeometry();
    crv::common::ScreenMetrics metrics;
    metrics.WorkAreaLeft = work.left();
    metrics.WorkAreaTop = work.top();
    metrics.WorkAreaWidth = work.width();
    metrics.WorkAreaHeight = work.height();
    metrics.CaptionHeight = mainPlace.client.top() - mainPlace.frame.top();
    if (main->menuWidget() && main->menuWidget()->isVisible()) metrics.MenuHeight = main->menuWidget()->height();
    float status = 0;
    if (auto* bar = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); bar && bar->isVisible())
        status = float(bar->height());
    const QRect& m = mainPlace.frame;
    const auto placed = crv::common::PlaceForm({float(m.left()), float(m.top()), float(m.width()), float(m.height())},
                                               false, status, float(size.width()), float(size.height()), metrics);
    return {qRound(placed.dialogLeft), qRound(placed.dialogTop)};
}

// Pixels a place may be off: a window's frame is estimated from its owner's
// before it is shown, and a dialog's lower edge may be thinner.
constexpr int kSlack = 4;

bool near(QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= kSlack && std::abs(a.y() - b.y()) <= kSlack; }

// Records each window's place against where it belongs; the journey fails
// with the list of the misplaced ones.
class Placements {
public:
    explicit Placements(QMainWindow* main) : main_(main) {}

    // A dialog or window of the program, placed over the main window (as it
    // stood at `mainPlace` when the window opened, where it hides the main
    // window).
    void overMain(QWidget* window, std::optional<Place> mainPlace = std::nullopt) {
        const auto w = settledPlace(window);
        const auto m = mainPlace ? mainPlace : placeOf(main_);
        if (!w || !m) {
            misplaced_ << window->objectName() + QStringLiteral(": never came up");
            return;
        }
        const QPoint want = placedOver(main_, *m, w->frame.size());
        ++checked_;
        if (!near(w->frame.topLeft(), want))
            misplaced_ << QStringLiteral("%1 at %2, not at %3,%4 over the main window at %5 (to the program at %6)")
                              .arg(name(window), text(w->frame))
                              .arg(want.x())
                              .arg(want.y())
                              .arg(text(m->frame), text(main_->frameGeometry()));
    }

    // A message box, centred over the window that asked.
    void box(QWidget* box) {
        QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        const auto b = settledPlace(box);
        const auto o = owner ? placeOf(owner) : std::nullopt;
        if (!b || !o) {
            misplaced_ << QStringLiteral("a message box or its owner never came up");
            return;
        }
        ++checked_;
        if (!near(b->frame.center(), o->frame.center()))
            misplaced_ << QStringLiteral("the box \"%1\" at %2, not centred over %3 at %4")
                              .arg(box->windowTitle().trimmed(), text(b->frame), name(owner), text(o->frame));
    }

    // A window shown again where it stood before (`before`, its frame).
    void again(QWidget* window, const QRect& before) {
        const auto w = settledPlace(window);
        if (!w) {
            misplaced_ << name(window) + QStringLiteral(": never came up again");
            return;
        }
        ++checked_;
        if (!near(w->frame.topLeft(), before.topLeft()))
            misplaced_ << QStringLiteral("%1 at %2 when shown again, not at %3 where it stood")
                              .arg(name(window), text(w->frame), text(before));
    }

    std::optional<Place> mainPlace() const { return placeOf(main_); }
    int checked() const { return checked_; }
    QString faults() const { return misplaced_.join(QLatin1Char('\n')); }

private:
    static QString name(const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }
    QMainWindow* main_;
    int checked_ = 0;
    QStringList misplaced_;
};

QLineEdit* box(QWidget* dialog, const char* name) { return dialog->findChild<QLineEdit*>(QString::fromLatin1(name)); }

QRadioButton* formatOption(QWidget* dialog, const char* caption) {
    for (auto* o : dialog->findChildren<QRadioButton*>())
        if (o->text() == QString::fromLatin1(caption)) return o;
    return nullptr;
}

// The dialog takes the keyboard (leaving a box is a focus change).
void focusOn(QWidget* dialog) {
    dialog->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
}

// The window manager's framing races the program's placing: each window
// opens often enough for a lost race to show.
constexpr int kRounds = 30;
constexpr int kPlotRounds = 8;  // a plot window takes longer

}  // namespace

class PlacementJourney : public QObject {
    Q_OBJECT
private slots:
    // Navaid > Manual Entry, a heading out of range (the Input Error box
    // over the dialog), then OK to the RFI Search Parameters, again and
    // again: each window over the one that opened it.
    void manualEntryWindows() {
        Journey j(Edition::Scientific);
        Placements places(j.mainWindow());
        const int status = j.run([&] {
            for (int round = 0; round < kRounds && !QTest::currentTestFailed(); ++round) {
                j.whenShown(QStringLiteral("frmNavData"), [&](QWidget* d) {
                    // The box comes the moment the dialog is up.
                    auto* heading = box(d, "txtEditBox2");
                    j.whenShown(QStringLiteral("QMessageBox"), [&](QWidget* b) {
                        places.box(b);
                        QVERIFY(clickButton(b, QStringLiteral("OK")));
                    });
                    focusOn(d);
                    typeInto(box(d, "txtEditBox0"), QStringLiteral("PLC"));
                    typeInto(heading, QStringLiteral("400"));
                    QTest::keyClick(heading, Qt::Key_Tab);
                    QTRY_VERIFY(heading->hasFocus());
                    places.overMain(d);
                    typeInto(heading, QStringLiteral("275"));
                    QVERIFY(clickButton(d, QStringLiteral("OK")));
                });
                j.whenShown(QStringLiteral("frmSrchPar"), [&](QWidget* d) {
                    places.overMain(d);
                    if (round == 0) saveScreen(QStringLiteral("placement_search_parameters"));
                    QVERIFY(clickButton(d, QStringLiteral("Cancel")));
                });
                QVERIFY(triggerMenu(j.mainWindow(), {"Navaid", "Manual Entry"}));
                QTRY_COMPARE(j.pendingSteps(), 0);
            }
            j.mainWindow()->close();
        });
        QCOMPARE(status, 0);
        QCOMPARE(places.checked(), 3 * kRounds);
        QVERIFY2(places.faults().isEmpty(), qPrintable(places.faults()));
    }

    // File > New Proponent out at sea: the progress window of the search,
    // the box that finds no station, and the dialog back, again and again.
    void proponentSearchWindows() {
        Journey j(Edition::Scientific);
        Placements places(j.mainWindow());
        int searches = 0;
        const int status = j.run([&] {
            std::function<void(QWidget*)> entry = [&](QWidget* d) {
                places.overMain(d);
                if (searches == kRounds) {
                    QVERIFY(clickButton(d, QStringLiteral("Cancel")));
                    return;
                }
                if (searches == 0) {
                    auto* decimal = formatOption(d, "DDD.dddd\xB0");
                    QVERIFY(decimal);
                    QTest::mouseClick(decimal, Qt::LeftButton);
                    typeInto(box(d, "txtEditBox2"), QStringLiteral("41.5"));
                    typeInto(box(d, "txtEditBox3"), QStringLiteral("070.25"));
                }
                ++searches;
                j.whenShown(QStringLiteral("frmProgress"), [&](QWidget* p) { places.overMain(p); });
                j.whenShown(QStringLiteral("QMessageBox"), [&](QWidget* b) {
                    places.box(b);
                    QVERIFY(clickButton(b, QStringLiteral("OK")));
                });
                j.whenShown(QStringLiteral("frmPropData"), entry);
                QVERIFY(clickButton(d, QStringLiteral("OK")));
            };
            j.whenShown(QStringLiteral("frmPropData"), entry);
            QVERIFY(triggerMenu(j.mainWindow(), {"File", "New Proponent"}));
            QTRY_COMPARE(j.pendingSteps(), 0);
            j.mainWindow()->close();
        });
        QCOMPARE(status, 0);
        QCOMPARE(searches, kRounds);
        QCOMPARE(places.checked(), 3 * kRounds + 1);
        QVERIFY2(places.faults().isEmpty(), qPrintable(places.faults()));
    }

    // File > Display Results on two plots: the file browser, the Display
    // Options, Cancel, and the browser back, again and again.
    void displayOptionsWindows() {
        Journey j(Edition::Scientific);
        const std::string output = j.workspace() + "Output/";
        for (const char* name : {"One.plt", "Two.plt"}) std::ofstream(output + name) << "plot\r\n";
        Placements places(j.mainWindow());
        int asked = 0;
        const int status = j.run([&] {
            std::function<void(QWidget*)> browse = [&](QWidget* w) {
                auto* browser = qobject_cast<crv::common::ui::frmFileSel*>(w);
                QVERIFY(browser);
                places.overMain(browser);
                if (asked == kRounds) {
                    QVERIFY(clickButton(browser, QStringLiteral("Cancel")));
                    return;
                }
                browser->selectFolder(QString::fromStdString(output));
                QTreeView* list = browser->fileList();
                for (int i = 0; i < browser->fileTypes()->count() && list->model()->rowCount() != 2; ++i)
                    browser->fileTypes()->setCurrentIndex(i);
                QTRY_COMPARE(list->model()->rowCount(), 2);
                list->selectAll();
                QTRY_COMPARE(list->selectionModel()->selectedRows().size(), 2);
                j.whenShown(QStringLiteral("DisplayOptionsDialog"), [&](QWidget* d) {
                    ++asked;
                    places.overMain(d);
                    QVERIFY(clickButton(d, QStringLiteral("Cancel")));
                });
                j.whenShown(QStringLiteral("frmFileSel"), browse);
                QVERIFY(clickButton(browser, QStringLiteral("OK")));
            };
            j.whenShown(QStringLiteral("frmFileSel"), browse);
            QVERIFY(triggerMenu(j.mainWindow(), {"File", "Display Results"}));
            QTRY_COMPARE(j.pendingSteps(), 0);
            j.mainWindow()->close();
        });
        QCOMPARE(status, 0);
        QCOMPARE(asked, kRounds);
        QCOMPARE(places.checked(), 2 * kRounds + 1);
        QVERIFY2(places.faults().isEmpty(), qPrintable(places.faults()));
    }

    // A plot shown from File > Display Results hides the main window (the
    // plot window, taller, moves it up to stand over it); Exit shows it again
    // and the file browser comes back that moment where it stood: the plot
    // window over the main window, the browser in its place, again and again.
    void browserBackAfterThePlots() {
        Journey j(Edition::Scientific);
        const std::string run = j.workspace() + "Output/Sample/";
        std::filesystem::create_directories(run);
        std::filesystem::copy_file(j.workspace() + "Data/SampleILS.dat", run + "Rfi.plt");
        QProcess engine;
        engine.start(QStringLiteral(CRV_BIN_DIR "crv50"),
                     {QStringLiteral("--quiet"), QStringLiteral("run"), QString::fromStdString(run)});
        QVERIFY(engine.waitForFinished(120000));
        QString plot;
        for (const auto& e : std::filesystem::directory_iterator(run))
            if (e.path().extension() == ".plt" && e.path().filename() != "Rfi.plt")
                plot = QString::fromStdString(e.path().filename().string());
        QVERIFY(!plot.isEmpty());
        Placements places(j.mainWindow());
        int shown = 0;
        std::optional<Place> mainBefore;
        std::optional<QRect> browserFrame;
        const int status = j.run([&] {
            std::function<void(QWidget*)> browse = [&](QWidget* browser) {
                // The browser comes back where it stood, as the user left it.
                if (browserFrame) {
                    places.again(browser, *browserFrame);
                } else {
                    places.overMain(browser);
                    const auto first = placeOf(browser);
                    QVERIFY(first);
                    browserFrame = first->frame;
                }
                if (shown == kPlotRounds) {
                    QVERIFY(clickButton(browser, QStringLiteral("Cancel")));
                    return;
                }
                mainBefore = places.mainPlace();
                QVERIFY(mainBefore);
                j.whenShown(QStringLiteral("frmPlotScreen"), [&](QWidget* window) {
                    ++shown;
                    places.overMain(window, mainBefore);
                    QPushButton* exit = nullptr;
                    for (auto* b : window->findChildren<QPushButton*>())
                        if (b->text() == QLatin1String("Exit")) exit = b;
                    QVERIFY(exit);
                    QTRY_VERIFY_WITH_TIMEOUT(exit->isEnabled(), 20000);
                    j.whenShown(QStringLiteral("frmFileSel"), browse);
                    QTest::mouseClick(exit, Qt::LeftButton);
                });
                QVERIFY(crv::journeys::chooseInBrowser(browser, run, plot));
            };
            j.whenShown(QStringLiteral("frmFileSel"), browse);
            QVERIFY(triggerMenu(j.mainWindow(), {"File", "Display Results"}));
            QTRY_COMPARE(j.pendingSteps(), 0);
            QTRY_VERIFY(j.mainWindow()->isVisible());
            j.mainWindow()->close();
        });
        QCOMPARE(status, 0);
        QCOMPARE(shown, kPlotRounds);
        QCOMPARE(places.checked(), 2 * kPlotRounds + 1);
        QVERIFY2(places.faults().isEmpty(), qPrintable(places.faults()));
    }
};

CRV_JOURNEY_MAIN(PlacementJourney)
#include "placement_journey.moc"
