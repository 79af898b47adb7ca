// The appearance and options kept between runs: the defaults the workbench starts from, a
// change through the panels carried to the next start only when "Remember appearance and
// options" is ticked, "Restore defaults", and a map with values out of range, of the wrong kind
// or unknown. Every test keeps its settings in a scratch ini file of its own.
#include "gui/remembered_settings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QSettings>
#include <QSpinBox>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "gui/status_line.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

QString scratchIni(const char* name) {
  const QString path = QString::fromStdString(test::tempDir() + "/remembered_" + name + ".ini");
  QFile::remove(path);
  return path;
}

std::unique_ptr<QSettings> settingsAt(const QString& path) {
  return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void openDemo(Bench& b) {
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::sourceDir() + "/examples/demo.lwa"));
  b.drive().menu("OD");
  ASSERT_EQ(b.store().document.scan.pointCount, 4000);
}

QAction* rememberItem(Bench& b) { return b->menuItem("RememberSettings"); }

// The values the program starts with, from the panels' stated defaults.
const RememberedSettings& specifiedDefaults() {
  static const RememberedSettings d = {
      {"colors/scan", "#660000"},
      {"colors/simulation", "#0033ff"},
      {"colors/calculator", "#cc0099"},
      {"colors/fit", "#339933"},
      {"graph/style", 1},  // "Thin Line"
      {"font/family", "Times New Roman"},
      {"font/bold", false},
      {"font/color", "#000001"},
      {"font/size", 11},
      {"graph/fontChosen", false},
      {"lines/fontSize", 12},
      {"harmonicLines/fontSize", 12},
      {"grid/x", false},
      {"grid/y", false},
      {"labels/title", true},
      {"labels/xAxisName", "Frequency (MHz)"},
      {"labels/yAxisName", ""},
      {"labels/xTickLabels", true},
      {"labels/yTickLabels", true},
      {"labels/lineLabels", false},
      {"options/scaleSticksToView", false},
      {"options/scaleSimulationToView", false},
      {"options/fitYToData", false},
      {"options/autoThreshold", false},
      {"loomisWood/width", 10.0},
      {"loomisWood/skip", 0.0},
      {"loomisWood/offset", 0.0},
      {"loomisWood/amplitude", 1000.0},
      {"loomisWood/step", 100.0},
      {"loomisWood/pixelWidth", 1},
      {"loomisWood/pixelHeight", 2},
      {"loomisWood/canvasWidth", 300},
      {"loomisWood/canvasHeight", 300},
      {"harmonics/measured", 1},
      {"harmonics/aliased", 1},
      {"harmonics/heightPercent", 0.0},
      {"panels/CONVO", false},
      {"panels/Colors", false},
      {"panels/FitLines", false},
      {"panels/HLines", false},
      {"panels/LM", false},
      {"panels/Lines", false},
      {"panels/MATH", false},
      {"panels/SCALING", false},
      {"panels/SETTINGS", false},
  };
  return d;
}

// Compared as text, so an int 1 and a double 1.0 or the settings file's "1" are the same.
void expectSame(const RememberedSettings& got, const RememberedSettings& want, const char* when) {
  for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
    ASSERT_TRUE(got.contains(it.key())) << when << ": " << it.key().toStdString();
    EXPECT_EQ(got[it.key()].toString(), it.value().toString())
        << when << ": " << it.key().toStdString();
  }
}

// A user's changes through the panels, the menus and the font dialog.
void changeEverything(Bench& b) {
  b.drive().commit("Colors", "DATA1_2", 0x1122CC);
  b.drive().commit("Colors", "DATA1_5", 0xAA5500);
  b.drive().commit("Colors", "GRAPHSTYLE", 3);  // "Spikes"
  FontChoice f{"DejaVu Sans", 17, true, 0x204060};
  b.dialogs->queueFont(true, f);
  b.drive().press("Colors", "DOFONT");
  b.drive().commit("Lines", "FONT_CHANGE", 18);
  b.drive().menu("PGRID");
  b.drive().menu("y_show_hide");
  b.dialogs->queuePrompt(true, "Absorption, a.u.");
  b.drive().menu("CLY");
  b.drive().commit("CONVO", "SCALESTICKS", 1);
  b.drive().commit("CONVO", "SCALESIM", 1);
  b.drive().commit("SCALING", "FITYDATA", 1);
  b->menuItem("AutoThreshold")->trigger();
  b.drive().commit("LM", "LMWidth", 40);
  b.drive().commit("LM", "LMSkip", 40);
  b.drive().commit("LM", "LMStep", 5);
  b.drive().commit("LM", "PixelHeight", 4);
  b.drive().commit("CONVO", "harm", 2);
  b.drive().commit("CONVO", "harm_1", 3);
  b.drive().press("Analy", "SHOWSCALING");
  b.drive().press("Analy", "Colors");
}

