#include "gui/platform/graph.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QRubberBand>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/spectrum/line_envelope.h"
#include "core/text/memory.h"
#include "gui/platform/envelope_trace.h"
#include "gui/platform/graph_pane.h"

namespace mw {
namespace {

QColor rgb(int c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// One notch of the wheel (120 eighths of a degree) shows this share of the range.
constexpr double kWheelNotchFactor = 0.8;
// A rubber band narrower or lower than this (pixels) is taken for a slip of the hand.
constexpr int kSmallestBand = 4;

// Tick labels with the digits the range needs: a narrow range far from zero (240000.0 to
// 240000.4 MHz) would otherwise label every tick "240000". The ticker's step is about a fifth
// of the range; 'g' drops the zeros it does not need.
void fitTickPrecision(QCPAxis* axis, const QCPRange& r) {
  const double span = std::abs(r.upper - r.lower);
  const double largest = std::max(std::abs(r.lower), std::abs(r.upper));
  int precision = 6;
  if (span > 0.0 && std::isfinite(span) && largest > 0.0 && std::isfinite(largest)) {
    const int whole = static_cast<int>(std::floor(std::log10(largest))) + 1;
    const int step = static_cast<int>(std::floor(std::log10(span / 5.0)));
    precision = std::clamp(whole - step + 1, 6, 15);
  }
  if (axis->numberPrecision() != precision) axis->setNumberPrecision(precision);
}

}  // namespace

Graph::Graph(QWidget* parent) : QCustomPlot(parent) {
  setInteractions(QCP::Interactions());  // zooming is ours: the zoom history owns the ranges
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);  // the pointer's position is shown as it moves
  setNoAntialiasingOnDrag(true);
  setPlottingHint(QCP::phCacheLabels, true);
  xAxis->setLabel(xName_);
  xAxis->grid()->setVisible(false);
  yAxis->grid()->setVisible(false);
  // QCustomPlot's pale dotted grid is hardly seen on the white plot area: solid mid grey.
  for (QCPAxis* axis : {xAxis, yAxis}) axis->grid()->setPen(QPen(QColor(160, 160, 160), 0));
  for (QCPAxis* axis : {xAxis, yAxis})
    connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [axis](const QCPRange& r) { fitTickPrecision(axis, r); });
  xAxis->setRange(0, 100);
  yAxis->setRange(0, 100);
  textFont_ = xAxis->tickLabelFont();
  // On screen the layers are drawn after the layout is worked out (afterLayout); a page or a
  // figure is drawn through draw().
  connect(this, &QCustomPlot::afterLayout, this, &Graph::keepTextsInside);
  // The envelope plots follow the plot area's width (a resized window, a figure's layout).
  connect(this, &QCustomPlot::afterLayout, this, &Graph::fillEnvelopes);
  // The panel's own colour around the plot area, so the graph sits in the window like the
  // other controls (a transparent background grabs as black offscreen).
  setBackground(palette().window());
  axisRect()->setBackground(Qt::white);
  // Only the plots given a name appear in the legend (the fit curves), not every scan and
  // stick plot.
  setAutoAddPlottableToLegend(false);
  legend->setVisible(false);

  plotLayout()->insertRow(0);
  title_ = new QCPTextElement(this, "", QFont("Sans", 10));
  plotLayout()->addElement(0, 0, title_);
  startTitleFont_ = title_->font();
  startAxisNameFont_ = xAxis->labelFont();
  startTickFont_ = xAxis->tickLabelFont();

  const QColor cursorColors[2] = {QColor(200, 0, 0), QColor(0, 0, 200)};
  for (int i = 0; i < 2; ++i) {
    cursors_[i] = new QCPItemTracer(this);
    cursors_[i]->setStyle(QCPItemTracer::tsCrosshair);
    cursors_[i]->setPen(QPen(cursorColors[i], 1, Qt::DashLine));
    cursors_[i]->position->setCoords(25 + 50 * i, 25 + 50 * i);
    cursors_[i]->setLayer("overlay");
  }
  pane_ = std::make_unique<GraphPane>(this, axisRect());
  for (QCPAxis* axis : {pane_->xAxis(), pane_->yAxis()})
    connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [axis](const QCPRange& r) { fitTickPrecision(axis, r); });
  placeXAxisTexts();
}

