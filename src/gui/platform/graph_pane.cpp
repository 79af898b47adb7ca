#include "gui/platform/graph_pane.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace mw {
namespace {

// The pane's height against the main plot area's.
constexpr double kPaneStretch = 0.35;

// The row of the plot's layout that holds `element`; -1 when none does.
int rowOf(QCPLayoutGrid* grid, QCPLayoutElement* element) {
  for (int r = 0; r < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c)
      if (grid->element(r, c) == element) return r;
  return -1;
}

}  // namespace

GraphPane::GraphPane(QCustomPlot* plot, QCPAxisRect* main)
    : plot_(plot),
      main_(main),
      rect_(new QCPAxisRect(plot)),
      margins_(new QCPMarginGroup(plot)),
      zero_(new QCPItemStraightLine(plot)) {
  rect_->setBackground(Qt::white);
  rect_->axis(QCPAxis::atLeft)->setLabel("Residual");
  for (QCPAxis* axis : {xAxis(), yAxis()}) {
    axis->grid()->setVisible(false);
    axis->grid()->setPen(QPen(QColor(160, 160, 160), 0));
  }
  // The left and right margins follow the wider of the two, so the x axes line up.
  main_->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
  rect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
  // The main plot area's x range is the pane's, whatever changed it.
  QObject::connect(main_->axis(QCPAxis::atBottom),
                   qOverload<const QCPRange&>(&QCPAxis::rangeChanged), rect_,
                   [this](const QCPRange& r) {
                     xAxis()->setRange(r);
                     fitY();
                   });
  xAxis()->setRange(main_->axis(QCPAxis::atBottom)->range());
  zero_->point1->setAxes(xAxis(), yAxis());
  zero_->point2->setAxes(xAxis(), yAxis());
  zero_->point1->setCoords(0.0, 0.0);
  zero_->point2->setCoords(1.0, 0.0);
  zero_->setClipAxisRect(rect_);
  zero_->setPen(QPen(QColor(120, 120, 120), 0, Qt::DotLine));
  // Made by the plot, it is not in its layout until shown.
  rect_->setVisible(false);
  zero_->setVisible(false);
}

GraphPane::~GraphPane() {
  // The layout deletes what it holds; a hidden pane is given back to it for that.
  if (!shown_) setShown(true);
}

QCPAxis* GraphPane::xAxis() const { return rect_->axis(QCPAxis::atBottom); }
QCPAxis* GraphPane::yAxis() const { return rect_->axis(QCPAxis::atLeft); }

void GraphPane::setShown(bool shown) {
  if (shown == shown_) return;
  QCPLayoutGrid* grid = plot_->plotLayout();
  if (shown) {
    const int row = rowOf(grid, main_) + 1;
    grid->insertRow(row);
    grid->addElement(row, 0, rect_);
    grid->setRowStretchFactor(row, kPaneStretch);
  } else {
    grid->take(rect_);
    grid->simplify();
  }
  shown_ = shown;
  rect_->setVisible(shown);
  zero_->setVisible(shown);
  if (shown) fitY();
}

void GraphPane::fitY() {
  double largest = 0.0;
  for (int i = 0; i < plot_->graphCount(); ++i) {
    QCPGraph* g = plot_->graph(i);
    if (g->keyAxis() != xAxis() || !g->visible()) continue;
    bool found = false;
    const QCPRange r = g->getValueRange(found, QCP::sdBoth, xAxis()->range());
    if (found) largest = std::max({largest, std::abs(r.lower), std::abs(r.upper)});
  }
  const double half = largest > 0.0 && std::isfinite(largest) ? 1.1 * largest : 1.0;
  yAxis()->setRange(-half, half);
}

}  // namespace mw
