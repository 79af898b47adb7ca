// Tests whose point is the keyboard focus or where a window manager puts windows run under a
// real X server with a window manager: the offscreen platform has neither. The test starts
// Xvfb and Openbox itself and runs its own body again in a child process on that display.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <string>

namespace mw::test {

// True in the child process, which runs on the X server the parent started.
bool underX();

// What the parent learnt from running the child: skipped (with the reason), or its exit code
// and output.
struct XRun {
  bool skipped = false;
  std::string reason;  // why it was skipped
  int exitCode = -1;
  std::string output;  // the child's stdout and stderr
};

// Starts Xvfb with one screen of the given size and Openbox on it, then runs this test program
// with --gtest_filter=testName there (QT_QPA_PLATFORM=xcb). Skipped when Xvfb, Openbox or
// xdotool is missing or the server does not come up.
XRun runUnderX(const QString& testName, QSize screen = QSize(1280, 1024));

// In the child: runs xdotool with args on this display while the GUI keeps handling events;
// true when it exited with 0.
bool xdotool(const QStringList& args);

}  // namespace mw::test
