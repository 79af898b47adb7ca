// Help > "Mouse and Keys" and "About", and the program's --help and --version, which print
// and end without a window (here: without a display to open one on).
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QProcess>

#include "core/version.h"
#include "gui/gui_support.h"
#include "test_support.h"

namespace mw {
namespace {

using test::Bench;

// Opens the box through its menu code and reads the text that the bench's dialogs recorded. The
// size check is an ASSERT because messages[0] is read right after it.
TEST(Help, MouseAndKeysListsTheGesturesAndTheMenuShortcuts) {
  Bench b;
  b.drive().menu("HMK");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  EXPECT_EQ(b.dialogs->messages[0].title, "Mouse and Keys");
  const QString& t = b.dialogs->messages[0].text;
  // Builds one whole table row, spacer cell included, so a gesture listed beside another gesture's
  // description does not match. The markup must agree with the help text character for character.
  auto row = [](const char* keys, const char* does) {
    return QString("<tr><td>%1</td><td width=\"16\"></td><td>%2</td></tr>").arg(keys, does);
  };
  // Each row is searched for on its own: the order of the rows and any further ones are left open.
  for (const QString& s : {row("Wheel", "zooms the frequency axis about the pointer"),
                           row("Shift+wheel", "zooms the y axis about the pointer"),
                           row("Middle-drag or Ctrl+left-drag", "pans the view"),
                           row("Shift+left-drag", "draws a rectangle and zooms to it"),
                           row("Left / Right arrow", "scrolls by a tenth of the view"),
                           row("Right click", "zooms in to the rectangle between the cursors"),
                           row("i", "zooms in to the cursors"), row("o", "zooms out one level"),
                           row("Left click on a cell",
                               "names its frequencies and centres the graph on it, a row wide"),
                           row("Ctrl+O", "Open Data"), row("F12", "Auto to data"),
                           row("F1", "Mouse and Keys"), row("Ctrl+Shift+C", "Copy Graph")})
    EXPECT_TRUE(t.contains(s)) << s.toStdString();
}

TEST(Help, AboutNamesTheVersions) {
  Bench b;
  b.drive().menu("HA");
  ASSERT_EQ(b.dialogs->messages.size(), 1u);
  const QString& t = b.dialogs->messages[0].text;
  // The newline after the version makes the whole first line count: a version 1.2 would not match
  // a first line ending in 1.20.
  EXPECT_TRUE(t.startsWith(QString("mwbench %1\n").arg(QString::fromStdString(programVersion()))));
  // qVersion() gives the Qt library loaded at run time, while the QCustomPlot macro below is fixed
  // when the test is compiled.
  EXPECT_TRUE(t.contains(QString("Qt %1").arg(qVersion())));
  EXPECT_TRUE(t.contains("QCustomPlot " QCUSTOMPLOT_VERSION_STR));
  const std::string fftw = fftwVersion(), gsl = gslVersion();
  // The string has to begin with the number itself, without a library name, since the next line
  // puts "FFTW " before it.
  EXPECT_TRUE(fftw.starts_with("3.")) << fftw;
  EXPECT_TRUE(t.contains(QString::fromStdString("FFTW " + fftw)));
  EXPECT_TRUE(t.contains(QString::fromStdString("GSL " + gsl)));
}

TEST(ProgramOptions, HelpAndVersionPrintAndEndWithoutAWindow) {
  // out is the beginning of the standard output, err a piece found anywhere in the error output.
  struct Case {
    QStringList args;
    int exitCode;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "Usage: mwbench [FILE]", ""},
      {{"--version"}, 0, "mwbench ", ""},
      {{"demo.lwa", "--help"}, 0, "Usage: mwbench", ""},
      {{"--frobnicate"}, 2, "", "unknown option --frobnicate"},
      {{"--screenshot"}, 2, "", "--screenshot needs"},
  };
  for (const Case& c : cases) {
    QProcess p;
    // A copy: the variables are removed for the child process only, and it must be set before
    // start().
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display: a program that tried to open its window would fail instead.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(test::exePath()), c.args);
    // False on a failed start as well as after 30 s; the exit code and output would then mean
    // nothing, so the test ends here.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = p.readAllStandardOutput(), err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    // With no output expected, stdout must be empty, because startsWith("") would accept anything.
    if (*c.out) {
      EXPECT_TRUE(out.startsWith(c.out)) << out.toStdString();
    } else {
      EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
    EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
  }
  // Run once more in the test's own environment, now comparing the complete output, less the line
  // end, where the table checks only its beginning.
  QProcess p;
  p.start(QString::fromStdString(test::exePath()), {"--version"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.readAllStandardOutput().trimmed().toStdString(), "mwbench " + programVersion());
}

}  // namespace
}  // namespace mw