Graph::~Graph() = default;

void Graph::setPaneShown(bool shown) {
  if (shown == pane_->shown()) return;
  pane_->setShown(shown);
  for (auto& [handle, p] : plots_)
    if (p.pane) p.graph->setVisible(shown && p.wanted);
  pane_->fitY();
  placeXAxisTexts();
  requestReplot();
}

bool Graph::paneShown() const { return pane_->shown(); }

bool Graph::inPane(int handle) const {
  auto it = plots_.find(handle);
  return it != plots_.end() && it->second.pane;
}

void Graph::paneXRange(double& lo, double& hi) const {
  lo = pane_->xAxis()->range().lower;
  hi = pane_->xAxis()->range().upper;
}

void Graph::paneYRange(double& lo, double& hi) const {
  lo = pane_->yAxis()->range().lower;
  hi = pane_->yAxis()->range().upper;
}

int Graph::plotXYInPane(const double* x, const double* y, long n, int plotType, int color) {
  QCPGraph* g = takeGraph(true);
  styleGraph(g, plotType, false, color);
  fillGraph(g, n, x, 0, 0, y, false);
  g->setVisible(pane_->shown());
  Plot p{Kind::Graph, g, nullptr, color, {}};
  p.pane = true;
  const int h = store(p);
  pane_->fitY();
  return h;
}

void Graph::placeXAxisTexts() {
  QCPAxis* lowest = pane_->shown() ? pane_->xAxis() : xAxis;
  QCPAxis* other = pane_->shown() ? xAxis : pane_->xAxis();
  lowest->setLabel(xName_);
  lowest->setTickLabels(xTickLabels_);
  other->setLabel(QString());
  other->setTickLabels(false);
}

QCPGraph* Graph::takeGraph(bool inPane) {
  QCPGraph* g;
  if (!spareGraphs_.empty()) {
    g = spareGraphs_.back();
    spareGraphs_.pop_back();
    g->setVisible(true);
  } else {
    g = addGraph();
  }
  // A spare graph may come from the other axis rect.
  QCPAxis* key = inPane ? pane_->xAxis() : xAxis;
  QCPAxis* value = inPane ? pane_->yAxis() : yAxis;
  if (g->keyAxis() != key) g->setKeyAxis(key);
  if (g->valueAxis() != value) g->setValueAxis(value);
  return g;
}

void Graph::styleGraph(QCPGraph* g, int plotType, bool markers, int color) {
  QPen pen(rgb(color));
  pen.setWidthF(plotType == kThickLine ? 2.5 : 1.0);
  g->setPen(pen);
  g->setAdaptiveSampling(true);
  if (plotType == kSpikes) {
    g->setLineStyle(QCPGraph::lsImpulse);
  } else if (plotType == kPoints) {
    g->setLineStyle(QCPGraph::lsNone);
  } else {
    g->setLineStyle(QCPGraph::lsLine);
  }
  if (markers || plotType == kPoints) {
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, rgb(color), rgb(color), 4));
  } else {
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
  }
}

