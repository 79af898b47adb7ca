#include "gui/redraw.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/catalog/slot_colors.h"
#include "core/lines/line_list.h"
#include "core/lines/noise_threshold.h"
#include "core/lines/peak_finder.h"
#include "core/spectrum/conditioning.h"
#include "core/text/memory.h"
#include "core/view/scale_to_view.h"
#include "core/view/view_settings.h"
#include "gui/catalog_tables.h"
#include "gui/controls.h"
#include "gui/panel_settings.h"
#include "gui/panels.h"
#include "gui/platform/check_list.h"
#include "gui/platform/graph.h"
#include "gui/platform/widgets.h"
#include "gui/simulation_run.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// A buffer of at least n values. One that must grow is allocated afresh (its old values are
// not copied) and filled by its first writer, on huge pages: a 3,000,000-point column is 24 MB.
void ensureSize(ValueArray& a, long n) {
  if (static_cast<long>(a.size()) >= n) return;
  ValueArray fresh;
  fresh.reserve(static_cast<std::size_t>(n));
  adviseHugePages(fresh);
  fresh.resize(static_cast<std::size_t>(n));
  a.swap(fresh);
}

// The conditioned column of the shown scan column, recomputed only when one of its inputs
// changed. Buffers keep their capacity, so a redraw of the same scan does not allocate.
void condition(Workbench& wb, const Conditioning& how) {
  Store& s = wb.store();
  const long n = s.document.scan.pointCount;
  ConditionedColumn& c = s.view.conditioned;
  const ConditionedColumn::Key key{
      s.document.scan.version, s.document.scan.shownColumn, how.derivative,
      how.smoothing,           s.document.scan.pointCount,  s.document.scan.values.get()};
  if (key == c.key && c.values) return;
  if (how.derivative > 0) ensureSize(c.derivative, n);
  if (how.smoothing > 1) ensureSize(c.smoothed, n);
  // The column itself when nothing changes it (a 3,000,000-point column is not copied).
  c.values = conditionColumn(std::span<const double>(s.document.scan.shownY(), n), how,
                             std::span<double>(c.derivative.data(), c.derivative.size()),
                             std::span<double>(c.smoothed.data(), c.smoothed.size()))
                 .data();
  c.key = key;
  ++c.generation;
}

// The title bar follows what a command or a gesture changed (bound by the assembly).
void followBench(Workbench& wb) {
  if (wb.hooks().benchChanged) wb.hooks().benchChanged(wb);
}

void deletePlot(Workbench& wb, int& handle) {
  if (handle) handle = wb.graph().deletePlot(handle);
}

int drawSticks(Workbench& wb, const LinesInView& v, double scale, int color) {
  auto& scratch = wb.catalogs().stickScratch;
  scratch.resize(static_cast<std::size_t>(v.count));
  for (int m = 0; m < v.count; ++m) scratch[m] = scale * v.intensities[m];
  const int type =
      wb.store().view.look.plotType == kThickLine ? Graph::kThickLine : Graph::kThinLine;
  return wb.graph().plotSticks(v.positions.data(), scratch.data(), v.count, type, color);
}

// "Scale sticks to view": one factor over every slot, so the tallest stick in view reaches
// the top of the plot and the slots keep their intensities relative to one another. 1 when no
// stick has a height.
// The tallest stick in view of every slot, plain and harmonic (y units).
double tallestStick(const CatalogStore& cs) {
  double tallest = 0.0;
  auto tallestOf = [&tallest](const LinesInView& v, double scale) {
    for (int m = 0; m < v.count; ++m)
      tallest = std::max(tallest, std::abs(scale * v.intensities[m]));
  };
  for (const CatalogSlot& s : cs.bySlot) {
    tallestOf(s.view, s.scale());
    tallestOf(s.harmonicView, cs.harmonicPercent * s.scale() / 100.0);
  }
  return tallest;
}

double sticksToViewFactor(Workbench& wb) {
  const Store& st = wb.store();
  return toViewFactor(tallestStick(wb.catalogs()), st.ylo(), st.yhi());
}

