// The status bar under the graph: where the pointer is (MHz and y), how many scan points and
// catalog lines the view holds, and notices that must not go unseen (a file cut at the line
// limit). Each part is a label with an objectName, so tests and scripts can read it.
#pragma once

#include <QString>
#include <string>

class QFontMetrics;
class QLabel;
class QProgressBar;
class QStatusBar;

namespace mw {

// text broken into lines of at most width pixels of fm: at blanks, and inside a word (a
// path) only where the word alone is wider than the width.
QString wrapText(const QString& text, const QFontMetrics& fm, int width);

class StatusLine {
 public:
  explicit StatusLine(QStatusBar* bar);

  // x in MHz, y in the data's units.
  void showPointer(double x, double y);
  void clearPointer();
  void showNotice(const QString& text);
  void clearNotice();
  // Points and catalog lines in view.
  void showCounts(const QString& text);

  // A long job's progress in the bar ("Simulation 40%"), until clearProgress.
  void showProgress(const QString& what, int percent);
  void clearProgress();
  // -1 when no progress is shown.
  int progressShown() const;
  // Lays out and paints the bar at once, for a job that keeps the event loop waiting (a long
  // read): no other event is handled, so no command can run in the middle of it.
  void paintNow();

  QString pointerText() const;
  QString countsText() const;
  QString noticeText() const;
  // The notice as the bar shows it: broken into lines at the width it has.
  QString noticeShown() const;

 private:
  QLabel* notice_;
  QLabel* pointer_;
  QLabel* counts_;
  QProgressBar* progress_;
  QStatusBar* bar_;
};

}  // namespace mw