void Graph::fillGraph(QCPGraph* g, long n, const double* x, double x0, double dx, const double* y,
                      bool sticks) {
  (void)sticks;
  auto container = g->data();
  n = std::max(0L, n);
  auto keyAt = [&](long i) { return x ? x[i] : x0 + i * dx; };
  bool rising = true;
  if (x) {
    for (long i = 1; i < n && rising; ++i) rising = x[i] >= x[i - 1];
  } else {
    rising = dx >= 0;
  }
  // A long line (or spikes) is handed over as its envelope at a resolution finer than any
  // screen or printed page: it draws the same and costs a pass over the points instead of a
  // copy of them and a pass at every repaint. Markers are drawn one per point, so a plot
  // with markers keeps every point, and so do sticks.
  const bool reducible =
      !sticks && rising && n > kEnvelopeAbove && g->scatterStyle().isNone() &&
      (g->lineStyle() == QCPGraph::lsLine || g->lineStyle() == QCPGraph::lsImpulse);
  if (reducible) {
    envelope_.clear();
    if (x)
      lineEnvelope(std::span<const double>(x, n), std::span<const double>(y, n), kEnvelopeSteps,
                   envelope_);
    else
      evenLineEnvelope(std::span<const double>(y, n), kEnvelopeSteps, envelope_);
    QVector<QCPGraphData> buf;
    buf.reserve(static_cast<qsizetype>(envelope_.size()));
    for (long i : envelope_) buf.append(QCPGraphData(keyAt(i), y[i]));
    container->set(buf, true);
    return;
  }
  const long have = container->size();
  if (!rising || (have != n && (have == 0 || n == 0))) {
    // Reserved, not sized: the points are written once, without a pass of zeros first. The
    // container shares the buffer instead of copying it. Huge pages: 3,000,000 points are 48 MB.
    QVector<QCPGraphData> buf;
    buf.reserve(n);
    adviseHugePages(buf.constData(), sizeof(QCPGraphData) * static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) buf.append(QCPGraphData(keyAt(i), y[i]));
    container->set(buf, rising);
    return;
  }
  // Rising x: the container's buffer is refilled in place, shortened at its end or grown by
  // appending, so a zoom over millions of points neither allocates nor faults in fresh pages.
  const long common = std::min(have, n);
  auto it = container->begin();
  for (long i = 0; i < common; ++i, ++it) {
    it->key = keyAt(i);
    it->value = y[i];
  }
  if (have > n) {
    // Keys beyond every new one mark the tail, which is cut off without moving anything.
    for (; it != container->end(); ++it) it->key = std::numeric_limits<double>::infinity();
    container->removeAfter(keyAt(n - 1));
  } else {
    for (long i = have; i < n; ++i) container->add(QCPGraphData(keyAt(i), y[i]));
  }
}

int Graph::store(Plot p) {
  const int h = nextHandle_++;
  if (nextHandle_ <= 0) nextHandle_ = 1;
  plots_[h] = p;
  requestReplot();
  return h;
}

int Graph::plotXY(const double* x, const double* y, long n, int plotType, bool markers, int color) {
  QCPGraph* g = takeGraph();
  styleGraph(g, plotType, markers, color);
  fillGraph(g, n, x, 0, 0, y, false);
  return store({Kind::Graph, g, nullptr, color, {}});
}

int Graph::plotWaveform(const double* y, long n, double x0, double dx, int plotType, bool markers,
                        int color) {
  QCPGraph* g = takeGraph();
  styleGraph(g, plotType, markers, color);
  fillGraph(g, n, nullptr, x0, dx, y, false);
  return store({Kind::Graph, g, nullptr, color, {}});
}

int Graph::plotSticks(const double* pos, const double* height, long n, int plotType, int color) {
  QCPGraph* g = takeGraph();
  styleGraph(g, plotType == kThickLine ? kThickLine : kThinLine, false, color);
  g->setLineStyle(QCPGraph::lsImpulse);
  g->setAdaptiveSampling(false);  // every stick must show, however dense
  fillGraph(g, n, pos, 0, 0, height, true);
  return store({Kind::Graph, g, nullptr, color, {}});
}