TEST(RememberedSettings, TheWorkbenchStartsFromTheSpecifiedDefaults) {
  Bench b;
  const RememberedSettings now = captureRememberedSettings(*b);
  expectSame(now, specifiedDefaults(), "at start");
  expectSame(b->startSettings(), specifiedDefaults(), "kept for Restore defaults");
  EXPECT_EQ(QStringList(now.keys()), [] {
    QStringList k = rememberedSettingKeys();
    k.sort();
    return k;
  }());
  // Plain values only.
  for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
    const int t = it.value().typeId();
    EXPECT_TRUE(t == QMetaType::QString || t == QMetaType::Int || t == QMetaType::Double ||
                t == QMetaType::Bool)
        << it.key().toStdString();
  }
  EXPECT_FALSE(rememberItem(b)->isChecked());
}

TEST(RememberedSettings, KeptForTheNextStartOnlyWhenTheUserAsks) {
  const QString ini = scratchIni("asked");
  RememberedSettings changed;
  {
    Bench b;
    b->useSettings(settingsAt(ini));
    changeEverything(b);
    changed = captureRememberedSettings(*b);
    b->shutdown();
  }
  {
    // Not asked: the next start has the defaults.
    Bench b;
    b->useSettings(settingsAt(ini));
    expectSame(captureRememberedSettings(*b), specifiedDefaults(), "not asked");
    EXPECT_FALSE(rememberItem(b)->isChecked());
    changeEverything(b);
    rememberItem(b)->trigger();  // the user ticks Settings > "Remember appearance and options"
    ASSERT_TRUE(rememberItem(b)->isChecked());
    b->requestQuit();  // the panels as the user left them, before the window goes
    b->shutdown();
  }
  {
    Bench b;
    b->useSettings(settingsAt(ini));
    EXPECT_TRUE(rememberItem(b)->isChecked());
    expectSame(captureRememberedSettings(*b), changed, "asked");
    // What the values drive, not only the controls.
    EXPECT_EQ(b.store().view.look.scanColor, 0x1122CC);
    EXPECT_EQ(b.store().view.look.fontName, "DejaVu Sans");
    EXPECT_EQ(b.graph().tickLabelSize(), 17);
    EXPECT_EQ(b.graph().xAxis->tickLabelFont().family(), "DejaVu Sans");
    EXPECT_TRUE(b.graph().xAxis->tickLabelFont().bold());
    EXPECT_EQ(b.graph().axisName(false), "Absorption, a.u.");
    EXPECT_TRUE(b.graph().gridVisible(true));
    EXPECT_FALSE(b.graph().tickLabelsVisible(false));
    EXPECT_TRUE(b->menuItem("AutoThreshold")->isChecked());
    EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox*>(b->ctrl("LM", "LMWidth"))->singleStep(), 5.0);
    EXPECT_TRUE(b->panelVisible("SCALING"));
    EXPECT_TRUE(b->panelVisible("Colors"));
    EXPECT_TRUE(b->ctrl("Analy", "SHOWSCALING")->property("checked").toBool());
    EXPECT_FALSE(b->panelVisible("LM"));
    EXPECT_EQ(b->statusLine().noticeText(), "");
    // A scan opened now is drawn in the remembered colour and style.
    openDemo(b);
    EXPECT_EQ(b.graph().plotColor(b.store().view.plots.scan()), 0x1122CC);
    EXPECT_EQ(b.store().view.look.plotType, 3);
    // Unticked: the run after has the defaults again.
    rememberItem(b)->trigger();
    b->shutdown();
  }
  Bench b;
  b->useSettings(settingsAt(ini));
  expectSame(captureRememberedSettings(*b), specifiedDefaults(), "unticked");
  EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).childGroups().contains("remembered"));
}

