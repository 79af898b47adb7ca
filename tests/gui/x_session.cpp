/*
 * Runs a test's body on a private X display. runUnderX starts the server, reads the display number
 * from its output, hands that to the window manager through the environment, and then starts this
 * same executable with a filter for one test. The marker variable set for that child is what
 * underX() looks for, so a test can tell which side it is on and does not start another child.
 * xdotool() is for the child's side, where the display is already in the environment.
 */
#include "x_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <memory>

namespace mw::test {
namespace {

const char* const kUnderX = "MW_TEST_UNDER_X";

// A process that is ended when it goes out of scope.
struct Owned {
  std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
  // Asks politely first and waits up to 3 s, then kills and waits again, so early returns in
  // runUnderX leave no server behind.
  ~Owned() {
    if (p->state() == QProcess::NotRunning) return;
    p->terminate();
    if (!p->waitForFinished(3000)) {
      p->kill();
      p->waitForFinished(3000);
    }
  }
};

}  // namespace

bool underX() { return qEnvironmentVariableIsSet(kUnderX); }

XRun runUnderX(const QString& testName, QSize screen) {
  XRun r;
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  const QString openbox = QStandardPaths::findExecutable("openbox");
  const QString xdo = QStandardPaths::findExecutable("xdotool");
  // xdotool is not used in this function, but the child runs it by name, so its absence is found
  // before anything starts.
  if (xvfb.isEmpty() || openbox.isEmpty() || xdo.isEmpty()) {
    r.skipped = true;
    r.reason = "needs Xvfb, openbox and xdotool (scripts/install-deps.sh installs them)";
    return r;
  }
  // The server picks a free display and writes its number to the given descriptor (stdout).
  Owned server;
  server.p->start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                         QString("%1x%2x24").arg(screen.width()).arg(screen.height())});
  QByteArray number;
  QElapsedTimer t;
  t.start();
  // The number may arrive in pieces, so only the newline shows it is complete: "99\n" becomes
  // ":99". The loop also ends after 10 s or when the server exits.
  while (!number.contains('\n') && t.elapsed() < 10000 &&
         server.p->state() != QProcess::NotRunning) {
    server.p->waitForReadyRead(200);
    number += server.p->readAllStandardOutput();
  }
  if (!number.contains('\n')) {
    r.skipped = true;
    r.reason = "Xvfb did not start: " + server.p->readAllStandardError().toStdString();
    return r;
  }
  const QString display = ":" + QString::fromLatin1(number.trimmed());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.remove("WAYLAND_DISPLAY");
  env.remove("XAUTHORITY");
  // Declared after the server and so destroyed before it: the window manager ends while its
  // display still exists.
  Owned wm;
  wm.p->setProcessEnvironment(env);
  wm.p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  wm.p->start(openbox, {});
  if (!wm.p->waitForStarted(5000)) {
    r.skipped = true;
    r.reason = "openbox did not start";
    return r;
  }
  // Openbox takes the screen within a moment; the child also waits for its window to be active.
  QThread::msleep(700);

  // Added after Openbox has started, so these two settings reach only the child.
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert(kUnderX, "1");
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + testName});
  // A child killed after 120 s counts as crashed, so its exit code is reported as -1.
  if (!child.waitForFinished(120000)) {
    child.kill();
    child.waitForFinished(3000);
  }
  r.output = child.readAll().toStdString();
  r.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
  return r;
}

bool xdotool(const QStringList& args) {
  QProcess p;
  p.start("xdotool", args);
  if (!p.waitForStarted(5000)) return false;
  // Keep the GUI answering while the tool's events arrive.
  QElapsedTimer t;
  t.start();
  while (p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(10);
  }
  // The tool may exit before its last events reach this program, so events are handled for at
  // least another 100 ms.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace mw::test