int Graph::plotEnvelope(std::span<const double> x, std::shared_ptr<const MinMaxPyramid> pyramid,
                        std::shared_ptr<const void> keep, int plotType, int color) {
  QCPGraph* g = takeGraph();
  styleGraph(g, plotType == kSpikes || plotType == kThickLine ? plotType : kThinLine, false, color);
  // The points handed over are already those the pixels show: QCustomPlot's own sampling
  // would only cost time.
  g->setAdaptiveSampling(false);
  auto trace = std::make_shared<EnvelopeTrace>();
  trace->x = x;
  trace->pyramid = std::move(pyramid);
  trace->keep = std::move(keep);
  const int h = store({Kind::Graph, g, nullptr, color, trace});
  fillEnvelopes();
  return h;
}

void Graph::fillEnvelopes() {
  // Pixel columns of the plot area on the device (a high-resolution screen has more); before
  // the first layout, the widget's width.
  const int logical = axisRect()->width() > 0 ? axisRect()->width() : width();
  const double scale = drawingScale_ > 0.0 ? drawingScale_ : devicePixelRatioF();
  const int columns = std::max(1, static_cast<int>(std::lround(logical * scale)));
  const QCPRange r = xAxis->range();
  for (auto& [handle, p] : plots_)
    if (p.trace)
      fillEnvelopeTrace(*p.graph, *p.trace, r.lower, r.upper, columns, columns_, envelopeBuffer_);
}

int Graph::plotRectangle(double x1, double y1, double x2, double y2, int outline, int fill) {
  auto* r = new QCPItemRect(this);
  r->topLeft->setCoords(std::min(x1, x2), std::max(y1, y2));
  r->bottomRight->setCoords(std::max(x1, x2), std::min(y1, y2));
  r->setPen(QPen(rgb(outline)));
  r->setBrush(fill < 0 ? QBrush(Qt::NoBrush) : QBrush(rgb(fill)));
  return store({Kind::Rect, nullptr, r, outline, {}});
}

int Graph::plotText(double x, double y, const QString& text, int color) {
  auto* t = new QCPItemText(this);
  t->position->setCoords(x, y);
  t->setText(text);
  t->setColor(rgb(color));
  t->setFont(textFont_);
  return store({Kind::Text, nullptr, t, color, {}});
}

QString Graph::textOf(int handle) const {
  auto it = plots_.find(handle);
  if (it == plots_.end() || it->second.kind != Kind::Text) return {};
  return static_cast<const QCPItemText*>(it->second.item)->text();
}

void Graph::keepTextsInside() {
  const QRect area = axisRect()->rect();
  for (auto& [handle, p] : plots_) {
    if (p.kind != Kind::Text) continue;
    auto* t = static_cast<QCPItemText*>(p.item);
    const QPointF at = t->position->pixelPosition();
    const QFontMetrics fm(t->font());
    const QMargins pad = t->padding();
    const double halfWidth = (fm.horizontalAdvance(t->text()) + pad.left() + pad.right()) / 2.0;
    const double halfHeight = (fm.height() + pad.top() + pad.bottom()) / 2.0;
    Qt::Alignment h = Qt::AlignHCenter, v = Qt::AlignVCenter;
    if (at.x() + halfWidth > area.right()) h = Qt::AlignRight;
    if (at.x() - halfWidth < area.left()) h = Qt::AlignLeft;
    if (at.y() - halfHeight < area.top()) v = Qt::AlignTop;
    if (at.y() + halfHeight > area.bottom()) v = Qt::AlignBottom;
    t->setPositionAlignment(h | v);
  }
}

void Graph::draw(QCPPainter* painter) {
  keepTextsInside();
  QCustomPlot::draw(painter);
}

int Graph::deletePlot(int handle) {
  auto it = plots_.find(handle);
  if (it == plots_.end()) return 0;
  Plot p = it->second;
  plots_.erase(it);
  if (p.kind == Kind::Graph) {
    p.graph->setVisible(false);
    if (p.graph->removeFromLegend()) legend->setVisible(legend->itemCount() > 0);
    std::erase_if(legendEntries_, [handle](const auto& e) { return e.first == handle; });
    spareGraphs_.push_back(p.graph);
    if (p.pane) pane_->fitY();
  } else {
    removeItem(p.item);
  }
  requestReplot();
  return 0;
}