// The catalog store's copies of settings that other parts read between redraws (the catalog
// tables, the simulation run), taken once per redraw.
void keepSettings(Workbench& wb, const ViewSettings& v) {
  CatalogStore& cs = wb.catalogs();
  cs.measuredHarmonic = v.measuredHarmonic;
  cs.aliasedHarmonic = v.aliasedHarmonic;
  cs.harmonicPercent = v.harmonicPercent;
  cs.scaleSimulationToView = v.scaleSimulationToView;
}

// The threshold slide's range follows the view's y range; the threshold the user set comes
// back when the range holds it, and the status line says when it does not. rs keeps the
// slide and the notice as they are set.
// The threshold field's decimals on a view of a few hundred units (the panel's own).
constexpr int kThresholdDecimals = 3;

void followThreshold(Workbench& wb, RedrawSettings& rs) {
  Store& s = wb.store();
  RealSlide* slide = wb.ui.mainPanel->THRESHOLD;
  // Enough decimals for the view's y range (three at least, as the panel has them), so a scan
  // of small values can be given a threshold between its values.
  const int decimals = decimalsForRange(s.ylo(), s.yhi(), kThresholdDecimals);
  if (slide->decimals() != decimals) slide->setDecimals(decimals);
  rs.threshold.decimals = decimals;
  setCtrlRange(slide, s.ylo(), s.yhi());
  rs.threshold.setRange(s.ylo(), s.yhi());
  const double wanted = s.view.wantedThreshold;
  if (!std::isfinite(wanted) || rs.view.autoThreshold) return;
  StatusLine& status = wb.statusLine();
  const auto showNotice = [&](const QString& text) {
    status.showNotice(text);
    rs.notice = text;
  };
  // A notice other than ours (a file read since) is the one to keep.
  const std::string current = rs.notice.toStdString();
  const bool oursShown = !s.view.thresholdNotice.empty() && current == s.view.thresholdNotice;
  if (!oursShown) s.view.noticeBeforeThreshold = current;
  const QString before = QString::fromStdString(s.view.noticeBeforeThreshold);
  if (wanted >= s.ylo() && wanted <= s.yhi()) {
    setCtrlValue(slide, wanted);
    rs.threshold.setValue(wanted);
    if (oursShown) showNotice(before);
    s.view.thresholdNotice.clear();
  } else {
    const QString note =
        QStringLiteral("The threshold %1 lies outside this view's y range; the peak finder uses %2")
            .arg(wanted, 0, 'g', 6)
            .arg(rs.threshold.value, 0, 'g', 6);
    const QString shown = before.isEmpty() ? note : before + ". " + note;
    showNotice(shown);
    s.view.thresholdNotice = shown.toStdString();
  }
}

void showCursorReadouts(Workbench& wb, QPointF c1, QPointF c2) {
  Ui::Analy& a = *wb.ui.mainPanel;
  setCtrlValue(a.CurX, c1.x());
  setCtrlValue(a.CurY, c1.y());
  setCtrlValue(a.CurX_2, c2.x());
  setCtrlValue(a.CurY_2, c2.y());
  setCtrlValue(a.XDiff, c2.x() - c1.x());
  setCtrlValue(a.YDiff, c2.y() - c1.y());
}

void drawCursorRectangle(Workbench& wb, QPointF c1, QPointF c2) {
  Graph& g = wb.graph();
  int& rect = wb.store().view.cursorRect;
  if (rect) rect = g.deletePlot(rect);
  rect = g.plotRectangle(c1.x(), c1.y(), c2.x(), c2.y(), 0x000000, -1);
}

// The scan on the graph: a line or spikes from the envelope of the whole column (the graph
// picks the points each pixel column shows, at any range), points i0 ... i1 one by one where
// every point is a marker or the x values are in no order.
int plotScanTrace(Workbench& wb, long i0, long i1) {
  Store& s = wb.store();
  const LoadedScan& scan = s.document.scan;
  const Appearance& look = s.view.look;
  const double* x = scan.x();
  const double* y = s.view.conditioned.values;
  const PlottedPyramid& p = plottedPyramid(s);
  if (look.scanPointStyle == 0 && scan.xLayout != XLayout::Unordered && p.pyramid)
    return wb.graph().plotEnvelope(
        std::span<const double>(x, static_cast<std::size_t>(scan.pointCount)), p.pyramid, p.owner,
        look.plotType, look.scanColor);
  return wb.graph().plotXY(x + i0, y + i0, i1 - i0 + 1, look.plotType, look.scanPointStyle != 0,
                           look.scanColor);
}