TEST(RememberedSettings, RestoreDefaultsBringsBackTheDefaultsAndKeepsTheView) {
  Bench b;
  openDemo(b);
  b.dialogs->queueFile(Dialogs::kExisting,
                       QString::fromStdString(test::sourceDir() + "/examples/demo.cat"));
  b.drive().commit("Analy", "CATRING", 0);
  changeEverything(b);
  b.drive().commit("Colors", "FONT", 20);  // the size control sets the graph's sizes too
  const ViewRange all = b.store().view.zoom.current();
  const double w = all.xhi - all.xlo;
  b.graph().setCursorPos(1, all.xlo + 0.2 * w, all.ylo);
  b.graph().setCursorPos(2, all.xlo + 0.4 * w, all.yhi);
  b.drive().menu("ZIP");
  const int levels = b.store().view.zoom.depth();
  const ViewRange view = b.store().view.zoom.current();
  const auto startTitleSize = Bench().graph().titleSize();

  b.drive().menu("RestoreDefaults");
  RememberedSettings want = specifiedDefaults();
  want["panels/SCALING"] = true;  // open panels stay open
  want["panels/Colors"] = true;
  expectSame(captureRememberedSettings(*b), want, "restored");
  EXPECT_EQ(b.store().view.look.scanColor, 0x660000);
  EXPECT_EQ(b.graph().plotColor(b.store().view.plots.scan()), 0x660000);
  EXPECT_EQ(b.store().view.look.plotType, 1);
  EXPECT_FALSE(b.graph().textFontsChosen());
  EXPECT_EQ(b.graph().titleSize(), startTitleSize);
  EXPECT_EQ(b.graph().axisName(false), "");
  EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox*>(b->ctrl("LM", "LMWidth"))->singleStep(), 100.0);
  EXPECT_EQ(b->catalogs().measuredHarmonic, 1);
  EXPECT_EQ(b->catalogs().aliasedHarmonic, 1);
  // The zoom levels and the view are the user's, not appearance.
  EXPECT_EQ(b.store().view.zoom.depth(), levels);
  EXPECT_EQ(b.store().view.zoom.current(), view);
  EXPECT_EQ(b->statusLine().noticeText(), "Appearance and options are back at their defaults.");
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
}

TEST(RememberedSettings, ApplyClampsWithANoteAndIgnoresUnknownKeys) {
  struct Case {
    const char* key;
    QVariant value;
    QVariant after;     // captured afterwards
    const char* noted;  // part of the one note, or null for none
  } cases[] = {
      {"loomisWood/width", 200000.0, 100000.0, "outside 1 to 100000; 100000 is used"},
      {"loomisWood/pixelWidth", "0", 1, "outside 1 to 32767"},
      {"loomisWood/amplitude", "250.5", 250.5, nullptr},  // as a settings file hands it back
      {"font/size", 12.6, 13, "not a whole number; 13 is used"},
      {"harmonics/measured", -4, 1, "outside 1 to 1000000"},
      {"colors/fit", "red", "#339933", "is not a colour"},
      {"colors/fit", 0x00FF00, "#00ff00", nullptr},
      {"colors/scan", "#12ab9F", "#12ab9f", nullptr},
      {"graph/style", 4, 1, "none of 2, 1, 5, 3"},
      {"graph/style", "5", 5, nullptr},
      {"grid/x", "true", true, nullptr},
      {"grid/x", "sometimes", false, "is not true or false"},
      {"options/fitYToData", 1, true, nullptr},
      {"graph/tickLabelSize", 500, 64, "outside 1 to 64"},
      {"labels/xAxisName", QString(300, 'x'), QString(261, 'x'), "longer than 261"},
      {"loomisWood/skip", "nan", 0.0, "is not a number"},
  };
  for (const Case& c : cases) {
    Bench b;
    RememberedSettings values{{c.key, c.value}, {"no/suchKey", 3}};
    // The graph's text sizes count once a font has been chosen for them.
    if (QString(c.key).startsWith("graph/")) values["graph/fontChosen"] = true;
    const QStringList notes = applyRememberedSettings(*b, values);
    EXPECT_EQ(captureRememberedSettings(*b)[c.key].toString(), c.after.toString()) << c.key;
    if (c.noted) {
      ASSERT_EQ(notes.size(), 1) << c.key << " " << notes.join('|').toStdString();
      EXPECT_TRUE(notes[0].startsWith(QString(c.key) + ":")) << notes[0].toStdString();
      EXPECT_TRUE(notes[0].contains(c.noted)) << notes[0].toStdString();
    } else {
      EXPECT_TRUE(notes.isEmpty()) << c.key << " " << notes.join('|').toStdString();
    }
  }
}

TEST(RememberedSettings, ANoteFromTheSettingsFileIsOnTheStatusLine) {
  const QString ini = scratchIni("note");
  {
    QSettings s(ini, QSettings::IniFormat);
    saveRememberedSettings(s, true, {{"loomisWood/canvasWidth", 99999}, {"panels/LM", true}});
  }
  Bench b;
  b->useSettings(settingsAt(ini));
  EXPECT_EQ(b.drive().ival("LM", "MaxWidth"), 32767);
  EXPECT_TRUE(b->statusLine().noticeText().contains("loomisWood/canvasWidth: 99999 lies outside"))
      << b->statusLine().noticeText().toStdString();
  // The Loomis-Wood panel opens without a scan to draw, and says nothing in a message.
  EXPECT_TRUE(b->panelVisible("LM"));
  EXPECT_TRUE(b->ctrl("Analy", "LM")->property("checked").toBool());
  EXPECT_EQ(b.dialogs->unexpectedCount(), 0);
  EXPECT_TRUE(b.dialogs->messages.empty());
}

}  // namespace
}  // namespace mw