void Graph::nameInLegend(int handle, const QString& name) {
  auto it = plots_.find(handle);
  if (it == plots_.end() || it->second.kind != Kind::Graph) return;
  QCPGraph* g = it->second.graph;
  g->setName(name);
  if (!legend->hasItemWithPlottable(g)) g->addToLegend();
  legend->setVisible(true);
  legendEntries_ = {{0, QString()}};  // no longer what setLegend made
  requestReplot();
}

void Graph::setLegend(const std::vector<std::pair<int, QString>>& entries) {
  // Run before every repaint: a legend as it is repaints nothing.
  if (entries == legendEntries_) return;
  legendEntries_ = entries;
  legend->clearItems();
  for (const auto& [handle, name] : entries) {
    auto it = plots_.find(handle);
    if (it == plots_.end() || it->second.kind != Kind::Graph) continue;
    it->second.graph->setName(name);
    it->second.graph->addToLegend();
  }
  legend->setVisible(legend->itemCount() > 0);
  requestReplot();
}

void Graph::setPlotVisible(int handle, bool visible) {
  auto it = plots_.find(handle);
  if (it == plots_.end()) return;
  const Plot& p = it->second;
  const bool was = plotVisible(handle);
  if (p.pane) {
    it->second.wanted = visible;
    p.graph->setVisible(visible && pane_->shown());
    pane_->fitY();
  } else if (p.kind == Kind::Graph) {
    p.graph->setVisible(visible);
  } else {
    p.item->setVisible(visible);
  }
  if (was != visible) requestReplot();
}

bool Graph::plotVisible(int handle) const {
  auto it = plots_.find(handle);
  if (it == plots_.end()) return false;
  const Plot& p = it->second;
  if (p.pane) return p.wanted;
  return p.kind == Kind::Graph ? p.graph->visible() : p.item->visible();
}

void Graph::setCursorsVisible(bool visible) {
  if (cursors_[0]->visible() == visible && cursors_[1]->visible() == visible) return;
  for (QCPItemTracer* c : cursors_) c->setVisible(visible);
  requestReplot();
}

bool Graph::cursorsVisible() const { return cursors_[0]->visible(); }

QStringList Graph::legendNames() const {
  QStringList names;
  for (int i = 0; i < legend->itemCount(); ++i)
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i)))
      names << item->plottable()->name();
  return names;
}

bool Graph::hasPlot(int handle) const { return plots_.count(handle) != 0; }

long Graph::plotPointCount(int handle) const {
  auto it = plots_.find(handle);
  if (it == plots_.end() || it->second.kind != Kind::Graph) return 0;
  return it->second.graph->data()->size();
}

int Graph::plotColor(int handle) const {
  auto it = plots_.find(handle);
  return it == plots_.end() ? -1 : it->second.color;
}

QPen Graph::plotPen(int handle) const {
  auto it = plots_.find(handle);
  if (it == plots_.end() || it->second.kind != Kind::Graph) return QPen(Qt::NoPen);
  return it->second.graph->pen();
}

std::vector<QPointF> Graph::plotPoints(int handle) const {
  std::vector<QPointF> out;
  auto it = plots_.find(handle);
  if (it == plots_.end() || it->second.kind != Kind::Graph) return out;
  for (const auto& d : *it->second.graph->data()) out.emplace_back(d.key, d.value);
  return out;
}

QRectF Graph::rectangleOf(int handle) const {
  auto it = plots_.find(handle);
  if (it == plots_.end() || it->second.kind != Kind::Rect) return {};
  const auto* r = static_cast<const QCPItemRect*>(it->second.item);
  return QRectF(r->topLeft->coords(), r->bottomRight->coords()).normalized();
}