void drawScan(Workbench& wb, RedrawSettings& rs, bool rescale) {
  const ViewSettings& v = rs.view;
  Store& s = wb.store();
  Graph& g = wb.graph();
  if (!s.document.scan.complete()) return;
  ++s.view.redraw.counts.scan;
  condition(wb, v.conditioning);
  const long n = s.document.scan.pointCount;
  const double* x = s.document.scan.x();
  const double* sm = s.view.conditioned.values;
  // The graph style ring decides the scan's style (the menu's spike and line items change it
  // only until the scan is drawn again).
  Appearance& look = s.view.look;
  look.plotType = rs.graphStyle;
  look.scanPointStyle = look.plotType == kPoints ? 1 : 0;
  int& scanPlot = s.view.plots.scan();
  if (rescale) {
    // Only a rescale needs the y range: a keep-ranges redraw touches just the visible points.
    // "Fit y to data" (off by default) shows the data's own extremes instead of a range that
    // always holds -0.5 .. 0.5.
    const std::span<const double> column(sm, n);
    const YRange yr = v.fitYToData ? fittedYRange(column) : displayYRange(column);
    // A scan written from high to low frequency still gets a view from low to high: catalog
    // lines and peaks are looked for between the lower and the upper limit.
    s.view.zoom.reset({std::min(x[0], x[n - 1]), std::max(x[0], x[n - 1]),
                       std::min(yr.ymin, yr.ymax), std::max(yr.ymin, yr.ymax)});
    deletePlot(wb, scanPlot);
    s.view.scanOutOfView = false;
    scanPlot = plotScanTrace(wb, 0, n - 1);
    // Cursors left outside the new data would be invisible: bring them into view.
    const ViewRange& v = s.view.zoom.current();
    bool moved = false;
    for (int c = 1; c <= 2; ++c) {
      QPointF& p = rs.cursors[static_cast<std::size_t>(c - 1)];
      if (p.x() < v.xlo || p.x() > v.xhi || p.y() < v.ylo || p.y() > v.yhi) {
        const double f = c == 1 ? 0.25 : 0.75;
        p = QPointF(v.xlo + (v.xhi - v.xlo) * f, v.ylo + (v.yhi - v.ylo) * f);
        g.setCursorPos(c, p.x(), p.y());
        moved = true;
      }
    }
    if (moved) {
      showCursorReadouts(wb, rs.cursors[0], rs.cursors[1]);
      // A rectangle left where the cursors were would mark a region of the old data.
      if (s.view.cursorRect) drawCursorRectangle(wb, rs.cursors[0], rs.cursors[1]);
    }
  } else {
    const IndexRange r = visibleIndices(std::span<const double>(x, static_cast<std::size_t>(n)),
                                        s.document.scan.xLayout, s.xlo(), s.xhi());
    deletePlot(wb, scanPlot);
    s.view.scanOutOfView = r.empty();
    if (!r.empty()) scanPlot = plotScanTrace(wb, r.i0, r.i1);
  }
  g.setXRange(s.xlo(), s.xhi());
  g.setYRange(s.ylo(), s.yhi());
  followThreshold(wb, rs);
  const double w = s.xhi() - s.xlo();
  setCtrlRange(wb.ui.mainPanel->SHIFTER, -w, w);
  showLimits(wb);
  showViewCounts(wb, rs);
}

