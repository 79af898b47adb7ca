// The spine: panels, binding by name, start-up defaults, keys and quitting.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSpinBox>
#include <set>

#include "gui/controls.h"
#include "gui/gui_support.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// Walks the descendants of each panel, gathers their "callback" properties and looks each one up
// in the registry; then the registry is walked the other way against the gathered set. A misspelt
// name therefore shows up from both sides, and a callback shared by several controls counts once.
TEST(Binding, EveryBoundNameIsRegisteredAndEveryCallbackIsBound) {
  Bench b;
  std::set<QString> bound;
  for (const QString& p : b->panelNames()) {
    QWidget* panel = b->panel(p);
    ASSERT_NE(panel, nullptr) << p.toStdString();
    for (QObject* o : panel->findChildren<QObject*>()) {
      const QString cb = o->property("callback").toString();
      // A child without the property, such as a layout or a plain label, gives an empty string and
      // is passed over.
      if (cb.isEmpty()) continue;
      bound.insert(cb);
      EXPECT_TRUE(b->registry().has(cb)) << p.toStdString() << "." << o->objectName().toStdString()
                                         << " -> " << cb.toStdString() << " has no callback";
    }
  }
  // The main panel's own callback is bound to the window, not to a control.
  bound.insert("setup_keyboard_control");
  for (const auto& [name, cb] : b->registry().callbacks())
    EXPECT_TRUE(bound.count(name)) << name.toStdString() << " is registered but bound nowhere";
}

TEST(Binding, LineListFitAndExportControlsAreLive) {
  Bench b;
  EXPECT_TRUE(b->ctrl("Lines", "FITGO")->isEnabled());
  EXPECT_TRUE(b->ctrl("HLines", "FITGO")->isEnabled());
  EXPECT_TRUE(b->menuItem("FED")->isEnabled());
  EXPECT_TRUE(b->menuItem("OD")->isEnabled());
  EXPECT_TRUE(b->ctrl("Analy", "ERASER")->isEnabled());
}

TEST(Binding, ProgrammaticSetsRaiseNoCallback) {
  Bench b;
  // SCANNUMBER commits run `open`, which would ask for a file: a programmatic set must not.
  auto* spin = qobject_cast<QSpinBox*>(b->ctrl("Analy", "SCANNUMBER"));
  ASSERT_NE(spin, nullptr);
  // setCtrlValue must change the shown value without running the callback; the empty dialog log
  // below is the evidence, since the callback would have asked for a file.
  setCtrlValue(spin, 3);
  EXPECT_EQ(spin->value(), 3);
  EXPECT_TRUE(b.dialogs->log.empty());
  // A user change of the same control does run it (and asks for the file).
  spin->setValue(4);
  // The user's value must differ from the 3 already set, because QSpinBox signals only a change:
  // setting 3 again would log nothing. The size is asserted, not just expected, as the next line
  // reads element 0.
  ASSERT_EQ(b.dialogs->log.size(), 1u);
  EXPECT_EQ(b.dialogs->log[0].title, "Select a Data File to Graph");
}

TEST(Startup, PanelsMenusAndDefaults) {
  Bench b;
  EXPECT_EQ(b->mainWindow()->windowTitle(), "Microwave Data Analysis");
  EXPECT_EQ(b->panel("CONVO")->windowTitle(), "Simulation Settings");
  EXPECT_EQ(b->panel("SIMWORK")->windowTitle(), "Simulation");
  EXPECT_EQ(b->panel("LM")->windowTitle(), "Loomis Wood");
  EXPECT_EQ(b->panel("MATH")->windowTitle(), "Spectrum Calculator");
  for (const char* p : {"CONVO", "SCALING", "SETTINGS", "MATH", "Colors", "SIMWORK", "LM"})
    EXPECT_FALSE(b->panelVisible(p)) << p;
  // Each row pairs a callback name with the text and shortcut its menu item must show. An empty
  // shortcut is a check too: an action without one turns into an empty string.
  struct Item {
    const char* cb;
    const char* text;
    const char* shortcut;
  } items[] = {{"OD", "Open Data", "Ctrl+O"},
               {"FR", "Refresh", "Ctrl+R"},
               {"PG", "Print Graph", "Ctrl+P"},
               {"EX", "Exit", "Ctrl+Q"},
               {"SSA", "Auto to data", "F12"},
               {"ZIP", "Zoom IN", "F9"},
               {"ZOP", "Zoom OUT", "F8"},
               {"FV", "View Calculator", "Ctrl+V"},
               {"x_show_hide", "Hide/Show X - axis", ""}};
  for (const auto& it : items) {
    QAction* a = b->menuItem(it.cb);
    // A missing item ends the test here, because the lines below dereference the pointer.
    ASSERT_NE(a, nullptr) << it.cb;
    EXPECT_EQ(a->text(), it.text);
    EXPECT_EQ(a->shortcut().toString(), it.shortcut) << it.cb;
  }
  Store& s = b.store();
  EXPECT_EQ(s.document.maxLines, 3000000);
  // Depth 0 means no zoom has been made yet, so level 0 is the view the program starts with.
  EXPECT_EQ(s.view.zoom.depth(), 0);
  EXPECT_EQ(s.view.zoom.level(0).xlo, 0);
  EXPECT_EQ(s.view.zoom.level(0).xhi, 100);
  EXPECT_EQ(s.view.zoom.level(0).yhi, 100);
  EXPECT_EQ(s.view.look.scanColor, 0x660000);
  EXPECT_EQ(s.view.look.simColor, 0x0033FF);
  EXPECT_EQ(s.view.look.mathColor, 0xCC0099);
  EXPECT_EQ(s.view.look.fitColor, 0x339933);
  EXPECT_EQ(b.graph().axisName(true), "Frequency (MHz)");
  EXPECT_DOUBLE_EQ(ctrlStep(b->ctrl("Analy", "SHIFTER")), 0.1);
  // Automatic scaling is on: the ten controls it governs are dimmed.
  for (const char* n : {"X1", "X2", "Y1", "Y2", "incX1", "incY2", "UP", "DOWN"})
    EXPECT_FALSE(b->ctrl("SCALING", n)->isEnabled()) << n;
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "DATARING"), 0), "Open Data File");
  EXPECT_EQ(ringLabel(b->ctrl("Analy", "CATRING"), 9), "Open Catalog #9");
}

