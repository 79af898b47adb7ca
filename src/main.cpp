// mwbench: the workbench window. `mwbench [FILE]` opens a data file or a workspace at start;
// `mwbench --screenshot PNG [FILE]` renders the main window to a PNG and exits (offscreen
// when there is no display); --help and --version print and exit without a window.
#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "core/text/output_file.h"
#include "core/version.h"
#include "core/workspace/workspace.h"
#include "gui/assembly.h"
#include "gui/file_session.h"
#include "gui/platform/qt_dialogs.h"
#include "gui/platform/unattended_dialogs.h"
#include "gui/workbench.h"
#include "gui/workspace_session.h"

namespace {

const char* const kUsage =
    "Usage: mwbench [FILE]\n"
    "       mwbench --screenshot PNG [FILE]\n"
    "       mwbench --help | --version\n"
    "\n"
    "A workbench for laboratory microwave absorption spectra: opens the window, with FILE\n"
    "(a data file: two-column, .lwa, .bwo, .hp or .xsc) loaded when one is given; a\n"
    "workspace (.mwb) brings back its data file, catalogs, settings and view.\n"
    "\n"
    "  --screenshot PNG  render the main window (with FILE loaded) to PNG and exit;\n"
    "                    works without a display\n"
    "  --help            print this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Help > Mouse and Keys in the window lists what the mouse and keys do on the graph.\n"
    "mwbench-cli reads, converts and simulates the same files without a window.\n";

// Qt's own options that take a value (`-platform offscreen`): the value is no file.
bool isQtOptionWithValue(const char* arg) {
  static const char* const kWithValue[] = {"-platform",        "-platformpluginpath",
                                           "-platformtheme",   "-plugin",
                                           "-qmljsdebugger",   "-style",
                                           "-stylesheet",      "-session",
                                           "-display",         "-geometry",
                                           "-title",           "-name",
                                           "-qwindowgeometry", "-qwindowtitle",
                                           "-qwindowicon"};
  for (const char* o : kWithValue)
    if (std::strcmp(arg, o) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  const char* file = nullptr;
  std::vector<const char*> notOpened;  // files beyond the first: the window shows one
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("mwbench %s\n", mw::programVersion().c_str());
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--screenshot") == 0) {
      std::fputs("mwbench: --screenshot needs the name of the PNG file to write\n", stderr);
      return 2;
    } else if (std::strncmp(argv[i], "--", 2) == 0) {
      // Single-dash options are Qt's own (-platform, -style) and go to QApplication.
      std::fprintf(stderr, "mwbench: unknown option %s (mwbench --help lists the options)\n",
                   argv[i]);
      return 2;
    } else if (isQtOptionWithValue(argv[i])) {
      ++i;  // Qt reads the option and its value
    } else if (argv[i][0] != '-') {
      if (file)
        notOpened.push_back(argv[i]);
      else
        file = argv[i];
    }
  }
  // Said rather than dropped: the window holds one data file or workspace at a time.
  for (const char* extra : notOpened)
    std::fprintf(stderr, "mwbench: %s: not opened: the window opens one file at a time (%s)\n",
                 extra, file);
  // The picture must not be written over what it shows: the file, or with a workspace the
  // workspace and every file it names. Refused before anything is read (exit 2, as for
  // options that make no sense).
  if (screenshot && file) {
    std::vector<mw::InputFile> inputs{{file, {}}};
    if (mw::isWorkspacePath(QString::fromLocal8Bit(file)))
      if (mw::Result<mw::WorkspaceRead> w = mw::readWorkspace(file); w)
        for (mw::InputFile& f : mw::filesNamed(w->workspace, file)) inputs.push_back(std::move(f));
    if (mw::Result<void> r = mw::refuseOutputOverInput(screenshot, std::span(inputs)); !r) {
      std::fprintf(stderr, "mwbench: --screenshot %s\n", r.error().text().c_str());
      return 2;
    }
  }
  // A file-size limit (ulimit -f) makes a write fail with "File too large", said and rolled
  // back, instead of a signal that ends the program.
  std::signal(SIGXFSZ, SIG_IGN);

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

  // The data file is read on other threads while Qt starts and the window is built. A
  // workspace names its own files, read when it is opened.
  const QString dataPath =
      file ? QFileInfo(QString::fromLocal8Bit(file)).absoluteFilePath() : QString();
  const bool workspace = file && mw::isWorkspacePath(dataPath);
  std::unique_ptr<mw::ScanPreload> preload =
      file && !workspace ? mw::ScanPreload::start(dataPath.toStdString(), mw::kDefaultMaxLines)
                         : nullptr;

  QApplication app(argc, argv);
  QApplication::setApplicationName("mwbench");
  int rc = 0;
  {
    // A screenshot runs without a user: a message goes to standard error instead of a dialog
    // that nobody would close.
    std::unique_ptr<mw::Dialogs> dialogs;
    if (screenshot)
      dialogs = std::make_unique<mw::UnattendedDialogs>();
    else
      dialogs = std::make_unique<mw::QtDialogs>();
    std::unique_ptr<mw::Workbench> bench = mw::assembleWorkbench(std::move(dialogs));
    mw::Workbench& wb = *bench;
    // Recent files, last folders and the window layout of earlier runs; a screenshot renders
    // the defaults and leaves them alone.
    if (!screenshot) wb.useSettings(std::make_unique<QSettings>("mwbench", "mwbench"));
    if (file && !workspace) wb.setScanPreload(std::move(preload));
    if (screenshot) {
      // Without a user, a file that cannot be shown ends the run (its message is on stderr).
      if (file && !mw::openStartFile(wb, dataPath)) rc = 1;
      if (rc != 0) {
        // Nothing to show: no picture is written.
      } else if (mw::Result<mw::Written> shot = wb.screenshot(QString::fromLocal8Bit(screenshot));
                 !shot) {
        std::fprintf(stderr, "mwbench: %s\n", shot.error().text().c_str());
        rc = 1;
      }
    } else {
      if (file)
        mw::showAndOpenStartFile(wb, dataPath);
      else
        wb.show();
      QApplication::exec();
    }
    wb.shutdown();
  }
  return rc;
}