void findLines(Workbench& wb, const RedrawSettings& rs) {
  const ViewSettings& v = rs.view;
  CatalogStore& cs = wb.catalogs();
  Store& st = wb.store();
  ++st.view.redraw.counts.catalogLines;
  cs.harmonicSetDerived = v.measuredHarmonic != v.aliasedHarmonic;
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    CatalogSlot& s = cs.bySlot[k];
    s.derivedShift = s.shift;
    linesInView(s.lines(), s.derivedShift, v, st.xlo(), st.xhi(), s.view, s.harmonicView);
    if (s.plainInView() == 0) deletePlot(wb, st.view.plots.catalog(k));
    if (s.harmonicInView() == 0) deletePlot(wb, st.view.plots.harmonic(k));
  }
  showViewCounts(wb, rs);
  drawSlotSwatches(wb, rs.catalogRing);
  if (rs.linesPanelShown) fillLinesTable(wb);
  if (rs.harmonicLinesPanelShown) fillHarmonicLinesTable(wb);
}

void drawLines(Workbench& wb, const RedrawSettings& rs) {
  const ViewSettings& v = rs.view;
  CatalogStore& cs = wb.catalogs();
  Store& st = wb.store();
  ++st.view.redraw.counts.sticks;
  drawSlotSwatches(wb, rs.catalogRing);  // a colour change redraws only the sticks
  const double toView = v.scaleSticksToView ? sticksToViewFactor(wb) : 1.0;
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    CatalogSlot& s = cs.bySlot[k];
    if (s.plainInView()) {
      deletePlot(wb, st.view.plots.catalog(k));
      st.view.plots.catalog(k) = drawSticks(wb, s.view, toView * s.scale(), s.color);
    }
    if (s.harmonicInView()) {
      deletePlot(wb, st.view.plots.harmonic(k));
      st.view.plots.harmonic(k) =
          drawSticks(wb, s.harmonicView, toView * cs.harmonicPercent * s.scale() / 100.0,
                     harmonicShade(s.color));
    }
  }
  showViewCounts(wb, rs);  // the sticks' height decides one of its hints
  if (cs.linesInView() == 0) {
    deletePlot(wb, st.view.plots.simulation());
  } else if (v.simulation != SimMode::None) {
    startSimulation(wb, v);
  }
}

// The processed spectrum as last drawn, with its x values; empty before a scan is drawn.
struct SearchedSpectrum {
  std::span<const double> x, processed;
};
SearchedSpectrum searchedSpectrum(const Store& st) {
  const LoadedScan& scan = st.document.scan;
  const auto n = static_cast<std::size_t>(scan.pointCount);
  const double* values = st.view.conditioned.valuesFor(scan);
  if (!scan.complete() || !values) return {};
  return {{scan.x(), n}, {values, n}};
}

// One search as `how` says, both lists refilled (unchecked), and the record of it kept.
void searchPeaks(Workbench& wb, const FoundPeaks& how, SearchedSpectrum spectrum) {
  Store& st = wb.store();
  ++st.view.redraw.counts.peaks;
  PeakStore& peaks = st.document.lineLists.peaks;
  const Result<PeakSearchOutcome> found =
      findPeaks(spectrum.x, spectrum.processed, how.search, how.xlo, how.xhi, peaks,
                st.view.conditioned.generation);
  if (found && found->detected != 0) setDimmed(wb.ui.linesPanel->Linelist, false);

  CheckList* plain = wb.ui.linesPanel->PEAKLIST;
  CheckList* harmonic = wb.ui.harmonicLinesPanel->PEAKLIST;
  plain->beginRefill();
  harmonic->beginRefill();
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    const double f = peaks.frequency(i), a = peaks.amplitude(i);
    plain->append(peakFinderLabel(f, a), f);
    const double h = harmonicListFrequency(f, how.measuredHarmonic, how.aliasedHarmonic);
    harmonic->append(peakFinderLabel(h, a), h);
  }
  plain->endRefill();
  harmonic->endRefill();
  FoundPeaks& kept = st.view.foundPeaks;
  kept = how;
  kept.valid = true;
  kept.peaks = peaks.contentId();
  kept.plainList = plain->revision();
  kept.harmonicList = harmonic->revision();
}