void Graph::setXRange(double lo, double hi) {
  xAxis->setRange(lo, hi);
  fillEnvelopes();
  requestReplot();
}
void Graph::setYRange(double lo, double hi) {
  yAxis->setRange(lo, hi);
  requestReplot();
}
void Graph::xRange(double& lo, double& hi) const {
  lo = xAxis->range().lower;
  hi = xAxis->range().upper;
}
void Graph::yRange(double& lo, double& hi) const {
  lo = yAxis->range().lower;
  hi = yAxis->range().upper;
}

void Graph::setCursorPos(int which, double x, double y) {
  if (which < 1 || which > 2) return;
  cursors_[which - 1]->position->setCoords(x, y);
  requestReplot();
}

QPointF Graph::cursorPos(int which) const {
  if (which < 1 || which > 2) return {};
  return cursors_[which - 1]->position->coords();
}

void Graph::setTitleText(const QString& t) {
  title_->setText(t);
  requestReplot();
}
QString Graph::titleText() const { return title_->text(); }
void Graph::setTitleVisible(bool v) {
  titleShown_ = v;
  title_->setVisible(v);
  requestReplot();
}
bool Graph::titleVisible() const { return titleShown_; }

void Graph::setAxisName(bool x, const QString& name) {
  if (x) {
    xName_ = name;
    placeXAxisTexts();
  } else {
    yAxis->setLabel(name);
  }
  requestReplot();
}
QString Graph::axisName(bool x) const { return x ? xName_ : yAxis->label(); }

void Graph::setTickLabelsVisible(bool x, bool visible) {
  if (x) {
    xTickLabels_ = visible;
    placeXAxisTexts();
  } else {
    yAxis->setTickLabels(visible);
    pane_->yAxis()->setTickLabels(visible);
  }
  requestReplot();
}
bool Graph::tickLabelsVisible(bool x) const { return x ? xTickLabels_ : yAxis->tickLabels(); }

void Graph::setGridVisible(bool x, bool visible) {
  (x ? xAxis : yAxis)->grid()->setVisible(visible);
  (x ? pane_->xAxis() : pane_->yAxis())->grid()->setVisible(visible);
  requestReplot();
}
bool Graph::gridVisible(bool x) const { return (x ? xAxis : yAxis)->grid()->visible(); }
QColor Graph::gridColor() const { return xAxis->grid()->pen().color(); }
QColor Graph::plotAreaColor() const { return axisRect()->backgroundBrush().color(); }

void Graph::setTextFonts(const QString& family, int titleSize, int axisNameSize, int tickSize,
                         bool bold, int color) {
  auto font = [&](int size) {
    QFont f(family);
    f.setPointSize(std::max(1, size));
    f.setBold(bold);
    return f;
  };
  title_->setFont(font(titleSize));
  title_->setTextColor(rgb(color));
  // Texts on the graph (line labels) in the tick labels' font, old ones as new ones.
  textFont_ = font(tickSize);
  for (auto& [handle, p] : plots_)
    if (p.kind == Kind::Text) static_cast<QCPItemText*>(p.item)->setFont(textFont_);
  for (QCPAxis* a : {xAxis, yAxis, pane_->xAxis(), pane_->yAxis()}) {
    a->setLabelFont(font(axisNameSize));
    a->setTickLabelFont(font(tickSize));
    a->setLabelColor(rgb(color));
    a->setTickLabelColor(rgb(color));
  }
  fontsChosen_ = true;
  requestReplot();
}

void Graph::resetTextFonts() {
  title_->setFont(startTitleFont_);
  title_->setTextColor(Qt::black);
  for (QCPAxis* a : {xAxis, yAxis, pane_->xAxis(), pane_->yAxis()}) {
    a->setLabelFont(startAxisNameFont_);
    a->setTickLabelFont(startTickFont_);
    a->setLabelColor(Qt::black);
    a->setTickLabelColor(Qt::black);
  }
  fontsChosen_ = false;
  requestReplot();
}

