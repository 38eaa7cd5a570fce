// The two plot dialogs driven through their widgets; pictures of their main
// states go to build/snapshots/plot_dialogs/.
#include "crv/common/configuration.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/testing/recording_presenter.h"
#include "crv/viewers/plot_dialogs/qt/plot_dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <memory>
#include <vector>

#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace crv::common;
using namespace crv::viewers;

namespace {
// Current and default values are set equal, so Restore Defaults shows the same values; a minimum
// of 3 and an increment of 3 give captions from "int <= 3" up to 3 + 12 × 3 = 39, then "int >
// 39".
AppState state(const char* edition) {
    AppState s;
    s.DefIntLevelMin = s.IntLevelMin = 3;
    s.DefIntLevelIncr = s.IntLevelIncr = 3;
    s.DefNavLevelMin = s.NavLevelMin = -99;
    s.DefNavLevelIncr = s.NavLevelIncr = 6;
    s.DefPlotColors = s.PlotColors = kFactoryPlotColors;
    s.ModelType = edition;
    return s;
}
// CRV_SNAPSHOT_DIR is a build-time prefix; it returns whether the PNG was saved, so a failed
// snapshot fails the test through `inside`.
bool snap(QWidget& w, const char* name) {
    const QString dir = QString(CRV_SNAPSHOT_DIR) + "plot_dialogs/";
    QDir().mkpath(dir);
    w.adjustSize();
    return w.grab().save(dir + name + ".png");
}
}  // namespace

class PlotDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // The run callback replaces exec(): it edits through the widgets, then answers OK.
    void parametersEditAndSave() {
        QTemporaryDir dir;
        crv::platform::SettingsStore store(dir.filePath("settings.ini").toStdString());
        bool inside = false;
        AppState s = state("SCI");
        const bool changed = ModifyParameters(s, store, nullptr, [&](PlotParametersDialog& d) -> int {
            inside = snap(d, "plot_parameters");
            d.spin(Band::Interference, BandValue::Minimum)->setValue(6);
            // With the minimum at 6 and the increment still 3, class 0 reads "int <= 6" and class
            // 13 reads above 6 + 12 × 3 = 42.
            inside = inside && d.label(Band::Interference, 0)->text() == "int <= 6" &&
                     d.label(Band::Interference, 13)->text() == "int >  42";
            d.swatch(0)->setFocus();
            // Return on swatch 0 turns on move mode, and Down then carries its colour to swatch 1,
            // which is why PlotColors[1] ends up holding the first factory colour.
            QTest::keyClick(d.swatch(0), Qt::Key_Return);
            QTest::keyClick(d.swatch(0), Qt::Key_Down);
            inside = inside && snap(d, "plot_parameters_move_mode");
            return int(QDialog::Accepted);
        });
        QVERIFY(inside);
        QVERIFY(changed);
        QCOMPARE(int(s.IntLevelMin), 6);
        QCOMPARE(s.PlotColors[1], kFactoryPlotColors[0]);
        // The accepted minimum reaches the settings file as text under the "Plot Parameters"
        // section.
        QCOMPARE(QString::fromStdString(store.get("Plot Parameters", "Int Level Min", "")), QString("6"));
    }

    void parametersCancelAndFieldEdition() {
        QTemporaryDir dir;
        crv::platform::SettingsStore store(dir.filePath("settings.ini").toStdString());
        bool inside = false;
        AppState s = state("FLD");
        const bool changed = ModifyParameters(s, store, nullptr, [&](PlotParametersDialog& d) -> int {
            // isVisible() is false for every widget of a dialog never shown, so show() is needed
            // before the navaid frame's hiding can be checked.
            d.show();
            inside = !d.navaidFrame()->isVisible() && snap(d, "plot_parameters_field_edition");
            d.spin(Band::Interference, BandValue::Increment)->setValue(5);
            return int(QDialog::Rejected);
        });
        QVERIFY(inside);
        QVERIFY(!changed);
        QCOMPARE(int(s.IntLevelIncr), 3);
        // After a reject nothing is saved, so the settings file is never even created.
        QVERIFY(!QFile::exists(dir.filePath("settings.ini")));
    }

    // OK with a settings file that cannot be written: the new parameters
    // are in use, and the box names the file and why.
    void parametersOkTellsWhenTheSettingsCannotBeSaved() {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // An empty file that only its owner can read, so the save at OK fails.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        crv::platform::SettingsStore store(path.toStdString());
        crv::testing::RecordingPresenter rec;
        // The recording presenter takes the error box in place of a real window; it is removed
        // afterwards so later tests present through the default again.
        crv::common::ui::setAppPresenter(&rec);
        AppState s = state("SCI");
        const bool changed = ModifyParameters(s, store, nullptr, [&](PlotParametersDialog& d) -> int {
            d.spin(Band::Interference, BandValue::Minimum)->setValue(6);
            return int(QDialog::Accepted);
        });
        crv::common::ui::setAppPresenter(nullptr);
        QVERIFY(changed);
        QCOMPARE(int(s.IntLevelMin), 6);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].title, std::string("CRV Error"));
        // The box's text has to name the settings file and the reason it could not be written.
        QVERIFY2(rec.messages[0].text.find(path.toStdString() + ": it is read-only") != std::string::npos,
                 rec.messages[0].text.c_str());
    }

    void droppingASwatchExchangesColours() {
        AppState s = state("SCI");
        PlotParametersDialog d(s);
        // Dropping swatch 2 onto swatch 7 swaps their colours; the second drop shows that dropping
        // a swatch onto itself is ignored.
        d.dropSwatchOnto(2, 7);
        QCOMPARE(d.controller().colour(7), kFactoryPlotColors[2]);
        QCOMPARE(d.controller().colour(2), kFactoryPlotColors[7]);
        d.dropSwatchOnto(2, 2);  // onto itself: nothing
        QCOMPARE(d.controller().colour(2), kFactoryPlotColors[7]);
    }

    // Help on either dialog opens the help window; the parameters page is
    // among the program's help topics.
    void helpButtonsOpenHelp() {
        AppState s = state("SCI");
        for (int which = 0; which < 2; ++which) {
            // Every top-level window is hidden first, so the count below sees only the window this
            // click opens.
            for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
            std::unique_ptr<QDialog> d;
            if (which == 0)
                d = std::make_unique<PlotParametersDialog>(s);
            else
                d = std::make_unique<DisplayOptionsDialog>(DisplaySettings{true, true, true});
            QPushButton* help = nullptr;
            for (auto* b : d->findChildren<QPushButton*>())
                if (b->text() == "Help") help = b;
            QVERIFY(help && help->isEnabled());
            help->click();
            int shown = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != d.get()) ++shown;
            // The dialog itself is never shown and is excluded anyway, so exactly one other
            // window, the help window, must be visible.
            QCOMPARE(shown, 1);
        }
        QVERIFY(crv::common::ui::helpTopics().contains("plot_parameters"));
    }

    void displayOptions() {
        bool inside = false;
        bool canceled = true;
        // Destination is not asked and the other two are; each frame starts on its first option,
        // so checking Polar yields {false, false, true}.
        DisplaySettings asked{false, true, true};
        GetSettings(canceled, asked, nullptr, [&](DisplayOptionsDialog& d) -> int {
            d.show();
            inside = !d.frame(0)->isVisible() && d.frame(1)->isVisible() && d.frame(2)->isVisible() &&
                     snap(d, "display_options");
            d.polar()->setChecked(true);
            return int(QDialog::Accepted);
        });
        QVERIFY(inside);
        QVERIFY(!canceled);
        QVERIFY(!asked.printOut && !asked.decibels && asked.polarPlot);

        DisplaySettings dest{true, false, false};
        // Rejected: canceled is set and dest keeps the printOut it came in with.
        GetSettings(canceled, dest, nullptr, [&](DisplayOptionsDialog&) -> int { return int(QDialog::Rejected); });
        QVERIFY(canceled);
        QVERIFY(dest.printOut);
    }

    // The frames asked for stand under each other from the top, in their
    // order, with no room left for those not asked; the dialog is just tall
    // enough for them (or for its buttons when nothing is asked).
    void displayOptionsCloseUpTheFramesNotAsked() {
        // One height per row of askedSets; the rows ask 0, 1, 2 and 3 questions.
        int heights[4] = {};
        const DisplaySettings askedSets[4] = {
            {false, false, false}, {false, false, true}, {false, true, true}, {true, true, true}};
        for (int i = 0; i < 4; ++i) {
            bool canceled = false;
            DisplaySettings asked = askedSets[i];
            std::vector<QRect> shown;  // the frames shown, top to bottom
            GetSettings(canceled, asked, nullptr, [&](DisplayOptionsDialog& d) -> int {
                d.show();
                // Forces the layout to compute its geometry now, so height() and the frame
                // rectangles are final before they are read.
                d.layout()->activate();
                heights[i] = d.height();
                for (int f = 0; f < 3; ++f)
                    if (d.frame(f)->isVisible()) shown.push_back(d.frame(f)->geometry());
                snap(d, QString("display_options_%1").arg(i).toStdString().c_str());
                return int(QDialog::Rejected);
            });
            QCOMPARE(int(shown.size()),
                     int(askedSets[i].printOut) + int(askedSets[i].decibels) + int(askedSets[i].polarPlot));
            for (std::size_t k = 0; k < shown.size(); ++k) {
                if (k == 0) {
                    // The first frame shown is the top one, whichever it is.
                    QVERIFY2(shown[k].top() < 30, qPrintable(QString::number(shown[k].top())));
                } else {
                    QVERIFY(shown[k].top() > shown[k - 1].bottom());
                    // A gap under half a frame's height means no room is kept for a hidden frame.
                    QVERIFY2(shown[k].top() - shown[k - 1].bottom() < shown[k].height() / 2,
                             "room left for a frame not shown");
                }
            }
        }
        // With no question asked the buttons can set the height, so one frame may not make the
        // dialog any taller; each further frame must.
        QVERIFY(heights[1] >= heights[0]);
        QVERIFY(heights[2] > heights[1]);
        QVERIFY(heights[3] > heights[2]);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test; the .moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(PlotDialogsTest)
#include "plot_dialogs_window_test.moc"