void findPeaksInView(Workbench& wb, RedrawSettings& rs) {
  const ViewSettings& v = rs.view;
  Store& st = wb.store();
  const LoadedScan& scan = st.document.scan;
  const SearchedSpectrum spectrum = searchedSpectrum(st);
  FoundPeaks how;
  how.search = v.peakSearch();
  how.xlo = st.xlo();
  how.xhi = st.xhi();
  how.measuredHarmonic = v.measuredHarmonic;
  how.aliasedHarmonic = v.aliasedHarmonic;
  how.spectrum = !spectrum.processed.empty();
  how.column = st.view.conditioned.key;
  if (v.autoThreshold && how.spectrum) {
    const IndexRange r = visibleIndices(spectrum.x, scan.xLayout, st.xlo(), st.xhi());
    if (!r.empty()) {
      const double noise =
          noiseThreshold(spectrum.processed.subspan(static_cast<std::size_t>(r.i0),
                                                    static_cast<std::size_t>(r.i1 - r.i0 + 1)),
                         v.polarity == PeakPolarity::Valleys);
      setCtrlValue(wb.ui.mainPanel->THRESHOLD, noise);
      rs.threshold.setValue(noise);
      how.search.threshold = rs.threshold.value;  // as the slide holds it
    }
  }
  searchPeaks(wb, how, spectrum);
}

}  // namespace

QString viewCountsText(Workbench& wb);

namespace {

// The smallest and largest plotted value in view. A redraw asks it after each step (the scan,
// the catalog lines, their sticks): the values are looked through once per column and range,
// not once per step (3,000,000 points of a survey).
std::pair<double, double> visibleExtremes(Workbench& wb, std::span<const double> y, IndexRange r) {
  Store& s = wb.store();
  VisibleExtremes& e = s.view.visibleExtremes;
  const VisibleExtremes::Key key{y.data(),
                                 y.size(),
                                 s.document.scan.values.get(),
                                 s.document.scan.version,
                                 s.view.conditioned.key,
                                 r.i0,
                                 r.i1};
  if (!e.valid || !(e.key == key)) {
    // From the pyramid where it is this column's: a few look-ups instead of a pass over the
    // points (a wheel step over 30,000,000 points asks for a new range every time).
    const PlottedPyramid& p = plottedPyramid(s);
    const ValueSpan v = p.pyramid && p.pyramid->values().data() == y.data()
                            ? p.pyramid->extremes(static_cast<std::size_t>(r.i0),
                                                  static_cast<std::size_t>(r.i1) + 1)
                            : ValueSpan{};
    if (!v.empty()) {
      e = {true, key, v.lo, v.hi};
    } else {
      const auto [lo, hi] = std::minmax_element(y.begin() + r.i0, y.begin() + r.i1 + 1);
      e = {true, key, *lo, *hi};
    }
  }
  return {e.lo, e.hi};
}

// What keeps the view from showing the job: sticks all under 3 pixels, a scan in less than a
// fifth of the plot's height because the y range holds -0.5 .. 0.5 whatever the data.
QString viewHints(Workbench& wb, const RedrawSettings& rs) {
  Store& s = wb.store();
  const double span = s.yhi() - s.ylo();
  if (!(span > 0) || rs.plotHeight <= 0) return {};
  QStringList hints;
  const CatalogStore& cs = wb.catalogs();
  if (cs.linesInView() > 0 && !rs.view.scaleSticksToView &&
      tallestStick(cs) / span * rs.plotHeight < 3.0)
    hints << QStringLiteral("Sticks under 3 pixels: \"Scale sticks to view\"");
  if (s.document.scan.complete() && rs.autoScaling && !rs.view.fitYToData && s.ylo() <= -0.5 &&
      s.yhi() >= 0.5) {
    const std::span<const double> y = plottedValues(s);
    const IndexRange r = visibleIndices(
        std::span<const double>(s.document.scan.x(),
                                static_cast<std::size_t>(s.document.scan.pointCount)),
        s.document.scan.xLayout, s.xlo(), s.xhi());
    if (!r.empty() && static_cast<std::size_t>(r.i1) < y.size()) {
      const auto [lo, hi] = visibleExtremes(wb, y, r);
      if (hi - lo < 0.2 * span)
        hints << QStringLiteral("Scan squeezed by the -0.5 .. 0.5 y range: \"Fit y to data\"");
    }
  }
  return hints.join("   ");
}

}  // namespace

