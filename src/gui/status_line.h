// The status bar under the graph: where the pointer is (MHz and y), how many scan points and
// catalog lines the view holds, and notices that must not go unseen (a file cut at the line
// limit). Each part is a label with an objectName, so tests and scripts can read it.
#pragma once

#include <QString>
#include <string>

class QLabel;
class QStatusBar;

namespace mw {

class Workbench;

class StatusLine {
 public:
  explicit StatusLine(QStatusBar* bar);

  // x in MHz, y in the data's units.
  void showPointer(double x, double y);
  void clearPointer();
  void showNotice(const QString& text);
  void clearNotice();

  QString pointerText() const;
  QString countsText() const;
  QString noticeText() const;

 private:
  friend void showViewCounts(Workbench& wb);
  QLabel* notice_;
  QLabel* pointer_;
  QLabel* counts_;
};

// The notice for a data file or catalog of which only the first maxLines lines were read.
void showLineLimitNotice(Workbench& wb, const std::string& path, int maxLines);

// Points of the loaded scan inside the current x range and catalog lines in view per open
// slot, after any redraw.
void showViewCounts(Workbench& wb);

}  // namespace mw