int Graph::tickLabelSize() const { return xAxis->tickLabelFont().pointSize(); }
int Graph::titleSize() const { return title_->font().pointSize(); }
int Graph::axisNameSize() const { return xAxis->labelFont().pointSize(); }
QString Graph::textFamily() const { return xAxis->tickLabelFont().family(); }
bool Graph::textBold() const { return xAxis->tickLabelFont().bold(); }
int Graph::textColor() const { return static_cast<int>(xAxis->tickLabelColor().rgb() & 0xFFFFFF); }

bool Graph::printPage(QPrinter& printer) {
  QCPPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  // The layout is worked out again for the page's size in the printer's own pixels, so axis
  // margins and tick labels fit the page instead of the window. A printer at screen
  // resolution keeps point sizes and pixels in the same ratio as on screen.
  paintWhite(painter, painter.device()->width(), painter.device()->height());
  painter.end();
  return true;
}

void Graph::paintWhite(QCPPainter& painter, int width, int height, const LeftOut& leftOut) {
  const QBrush screenBackground = mBackgroundBrush;
  setBackground(Qt::white);
  // What is left out is drawn as the screen has it again afterwards.
  const bool cursorsShown = cursorsVisible();
  if (leftOut.cursors)
    for (QCPItemTracer* c : cursors_) c->setVisible(false);
  std::vector<std::pair<int, bool>> hidden;
  for (int h : leftOut.plots)
    if (plots_.count(h)) {
      hidden.emplace_back(h, plotVisible(h));
      setPlotVisible(h, false);
    }
  // A figure at a higher resolution than the screen gets the envelope of its own pixels.
  drawingScale_ = std::max(1.0, std::abs(painter.worldTransform().m11()));
  toPainter(&painter, width, height);
  drawingScale_ = 0.0;
  for (const auto& [h, shown] : hidden) setPlotVisible(h, shown);
  for (QCPItemTracer* c : cursors_) c->setVisible(cursorsShown);
  setBackground(screenBackground);
  replot(QCustomPlot::rpQueuedReplot);
}

void Graph::requestReplot() { replot(QCustomPlot::rpQueuedReplot); }

int Graph::nearestCursor(const QPointF& pixel) const {
  int best = 1;
  double bestDist = 1e300;
  for (int i = 0; i < 2; ++i) {
    const QPointF c = cursors_[i]->position->pixelPosition();
    const double d = std::hypot(c.x() - pixel.x(), c.y() - pixel.y());
    if (d < bestDist) {
      bestDist = d;
      best = i + 1;
    }
  }
  return best;
}

void Graph::moveCursorTo(int which, const QPointF& pixel) {
  const double x = xAxis->pixelToCoord(pixel.x());
  const double y = yAxis->pixelToCoord(pixel.y());
  cursors_[which - 1]->position->setCoords(x, y);
  replot(QCustomPlot::rpQueuedReplot);
  emit cursorMoved();
}

void Graph::contextMenuEvent(QContextMenuEvent* e) {
  // A plain right click zooms in (mousePressEvent); the menu comes with Ctrl or from the
  // keyboard.
  if (e->reason() == QContextMenuEvent::Mouse && !(e->modifiers() & Qt::ControlModifier)) return;
  e->accept();
  const QPoint at = e->reason() == QContextMenuEvent::Mouse
                        ? e->globalPos()
                        : mapToGlobal(axisRect()->rect().center());
  emit contextMenuAsked(at);
}

void Graph::mousePressEvent(QMouseEvent* e) {
  if (!hot_) return;
  if (e->button() == Qt::RightButton && (e->modifiers() & Qt::ControlModifier)) return;
  if (e->button() == Qt::RightButton) {
    emit rightClicked();
    return;
  }
  if (!axisRect()->rect().contains(e->pos())) return;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  if (e->button() == Qt::MiddleButton || (e->button() == Qt::LeftButton && ctrl)) {
    panning_ = true;
    panMoved_ = false;
    panStart_ = e->pos();
    panX_ = xAxis->range();
    panY_ = yAxis->range();
    return;
  }
  if (e->button() == Qt::LeftButton && shift) {
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, this);
    banding_ = true;
    bandStart_ = e->pos();
    band_->setGeometry(QRect(bandStart_, QSize()));
    band_->show();
    return;
  }
  if (e->button() == Qt::LeftButton) {
    // The cursor nearest to the click follows the mouse while the button is held.
    dragging_ = nearestCursor(e->position());
    moveCursorTo(dragging_, e->position());
  }
}