static bool isViewHint(const QString& notice) {
  return notice.startsWith(QStringLiteral("Sticks under 3 pixels")) ||
         notice.startsWith(QStringLiteral("Scan squeezed by"));
}

void showViewCounts(Workbench& wb, const RedrawSettings& rs) {
  showViewCounts(wb);
  // The hints take the notice only when it holds nothing else (or an earlier hint): a
  // notice that must not go unseen stays.
  const QString hints = viewHints(wb, rs);
  const QString& now = wb.store().view.hintShown;
  if (!rs.notice.isEmpty() && rs.notice != now && !isViewHint(rs.notice)) return;
  if (hints.isEmpty()) {
    if (!rs.notice.isEmpty() && (rs.notice == now || isViewHint(rs.notice)))
      wb.statusLine().clearNotice();
  } else {
    wb.statusLine().showNotice(hints);
  }
  wb.store().view.hintShown = hints;
}

QString viewCountsText(Workbench& wb) {
  const Store& s = wb.store();
  long points = 0;
  if (s.document.scan.complete()) {
    const IndexRange r = visibleIndices(
        std::span<const double>(s.document.scan.x(),
                                static_cast<std::size_t>(s.document.scan.pointCount)),
        s.document.scan.xLayout, s.xlo(), s.xhi());
    points = r.empty() ? 0 : r.i1 - r.i0 + 1;
  }
  QString text = QStringLiteral("Points in view: %1").arg(points);
  QString lines;
  const CatalogStore& cs = wb.catalogs();
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlot& slot = cs.bySlot[k];
    if (slot.lineCount() == 0) continue;
    lines += QStringLiteral("  %1: %2").arg(k).arg(slot.plainInView());
    // With two different harmonics the harmonic set is counted apart, none in view included.
    if (cs.harmonicSetDerived) lines += QStringLiteral(" + %1 harmonic").arg(slot.harmonicInView());
  }
  if (!lines.isEmpty()) text += QStringLiteral("   Catalog lines in view by slot:") + lines;
  return text;
}

void showViewCounts(Workbench& wb) { wb.statusLine().showCounts(viewCountsText(wb)); }

void redrawScan(Workbench& wb, bool rescale) {
  RedrawSettings rs = readRedrawSettings(wb);
  keepSettings(wb, rs.view);
  drawScan(wb, rs, rescale);
}

void findCatalogLinesInView(Workbench& wb) {
  const RedrawSettings rs = readRedrawSettings(wb);
  keepSettings(wb, rs.view);
  findLines(wb, rs);
}

void drawCatalogLines(Workbench& wb) {
  const RedrawSettings rs = readRedrawSettings(wb);
  keepSettings(wb, rs.view);
  drawLines(wb, rs);
}

void refreshPeakLists(Workbench& wb) {
  RedrawSettings rs = readRedrawSettings(wb);
  keepSettings(wb, rs.view);
  findPeaksInView(wb, rs);
}

bool findPeaksAgain(Workbench& wb, const FoundPeaks& how) {
  const Store& st = wb.store();
  const SearchedSpectrum spectrum = searchedSpectrum(st);
  if (how.spectrum != !spectrum.processed.empty()) return false;
  if (how.spectrum && !(st.view.conditioned.key == how.column)) return false;
  searchPeaks(wb, how, spectrum);
  return true;
}

void drawSlotSwatches(Workbench& wb, const CatalogRing& ring) {
  QComboBox* box = wb.ui.mainPanel->CATRING;
  for (int slot = 0; slot < CatalogStore::kSlots; ++slot) {
    const auto k = static_cast<std::size_t>(slot);
    setRingSwatch(box, ring.item[k], ring.open[k] ? wb.catalogs().bySlot[k].color : -1);
  }
}

