// The main graph: QCustomPlot behind the small contract the commands expect. Plots are
// addressed by integer handles (> 0; deleting returns 0 for the caller to store back), the
// axes are set by hand and read back, two crosshair cursors report moves, and mouse and key
// events arrive as signals.
#pragma once

#include <qcustomplot.h>

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/series/envelope.h"

class QPaintDevice;
class QPrinter;
class QRubberBand;

namespace mw {

struct EnvelopeTrace;
class GraphPane;

// What a drawing of the graph on white leaves out of the graph as the screen shows it.
struct GraphLeftOut {
  bool cursors = false;    // both cursors
  std::vector<int> plots;  // plots by handle (the cursor rectangle)
};

class Graph : public QCustomPlot {
  Q_OBJECT

 public:
  // Plot style codes as the graph-style ring stores them.
  static constexpr int kThinLine = 1, kPoints = 2, kSpikes = 3, kThickLine = 5;

  explicit Graph(QWidget* parent = nullptr);
  ~Graph() override;

  // A line of more than kEnvelopeAbove points, with rising x and without markers, is held as
  // its envelope over kEnvelopeSteps equal steps of x (lineEnvelope): what the plot reports
  // of it (plotPoints, plotPointCount) is those points. 16,384 steps are finer than the
  // pixels of a screen or of a printed page at 600 dpi.
  static constexpr long kEnvelopeAbove = 65536;
  static constexpr int kEnvelopeSteps = 16384;

  // x-y plot of n points (x ascending is the fast path; unsorted x is sorted for display).
  int plotXY(const double* x, const double* y, long n, int plotType, bool markers, int color);
  // y values at x0 + i*dx.
  int plotWaveform(const double* y, long n, double x0, double dx, int plotType, bool markers,
                   int color);
  // A long trace (x rising or falling, the values those the pyramid was built over) drawn from
  // its exact envelope: at every drawing, and at every change of the x range, the graph hands
  // QCustomPlot the points in view when there are no more than two per pixel column of the plot
  // area, otherwise each column's least and greatest value (envelope_trace.h). `keep` holds
  // what x and the values live in for as long as the plot is drawn. A line or spikes, without
  // markers.
  int plotEnvelope(std::span<const double> x, std::shared_ptr<const MinMaxPyramid> pyramid,
                   std::shared_ptr<const void> keep, int plotType, int color);
  // The pane under the plot area (graph_pane.h), for the residual of a fit: same x range as
  // the plot area, its own y range fitted to what it shows. Its plots are drawn only while it
  // is shown; the x axis's name and tick labels go to the lowest of the two.
  void setPaneShown(bool shown);
  bool paneShown() const;
  // An x-y line (x ascending) in the pane; a plot like the others for every call below.
  int plotXYInPane(const double* x, const double* y, long n, int plotType, int color);
  bool inPane(int handle) const;
  void paneXRange(double& lo, double& hi) const;
  void paneYRange(double& lo, double& hi) const;
  // Vertical sticks from 0 to height[i] at pos[i].
  int plotSticks(const double* pos, const double* height, long n, int plotType, int color);
  // Rectangle with an outline colour; fill < 0 means transparent.
  int plotRectangle(double x1, double y1, double x2, double y2, int outline, int fill = -1);
  // A text centred on (x, y) in the graph's label font (the tick labels' family and size).
  // It stays whole inside the plot area: near an edge it is drawn on the inner side of its
  // point instead of centred on it.
  int plotText(double x, double y, const QString& text, int color);
  // The text of a text plot; empty for another handle.
  QString textOf(int handle) const;
  // Removes the plot (immediate redraw) and returns 0. Unknown handles are ignored.
  int deletePlot(int handle);
  // Names an x-y plot in the graph's legend (shown while it names a plot); deleting the plot
  // takes its name away. The program's legend is made by setLegend from the Curves list
  // (curves.h), which replaces what this adds.
  void nameInLegend(int handle, const QString& name);
  // The legend becomes exactly these x-y plots under these names, top to bottom (other handles
  // are passed over); an empty list hides it.
  void setLegend(const std::vector<std::pair<int, QString>>& entries);
  // A plot of any kind drawn or kept out of sight (it stays, with its handle and its data).
  void setPlotVisible(int handle, bool visible);
  bool plotVisible(int handle) const;
  // Both cursors (their crosshairs) drawn or kept out of sight; they keep their positions.
  void setCursorsVisible(bool visible);
  bool cursorsVisible() const;
  // The names the legend shows, top to bottom.
  QStringList legendNames() const;
  bool hasPlot(int handle) const;
  long plotPointCount(int handle) const;
  int plotColor(int handle) const;
  // The pen an x-y, waveform or stick plot is drawn with (Qt::NoPen for other handles).
  QPen plotPen(int handle) const;
  // Data of an x-y/waveform/stick plot, for tests and printing checks.
  std::vector<QPointF> plotPoints(int handle) const;
  // Corners of a rectangle plot (x, y in axis units); empty for other handles.
  QRectF rectangleOf(int handle) const;
  int plotCountOnGraph() const { return static_cast<int>(plots_.size()); }

  void setXRange(double lo, double hi);
  void setYRange(double lo, double hi);
  void xRange(double& lo, double& hi) const;
  void yRange(double& lo, double& hi) const;

  // Cursors 1 and 2.
  void setCursorPos(int which, double x, double y);
  QPointF cursorPos(int which) const;

  // "Hot" mode: the user may move cursors and click; off while a simulation runs.
  void setHot(bool hot) { hot_ = hot; }
  bool hot() const { return hot_; }