void Graph::mouseMoveEvent(QMouseEvent* e) {
  const QPointF p = e->position();
  if (axisRect()->rect().contains(e->pos())) {
    emit pointerMoved(xAxis->pixelToCoord(p.x()), yAxis->pixelToCoord(p.y()), true);
  } else {
    emit pointerMoved(0, 0, false);
  }
  if (!hot_) return;
  if (panning_) {
    // The data follows the hand: a drag to the right shows lower frequencies.
    const QRect plot = axisRect()->rect();
    const double dx = (e->pos().x() - panStart_.x()) * panX_.size() / std::max(1, plot.width());
    const double dy = (e->pos().y() - panStart_.y()) * panY_.size() / std::max(1, plot.height());
    emit panned(panX_.lower - dx, panX_.upper - dx, panY_.lower + dy, panY_.upper + dy, !panMoved_);
    panMoved_ = true;
    return;
  }
  if (banding_) {
    band_->setGeometry(QRect(bandStart_, e->pos()).normalized());
    return;
  }
  if (dragging_ > 0) moveCursorTo(dragging_, p);
}

void Graph::mouseReleaseEvent(QMouseEvent* e) {
  dragging_ = -1;
  panning_ = false;
  if (!banding_) return;
  banding_ = false;
  band_->hide();
  // The corners as pressed and let go (a normalised QRect moves them by a pixel).
  const QPoint a = bandStart_, z = e->pos();
  if (!hot_ || std::abs(z.x() - a.x()) < kSmallestBand || std::abs(z.y() - a.y()) < kSmallestBand)
    return;
  emit rubberBandChosen(
      xAxis->pixelToCoord(std::min(a.x(), z.x())), yAxis->pixelToCoord(std::max(a.y(), z.y())),
      xAxis->pixelToCoord(std::max(a.x(), z.x())), yAxis->pixelToCoord(std::min(a.y(), z.y())));
}

void Graph::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!hot_) return;
  if (e->button() == Qt::LeftButton) emit leftDoubleClicked();
}

void Graph::wheelEvent(QWheelEvent* e) {
  e->accept();
  if (!hot_) return;
  // Some systems turn Shift+wheel into a horizontal wheel.
  int delta = e->angleDelta().y();
  if (delta == 0) delta = e->angleDelta().x();
  if (delta == 0) return;
  const bool yAxisZoom = e->modifiers() & Qt::ShiftModifier;
  const double factor = std::pow(kWheelNotchFactor, delta / 120.0);
  QCPAxis* axis = yAxisZoom ? yAxis : xAxis;
  const double pixel = yAxisZoom ? e->position().y() : e->position().x();
  const double at = std::clamp(axis->pixelToCoord(pixel), axis->range().lower, axis->range().upper);
  emit wheelZoomed(factor, at, yAxisZoom);
}

void Graph::leaveEvent(QEvent* e) {
  emit pointerMoved(0, 0, false);
  QCustomPlot::leaveEvent(e);
}

void Graph::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  int ch = 0;
  if (!t.isEmpty() && t.at(0).unicode() < 256 && t.at(0).isPrint()) ch = t.at(0).unicode();
  emit keyPressed(e->key(), ch);
  // The arrows carry no character, so the specified key handling ignores them.
  if (e->key() == Qt::Key_Left) emit scrollKeyPressed(-1);
  if (e->key() == Qt::Key_Right) emit scrollKeyPressed(+1);
}

}  // namespace mw