std::span<const double> plottedValues(const Store& store) {
  const LoadedScan& scan = store.document.scan;
  const auto n = static_cast<std::size_t>(scan.pointCount);
  if (const double* v = store.view.conditioned.valuesFor(scan)) return {v, n};
  return {scan.shownY(), n};
}

const PlottedPyramid& plottedPyramid(Store& store) {
  PlottedPyramid& p = store.view.plotted;
  const LoadedScan& scan = store.document.scan;
  if (!scan.complete() || scan.pointCount < 2) {
    p = {};
    return p;
  }
  const std::span<const double> y = plottedValues(store);
  const unsigned long generation =
      store.view.conditioned.valuesFor(scan) ? store.view.conditioned.generation : 0;
  if (!p.pyramid || p.values != y.data() || p.points != y.size() || p.version != scan.version ||
      p.generation != generation) {
    p.pyramid = std::make_shared<const MinMaxPyramid>(
        y, std::span<const double>(scan.x(), static_cast<std::size_t>(scan.pointCount)));
    p.owner = scan.values;
    p.values = y.data();
    p.points = y.size();
    p.version = scan.version;
    p.generation = generation;
  }
  return p;
}

void markRedraw(Workbench& wb, unsigned marks) {
  RedrawState& r = wb.store().view.redraw;
  r.pending |= marks;
  if (r.batchDepth > 0) return;
  // A gesture or the file watch, outside any command: the title follows what it changed.
  flushRedraw(wb);
  followBench(wb);
}

void flushRedraw(Workbench& wb) {
  RedrawState& r = wb.store().view.redraw;
  // Steps may mark again (a rescale changes the view the catalogs follow): what they mark is
  // covered by the steps still to come, so the marks are taken once, up front.
  const unsigned m = r.pending;
  r.pending = 0;
  if (m == 0) return;
  ++r.counts.flushes;
  Store& s = wb.store();
  // The settings as the panels hold them now, read once for every step: no step reads a
  // widget.
  RedrawSettings rs = readRedrawSettings(wb);
  keepSettings(wb, rs.view);
  if (m & kRescaleScan) {
    drawScan(wb, rs, true);
  } else if ((m & kRedrawScan) || ((m & kRedrawScanIfShown) && s.scanShown())) {
    drawScan(wb, rs, false);
  }
  // The scan step fits the threshold slide to the new y range, which may move its value.
  rs.view.threshold = rs.threshold.value;
  if (m & kRedrawCatalogs) {
    findLines(wb, rs);
    // No line in view: the sticks went with the search; an old simulation goes too.
    if (wb.catalogs().linesInView() > 0)
      drawLines(wb, rs);
    else
      deletePlot(wb, s.view.plots.simulation());
  } else if (m & kRedrawSticks) {
    drawLines(wb, rs);
  }
  if (m & kRedrawPeaks) findPeaksInView(wb, rs);
}

RedrawBatch::RedrawBatch(Workbench& wb) : wb_(wb) { ++wb.store().view.redraw.batchDepth; }

RedrawBatch::~RedrawBatch() {
  RedrawState& r = wb_.store().view.redraw;
  if (--r.batchDepth > 0) return;
  flushRedraw(wb_);
  followBench(wb_);
}

void followThresholdRange(Workbench& wb) {
  RedrawSettings rs = readRedrawSettings(wb);
  followThreshold(wb, rs);
}

void showCursorReadouts(Workbench& wb) {
  const std::array<QPointF, 2> c = readCursors(wb);
  showCursorReadouts(wb, c[0], c[1]);
}

void drawCursorRectangle(Workbench& wb) {
  const std::array<QPointF, 2> c = readCursors(wb);
  drawCursorRectangle(wb, c[0], c[1]);
}

void showLimits(Workbench& wb) {
  const ViewRange& v = wb.store().view.zoom.current();
  Ui::SCALING& sc = *wb.ui.scalingPanel;
  setCtrlValue(sc.X1, v.xlo);
  setCtrlValue(sc.X2, v.xhi);
  setCtrlValue(sc.Y1, v.ylo);
  setCtrlValue(sc.Y2, v.yhi);
}

}  // namespace mw
