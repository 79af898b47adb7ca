// The pane under the main graph's plot area, in the same QCustomPlot: an axis rect of its own
// with the main x range (kept in step on every zoom and scroll), its left and right margins
// lined up with the main plot area's so a frequency lies at the same pixel in both, a zero line,
// and a y range fitted to what it shows in view. Shown, it is a row of the plot's layout and
// so part of every drawing of the graph (screen, figures, printing); hidden, it takes no room.
#pragma once

class QCustomPlot;
class QCPAxis;
class QCPAxisRect;
class QCPItemStraightLine;
class QCPMarginGroup;

namespace mw {

class GraphPane {
 public:
  // Under `main`, which must be in the plot's layout; hidden at first.
  GraphPane(QCustomPlot* plot, QCPAxisRect* main);
  ~GraphPane();
  GraphPane(const GraphPane&) = delete;
  GraphPane& operator=(const GraphPane&) = delete;

  void setShown(bool shown);
  bool shown() const { return shown_; }
  QCPAxisRect* rect() const { return rect_; }
  QCPAxis* xAxis() const;
  QCPAxis* yAxis() const;
  // The y range: symmetric about zero, 10 % beyond the largest |value| of the pane's visible
  // graphs within the x range (-1 .. 1 when they show nothing there).
  void fitY();

 private:
  QCustomPlot* plot_;
  QCPAxisRect* main_;
  QCPAxisRect* rect_;
  QCPMarginGroup* margins_;
  QCPItemStraightLine* zero_;
  bool shown_ = false;
};

}  // namespace mw
