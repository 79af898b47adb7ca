/*
 * Draws a list of points on a graph as two line-less plots and turns mouse and key events over the
 * graph into signals. The event filter looks for markers in pixels, changes the selection or the
 * drag, and draw() copies that state into the plots. Additions and removals are only signalled:
 * the list changes when the caller answers with setMarkers(). A drag is the exception, as it
 * writes the moved point into the list at once and signals a single time, on release. Markers are
 * known by their index in the list, so an index means something only until the list is next
 * replaced.
 */
#include "gui/platform/guess_markers.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>

#include "gui/platform/graph.h"

namespace mw {

namespace {

QCPGraph* markerGraph(Graph& graph, const QColor& color, double size) {
  QCPGraph* g = graph.addGraph();
  g->setLineStyle(QCPGraph::lsNone);
  g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, color, size));
  g->setPen(QPen(color, 2));
  g->removeFromLegend();
  return g;
}

}  // namespace

// The graph is the QObject parent and so deletes the markers with itself. dots_ is made before
// chosen_, and plots on the same layer are drawn in the order they were added, so the larger
// orange triangle covers the ordinary one.
GuessMarkers::GuessMarkers(Graph& graph)
    : QObject(&graph),
      graph_(graph),
      dots_(markerGraph(graph, QColor(0, 140, 160), 11)),
      chosen_(markerGraph(graph, QColor(230, 120, 0), 15)) {
  graph.installEventFilter(this);
}

void GuessMarkers::setMarkers(const std::vector<QPointF>& at) {
  at_ = at;
  // The selection is an index, not a point: with marker 3 selected, a new list of two entries
  // clears it, while a list of four keeps index 3 whatever point now stands there.
  if (selected_ >= static_cast<int>(at_.size())) selected_ = -1;
  if (dragging_ >= static_cast<int>(at_.size())) dragging_ = -1;
  draw();
}

QPointF GuessMarkers::pixelOf(int k) const {
  const QPointF& p = at_[static_cast<std::size_t>(k)];
  return {graph_.xAxis->coordToPixel(p.x()), graph_.yAxis->coordToPixel(p.y())};
}

// Distances are taken in pixels, so the reach is the same at every zoom. The limit shrinks with
// each hit: markers 5 and then 3 pixels away lower it from 8 to 5 to 3, and the second wins. At
// equal distances the later marker is taken.
int GuessMarkers::markerAt(const QPointF& pixel) const {
  int best = -1;
  double nearest = kReach;
  for (int k = 0; k < static_cast<int>(at_.size()); ++k) {
    const QPointF p = pixelOf(k);
    const double d = std::hypot(p.x() - pixel.x(), p.y() - pixel.y());
    if (d <= nearest) {
      nearest = d;
      best = k;
    }
  }
  return best;
}

void GuessMarkers::draw() {
  QVector<double> x, y;
  for (const QPointF& p : at_) {
    x.push_back(p.x());
    y.push_back(p.y());
  }
  dots_->setData(x, y, true);
  if (selected_ >= 0) {
    const QPointF& p = at_[static_cast<std::size_t>(selected_)];
    chosen_->setData(QVector<double>{p.x()}, QVector<double>{p.y()}, true);
  } else {
    chosen_->data()->clear();
  }
  graph_.requestReplot();
}

// Returning true keeps the event from the graph; returning false lets the graph handle it as
// usual.
bool GuessMarkers::eventFilter(QObject* watched, QEvent* event) {
  // Only the pointer and key events are the markers' business. The graph is asked nothing
  // before that is known: it sends child events while it is being destroyed, when it is no
  // longer a Graph.
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
      break;
    default:
      return false;
  }
  if (watched != &graph_ || !graph_.hot()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton || e->modifiers() != Qt::NoModifier) return false;
      // A marker on the plot area's edge (the tallest line at the top) is taken hold of too.
      const int reach = static_cast<int>(kReach);
      const QRect plot = graph_.axisRect()->rect();
      if (!plot.adjusted(-reach, -reach, reach, reach).contains(e->pos())) return false;
      const int k = markerAt(e->position());
      if (k >= 0) {
        // A press both selects and starts a drag. moved_ tells them apart on release: without a
        // move in between, no guessMoved is sent.
        selected_ = dragging_ = k;
        moved_ = false;
        graph_.setFocus(Qt::MouseFocusReason);  // for Delete
        draw();
        return true;
      }
      if (selected_ >= 0) {
        selected_ = -1;
        draw();
      }
      // Adding uses the plot area itself, without the margin allowed above for taking hold of a
      // marker.
      if (!addMode_ || !plot.contains(e->pos())) return false;
      emit guessAdded(graph_.xAxis->pixelToCoord(e->position().x()),
                      graph_.yAxis->pixelToCoord(e->position().y()));
      return true;
    }
    case QEvent::MouseMove: {
      if (dragging_ < 0) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      at_[static_cast<std::size_t>(dragging_)] = {graph_.xAxis->pixelToCoord(e->position().x()),
                                                  graph_.yAxis->pixelToCoord(e->position().y())};
      moved_ = true;
      draw();
      return false;  // the pointer readout still follows
    }
    case QEvent::MouseButtonRelease: {
      if (dragging_ < 0) return false;
      const int k = dragging_;
      // The drag ends before the signal, so a slot that calls setMarkers() finds no drag under
      // way.
      dragging_ = -1;
      if (moved_) {
        const QPointF& p = at_[static_cast<std::size_t>(k)];
        emit guessMoved(k, p.x(), p.y());
      }
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      // The second press of a quick double click on a marker, or of two lines added in a row,
      // is no zoom out.
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      return addMode_ || markerAt(e->position()) >= 0;
    }
    case QEvent::KeyPress: {
      auto* e = static_cast<QKeyEvent*>(event);
      if (selected_ < 0 || (e->key() != Qt::Key_Delete && e->key() != Qt::Key_Backspace))
        return false;
      const int k = selected_;
      // Cleared first, so that a redraw started by the slot does not highlight the marker that
      // takes over this index.
      selected_ = -1;
      emit guessRemoved(k);
      return true;
    }
    case QEvent::ContextMenu: {
      auto* e = static_cast<QContextMenuEvent*>(event);
      if (e->reason() != QContextMenuEvent::Mouse || !(e->modifiers() & Qt::ControlModifier))
        return false;
      const int k = markerAt(e->pos());
      if (k < 0) return false;
      auto* menu = new QMenu(&graph_);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      QAction* remove = menu->addAction("Remove guess");
      // popup() returns at once, so the list may be replaced while the menu is open. The index is
      // checked again here: with k = 2 and a list that has shrunk to two markers, nothing is sent.
      connect(remove, &QAction::triggered, this, [this, k] {
        if (k < static_cast<int>(at_.size())) emit guessRemoved(k);
      });
      menu->popup(e->globalPos());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace mw