TEST(Startup, TogglesShowTheirTwoTexts) {
  Bench b;
  // The button is looked up once and its text read after each press, so the test sees the same
  // control change and not a rebuilt one.
  auto* t = qobject_cast<QAbstractButton*>(b->ctrl("Analy", "SHOWSCALING"));
  EXPECT_EQ(t->text(), "Show Scaling");
  b.drive().press("Analy", "SHOWSCALING");
  EXPECT_EQ(t->text(), "Hide Scaling");
  EXPECT_TRUE(b->panelVisible("SCALING"));
  // The panel is closed with its own button, not with the toggle that opened it. The toggle's text
  // must still return to "Show Scaling", otherwise it would offer to hide a panel that is already
  // hidden.
  b.drive().press("SCALING", "HIDESCALING");
  EXPECT_FALSE(b->panelVisible("SCALING"));
  EXPECT_EQ(t->text(), "Show Scaling");
}

TEST(Startup, QuitFromMenuAndButton) {
  for (const char* how : {"menu", "button"}) {
    // A fresh bench for each way of quitting: with a shared one, the request left by the menu
    // would let the button pass without doing anything.
    Bench b;
    // Made into a std::string because == on two const char pointers compares addresses, not text.
    if (std::string(how) == "menu") {
      b.drive().menu("EX");
    } else {
      b.drive().press("Analy", "Exit");
    }
    EXPECT_TRUE(b->quitRequested()) << how;
  }
}

TEST(Screenshot, ProgramRendersANonBlankWindow) {
  const QString png = QString::fromStdString(test::tempDir() + "/smoke.png");
  QProcess p;
  // Asserted, since exit code, standard error and picture mean something only after a finished
  // run.
  ASSERT_TRUE(test::runScreenshot(
      p, png, QString::fromStdString(test::sourceDir() + "/examples/demo.lwa")));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QImage img(png);
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(img.width(), 400);
  // Not blank: many distinct colours, and the scan's colour among them.
  std::set<QRgb> colours;
  bool scanColour = false;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // pixel() returns alpha in the top byte. The mask drops it, so an opaque 0xFF660000 compares
      // equal to 0x660000, the scan colour the start-up test expects.
      const QRgb c = img.pixel(x, y) & 0xFFFFFF;
      colours.insert(c);
      scanColour |= c == 0x660000;
    }
  // Both checks are needed: the count rules out a window of one flat colour, while the scan's
  // colour shows that the data was drawn and not just the controls around it.
  EXPECT_GT(colours.size(), 20u);
  EXPECT_TRUE(scanColour);
}

// Without a user (the screenshot) no file the program cannot show may leave it waiting in a
// message box: the message goes to standard error, the run ends with exit 1 and writes no
// picture, whatever the file is.
TEST(Screenshot, AFileThatCannotBeShownEndsTheRunWithItsMessage) {
  const std::string dir = test::tempDir();
  const std::string fifo = dir + "/unattended.fifo";
  ::unlink(fifo.c_str());
  // mkfifo fails when the name already exists, so a pipe left by an earlier run is unlinked first.
  // Nothing opens it for writing, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string utf16 = "\xff\xfe";
  // Each character is followed by a zero byte, which makes little-endian UTF-16 after the byte
  // order mark: '1' becomes 31 00. The braces matter, as std::string(c, '\0') would mean c zero
  // bytes.
  for (char c : std::string("100.0 1.0\n100.1 2.0\n")) utf16 += std::string{c, '\0'};
  // Each case gives a path and a fragment the message must contain, mostly the file's name. The
  // binary passes its length, 9, because it holds zero bytes: without it the string would end
  // after the first four. Its literal is split so that the E of ELF is not read as part of the hex
  // escape.
  const struct {
    const char* what;
    std::string path;
    const char* says;
  } cases[] = {
      {"a missing file", dir + "/no-such-file.dat", "no-such-file.dat"},
      {"a folder", dir, "folder"},
      {"an empty file", test::writeTemp("unattended_empty.dat", ""), "unattended_empty.dat"},
      {"a device", "/dev/zero", "/dev/zero"},
      {"a named pipe with no writer", fifo, "unattended.fifo"},
      {"a binary",
       test::writeTemp("unattended.dat", std::string("\x7f"
                                                     "ELF\0\0\x01\x02\xff",
                                                     9)),
       "unattended.dat"},
      {"UTF-16 text", test::writeTemp("unattended16.dat", utf16), "unattended16.dat"},
  };
  for (const auto& c : cases) {
    const QString png = QString::fromStdString(dir + "/unattended.png");
    // All cases write to the same picture name, so a leftover would be blamed on the wrong case.
    QFile::remove(png);
    QProcess p;
    // A hang ends the whole test, while the expectations below let the remaining cases run.
    ASSERT_TRUE(test::runScreenshot(p, png, QString::fromStdString(c.path))) << c.what << ": hung";
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 1) << c.what << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
    EXPECT_FALSE(QFile::exists(png)) << c.what;
  }
  ::unlink(fifo.c_str());
}

}  // namespace
}  // namespace mw
