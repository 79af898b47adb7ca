// The start values of a line fit as markers on the main graph, and the gestures that steer
// them: a left drag on a marker moves it (its x is the line's centre in MHz, its y its height),
// a click selects it and Delete or Backspace removes the one selected (so does "Remove guess"
// from Ctrl+right click on a marker), and while the add mode is on a left click elsewhere in the
// plot area adds one there. Everything else reaches the graph as before: plain clicks move the
// cursors, a double click zooms out. The markers are the graph's own drawing, kept out of its
// legend; what they stand for belongs to the caller, who hears of each gesture by a signal
// and draws the markers again.
#pragma once

#include <QObject>
#include <QPointF>
#include <vector>

class QCPGraph;

namespace mw {

class Graph;

class GuessMarkers : public QObject {
  Q_OBJECT

 public:
  // Pixels from a marker within which a press takes hold of it.
  static constexpr double kReach = 8.0;

  explicit GuessMarkers(Graph& graph);

  // The markers at these points (x MHz, y in the graph's units); none for an empty list. The
  // selection is kept while it still names a marker.
  void setMarkers(const std::vector<QPointF>& at);
  const std::vector<QPointF>& markers() const { return at_; }
  // While on, a left click off the markers adds one instead of moving a cursor.
  void setAddMode(bool on) { addMode_ = on; }
  bool addMode() const { return addMode_; }
  int selected() const { return selected_; }
  // Where marker k is drawn, in the graph's pixels.
  QPointF pixelOf(int k) const;

 signals:
  void guessMoved(int index, double x, double y);
  void guessAdded(double x, double y);
  void guessRemoved(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The marker within kReach of the pixel, nearest first; -1 for none.
  int markerAt(const QPointF& pixel) const;
  void draw();

  Graph& graph_;
  QCPGraph* dots_;    // every marker
  QCPGraph* chosen_;  // the selected one, drawn over it
  std::vector<QPointF> at_;
  int selected_ = -1;
  int dragging_ = -1;
  bool moved_ = false;
  bool addMode_ = false;
};

}  // namespace mw
