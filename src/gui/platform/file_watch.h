// Watches one file on disk and reports, once things have settled, that it changed. A
// spectrometer appends a scan in several writes, and an editor saves by writing a new file and
// renaming it over the old one (the old file, and with it the watch, is gone): changes are
// gathered for a short quiet time, and a replaced file is watched again under its path.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace mw {

class FileWatch : public QObject {
  Q_OBJECT

 public:
  // quietMs: how long the file must be left alone before `changed` is emitted.
  explicit FileWatch(int quietMs = 300, QObject* parent = nullptr);

  // Starts watching path (an empty path stops watching).
  void watch(const QString& path);
  void stop();
  const QString& path() const { return path_; }
  bool watching() const { return !path_.isEmpty(); }

 signals:
  // The watched file was written, or replaced, and has been quiet for the quiet time. Not
  // emitted while the path names no file (deleted and not yet written again).
  void changed();

 private:
  void onFileEvent();
  void onDirectoryEvent();
  void settle();
  void rearm();

  QFileSystemWatcher watcher_;
  QTimer quiet_;
  QString path_;
};

}  // namespace mw
