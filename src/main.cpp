// mwbench: the workbench window. `mwbench [FILE]` opens a data file at start;
// `mwbench --screenshot PNG [FILE]` renders the main window to a PNG and exits (offscreen
// when there is no display).
#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gui/commands/commands.h"
#include "gui/platform/qt_dialogs.h"
#include "gui/workbench.h"

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (argv[i][0] != '-') {
      file = argv[i];
    }
  }
  const bool haveDisplay =
      std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
  if (!haveDisplay) {
    if (!screenshot) {
      std::fprintf(stderr,
                   "mwbench: no display to open the window on (set DISPLAY, or use "
                   "--screenshot FILE to render offscreen)\n");
      return -1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("mwbench");
  int rc = 0;
  {
    mw::Workbench wb(std::make_unique<mw::QtDialogs>());
    // Recent files, last folders and the window layout of earlier runs; a screenshot renders
    // the defaults and leaves them alone.
    if (!screenshot) wb.useSettings(std::make_unique<QSettings>("mwbench", "mwbench"));
    if (file) mw::openDataPath(wb, QFileInfo(QString::fromLocal8Bit(file)).absoluteFilePath());
    if (screenshot) {
      if (!wb.screenshot(QString::fromLocal8Bit(screenshot))) {
        std::fprintf(stderr, "mwbench: cannot write %s\n", screenshot);
        rc = 1;
      }
    } else {
      wb.show();
      QApplication::exec();
    }
    wb.shutdown();
  }
  return rc;
}