  void setTitleText(const QString& t);
  QString titleText() const;
  void setTitleVisible(bool v);
  bool titleVisible() const;
  void setAxisName(bool xAxisName, const QString& name);
  QString axisName(bool xAxisName) const;
  void setTickLabelsVisible(bool xAxisTicks, bool visible);
  bool tickLabelsVisible(bool xAxisTicks) const;
  void setGridVisible(bool xGrid, bool visible);
  bool gridVisible(bool xGrid) const;
  // The grid's colour and the plot area's behind it.
  QColor gridColor() const;
  QColor plotAreaColor() const;
  // Typeface, sizes (points), bold and colour of the title, axis names and tick labels.
  void setTextFonts(const QString& family, int titleSize, int axisNameSize, int tickSize, bool bold,
                    int color);
  int tickLabelSize() const;
  int titleSize() const;
  int axisNameSize() const;
  // The typeface, boldness and colour (0xRRGGBB) the graph's texts are drawn in now.
  QString textFamily() const;
  bool textBold() const;
  int textColor() const;
  // True once setTextFonts has run; resetTextFonts brings back the fonts the graph started
  // with (the toolkit's, not a chosen typeface) and makes it false again.
  bool textFontsChosen() const { return fontsChosen_; }
  void resetTextFonts();

  // Draws the graph over the printer's whole printable area, on a white background, as one
  // page; false when the printer cannot be opened.
  bool printPage(QPrinter& printer);
  using LeftOut = GraphLeftOut;
  // Draws the graph on a white background into an open painter, laid out for width x height
  // of the painter's (logical) pixels: figures, the clipboard, printing.
  void paintWhite(QCPPainter& painter, int width, int height, const LeftOut& leftOut = {});

  // Coalesced redraw: many plot changes in one command paint once.
  void requestReplot();

 signals:
  void cursorMoved();
  void leftDoubleClicked();
  void rightClicked();
  // Ctrl+right click, or the keyboard's menu key: the graph's context menu at globalPos.
  void contextMenuAsked(QPoint globalPos);
  // Qt key code and the character typed (0 for keys without a printable Latin-1 one).
  void keyPressed(int key, int character);
  // Gestures that change the view; coordinates in axis units (x MHz).
  // Wheel: factor < 1 zooms in, about `at` on the x axis (or the y axis for Shift+wheel).
  void wheelZoomed(double factor, double at, bool yAxis);
  // Middle-drag or Ctrl+left-drag: the ranges the drag has reached; `started` on its first move.
  void panned(double xlo, double xhi, double ylo, double yhi, bool started);
  // Shift+left-drag: the rubber band's corners when the button is let go.
  void rubberBandChosen(double x1, double y1, double x2, double y2);
  // Left (-1) or Right (+1) arrow key.
  void scrollKeyPressed(int direction);
  // The pointer over the plot area, in axis units; left the plot area: inside = false.
  void pointerMoved(double x, double y, bool inside);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  // Each text's side is chosen for the layout of this drawing (a page or a figure).
  void draw(QCPPainter* painter) override;

 private:
  enum class Kind { Graph, Rect, Text };
  struct Plot {
    Kind kind;
    QCPGraph* graph = nullptr;
    QCPAbstractItem* item = nullptr;
    int color = 0;
    std::shared_ptr<EnvelopeTrace> trace;  // of an envelope plot
    bool pane = false;                     // drawn in the pane, on its axes
    bool wanted = true;                    // a pane plot's visibility while the pane is shown
  };

  QCPGraph* takeGraph(bool inPane = false);
  // The x axis's name and tick labels on the lowest x axis, none on the other.
  void placeXAxisTexts();
  void styleGraph(QCPGraph* g, int plotType, bool markers, int color);
  int store(Plot p);
  void fillGraph(QCPGraph* g, long n, const double* x, double x0, double dx, const double* y,
                 bool sticks);
  // Texts that would reach past the plot area are put on the inner side of their point.
  void keepTextsInside();
  // The envelope plots filled again for the x range and the plot area's width in pixels.
  void fillEnvelopes();
  int nearestCursor(const QPointF& pixel) const;
  void moveCursorTo(int which, const QPointF& pixel);

  std::map<int, Plot> plots_;
  std::unique_ptr<GraphPane> pane_;
  QString xName_ = "Frequency (MHz)";
  bool xTickLabels_ = true;
  std::vector<std::pair<int, QString>> legendEntries_;  // as setLegend last made it
  std::vector<QCPGraph*> spareGraphs_;   // removed plots kept for reuse (no allocation per redraw)
  std::vector<long> envelope_;           // indices kept of a long line (kept for its capacity)
  std::vector<EnvelopeColumn> columns_;  // of an envelope plot's fill (kept for its capacity)
  QVector<QCPGraphData> envelopeBuffer_;
  double drawingScale_ = 0.0;  // device pixels per point of a figure being drawn (0: the screen)
  int nextHandle_ = 1;
  QCPItemTracer* cursors_[2];
  QCPTextElement* title_;
  QFont textFont_;  // of plotText: follows the tick labels' font
  bool titleShown_ = true;
  bool fontsChosen_ = false;
  // The texts' fonts as the graph started, for resetTextFonts.
  QFont startTitleFont_, startAxisNameFont_, startTickFont_;
  int dragging_ = -1;
  // A pan under way: where it started, in pixels, and the ranges it started from.
  bool panning_ = false, panMoved_ = false;
  QPoint panStart_;
  QCPRange panX_, panY_;
  // A rubber band under way (its widget is made on the first one).
  QRubberBand* band_ = nullptr;
  QPoint bandStart_;
  bool banding_ = false;
  bool hot_ = true;
};

}  // namespace mw
