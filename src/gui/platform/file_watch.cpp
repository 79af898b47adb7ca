#include "gui/platform/file_watch.h"

#include <QFileInfo>

namespace mw {

FileWatch::FileWatch(int quietMs, QObject* parent) : QObject(parent) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(quietMs);
  connect(&quiet_, &QTimer::timeout, this, [this] {
    if (path_.isEmpty() || !QFileInfo(path_).isFile()) return;  // wait for it to come back
    rearm();
    emit changed();
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { onFileEvent(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { onDirectoryEvent(); });
}

void FileWatch::watch(const QString& path) {
  stop();
  if (path.isEmpty()) return;
  path_ = QFileInfo(path).absoluteFilePath();
  rearm();
}

void FileWatch::stop() {
  quiet_.stop();
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  path_.clear();
}

void FileWatch::rearm() {
  // The folder is watched too: a file deleted and written anew is seen there.
  const QString dir = QFileInfo(path_).absolutePath();
  if (!watcher_.directories().contains(dir)) watcher_.addPath(dir);
  if (!watcher_.files().contains(path_) && QFileInfo(path_).isFile()) watcher_.addPath(path_);
}

void FileWatch::onFileEvent() {
  // A file that was replaced or removed has left the watcher; put its path back if a file
  // stands there again, otherwise the folder's event will.
  rearm();
  settle();
}

void FileWatch::onDirectoryEvent() {
  if (path_.isEmpty() || watcher_.files().contains(path_)) return;  // the file's own events
  if (!QFileInfo(path_).isFile()) return;
  rearm();
  settle();
}

void FileWatch::settle() {
  if (!path_.isEmpty()) quiet_.start();
}

}  // namespace mw
