// The "Series" dock: definition, rows, measurements, gestures and its workspace value.
#include "gui/series_dock.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/series/series_lin.h"
#include "core/series/series_picture.h"
#include "gui/assignment_session.h"
#include "gui/controls.h"
#include "gui/messages.h"
#include "gui/panel_settings.h"
#include "gui/panels.h"
#include "gui/platform/series_rows_view.h"
#include "gui/redraw.h"
#include "gui/workbench.h"
#include "gui/zoom_control.h"

namespace mw {

namespace {

// The shapes of the dock's ring, in its order.
constexpr std::array<const char*, 9> kShapeNames = {"gauss",   "d1gauss",   "d2gauss",
                                                    "lorentz", "d1lorentz", "d2lorentz",
                                                    "voigt",   "d1voigt",   "d2voigt"};

// The clamp turns the ring's index -1 (nothing selected) into 0, "gauss", so the array is never
// indexed outside its nine names.
MemberShape dockShape(Workbench& wb) {
  const int i = std::clamp(wb.ui.seriesPanel->SERIESFIT->currentIndex(), 0,
                           static_cast<int>(kShapeNames.size()) - 1);
  return memberShapeNamed(kShapeNames[static_cast<std::size_t>(i)]).value_or(MemberShape{});
}

// Null stands for both a slot number out of range and a slot without lines, so callers need a
// single test before they use the catalog.
const CatalogLines* slotLines(Workbench& wb, int slot) {
  if (slot < 0 || slot >= CatalogStore::kSlots) return nullptr;
  const CatalogSlot& s = wb.catalogs().bySlot[static_cast<std::size_t>(slot)];
  return s.lineCount() > 0 ? &s.lines() : nullptr;
}

double slotShift(Workbench& wb, int slot) {
  if (slot < 0 || slot >= CatalogStore::kSlots) return 0.0;
  return wb.catalogs().bySlot[static_cast<std::size_t>(slot)].shift;
}

// The conditioned column the rows show and its pyramid, built again only for a new column.
struct TraceView {
  // Both members borrow: the trace holds views of the scan's x and the plotted values, the pointer
  // belongs to the plotted pyramid. Use a TraceView within one call and do not keep it across a
  // change of scan or conditioning.
  SeriesTrace trace;
  const MinMaxPyramid* pyramid = nullptr;
};

// Gives nothing for a scan still incomplete or with fewer than two points; callers take that as
// "no rows to draw or measure".
std::optional<TraceView> traceOf(Workbench& wb) {
  Store& st = wb.store();
  const LoadedScan& scan = st.document.scan;
  if (!scan.complete() || scan.pointCount < 2) return std::nullopt;
  const std::span<const double> y = plottedValues(st);
  const std::span<const double> x(scan.x(), static_cast<std::size_t>(scan.pointCount));
  const PlottedPyramid& p = plottedPyramid(st);
  const ViewSettings v = readViewSettings(wb);
  return TraceView{{x, y, v.conditioning.smoothing}, p.pyramid.get()};
}

QString number(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Builds the label from left to right and stops early for a member missing from the catalog, which
// has no prediction to compare with. The centre is the row's, so a centre of 1000.0123 over a
// prediction of 1000.0000 reads "offset +0.012".
QString rowLabel(const SeriesMember& m, const SeriesMeasurement& r, double centre) {
  QString t = QString("m = %1").arg(m.m);
  if (!m.quantum.upper.empty()) t += "   " + QString::fromStdString(quantumPairText(m.quantum));
  if (!m.present()) return t + "   not in the catalog";
  t += "   " + number(m.predicted, 4) + " MHz";
  // The offset as shown (3 decimals, MHz): none for one that rounds to zero.
  const double offset = centre - m.predicted;
  if (std::fabs(offset) >= 0.0005)
    t += QString("   offset %1%2").arg(offset > 0 ? "+" : "").arg(number(offset, 3));
  // The plus sign is added by hand because QString::number writes only a minus. A blend is
  // mentioned from two lines up, as a single line is no blend.
  if (r.found)
    t += QString("   obs %1 ± %2, o−c %3%4")
             .arg(number(r.observed, 4), number(r.error, 4), obsMinusCalc(m, r) >= 0 ? "+" : "",
                  number(obsMinusCalc(m, r), 4));
  if (r.blend.size() > 1) t += QString("   blend of %1").arg(r.blend.size());
  return t;
}

void sayOnDock(Workbench& wb, const QString& text) {
  wb.ui.seriesPanel->SERIESREADOUT->setText(text);
}

// The measurements of members first ... last - 1 as rows of the assignment table: one edit.
AssignmentEdit assignMembers(Workbench& wb, std::size_t first, std::size_t last) {
  const SeriesShown& s = wb.store().view.series;
  const CatalogLines* lines = slotLines(wb, s.definition.slot);
  // Keeps the two subspans below within bounds. They cut members and measured alike, so both
  // vectors must have the same length; installSeries and followAssignmentTable see to that.
  if (lines == nullptr || first >= last || last > s.members.size()) return {};
  const std::vector<AssignmentRow> rows =
      seriesAssignmentRows(*lines, s.definition.slot, slotShift(wb, s.definition.slot),
                           std::span(s.members).subspan(first, last - first),
                           std::span(s.measured).subspan(first, last - first));
  if (rows.empty()) return {};
  return addAssignmentRows(wb, rows);
}

// The members' measurements as the assignment table holds them (the measurements are the
// view's, the table is the document's): a measurement stands while the table has a row of the
// dock's slot for its member's transition at that observed frequency; one the table no longer
// holds (undone, deleted) goes with its obs - calc; a row the table holds for a member without
// that measurement (redone, edited, read with a workspace) is shown as the table gives it.
void followAssignmentTable(Workbench& wb) {
  // Runs before measurements are drawn, counted or used for the follow polynomial, so that an undo
  // or an edit of the table also reaches the dock. It changes the view only, never the table.
  SeriesShown& s = wb.store().view.series;
  const CatalogLines* lines = slotLines(wb, s.definition.slot);
  // A series made from a list of frequencies is left alone: its measurements stay as they were
  // taken, whatever the table holds.
  if (!s.defined || lines == nullptr || !s.definition.frequencies.empty()) return;
  const std::vector<AssignmentRow>& rows = wb.store().document.assignments.rows;
  // The frequency is compared exactly, along with the slot and every quantum number of both
  // states. The caller must test present() first, since m.line is used as an index into the
  // catalog here.
  const auto sameTransition = [&](const AssignmentRow& r, const SeriesMember& m) {
    const auto q = static_cast<std::size_t>(r.quantumCount);
    if (r.slot != s.definition.slot || q != m.quantum.upper.size() || q != m.quantum.lower.size() ||
        r.catalogFrequency != lines->frequency[static_cast<std::size_t>(m.line)])
      return false;
    for (std::size_t k = 0; k < q; ++k)
      if (r.upper[k] != m.quantum.upper[k] || r.lower[k] != m.quantum.lower[k]) return false;
    return true;
  };
  // Existing measurements keep their index and added members start without one, so the loop can
  // index both vectors together.
  s.measured.resize(s.members.size());
  for (std::size_t i = 0; i < s.members.size(); ++i) {
    const SeriesMember& m = s.members[i];
    SeriesMeasurement& r = s.measured[i];
    const AssignmentRow* held = nullptr;
    if (m.present())
      for (const AssignmentRow& row : rows)
        if (sameTransition(row, m)) {
          // The search goes on after a match, so without the measurement's own row the last
          // matching row wins. With rows observed at 100.0 and 100.2, a measurement of 100.0 stops
          // at the first and is kept; a member without a measurement takes 100.2.
          held = &row;
          if (r.found && row.observed == r.observed) break;  // the measurement's own row
        }
    if (held == nullptr) {
      r = {};
    } else if (!r.found || held->observed != r.observed) {
      // Emptied first so that the blend and other details of the former measurement do not stay
      // beside the table's frequency. When the held row agrees with the measurement neither branch
      // runs, and those details survive.
      r = {};
      r.found = true;
      r.observed = held->observed;
      r.error = held->uncertainty;
    }
  }
}

}  // namespace

// Reads the controls afresh at each call, so drawing and measuring use what the dock shows at that
// moment.
SeriesSettings seriesSettingsFromDock(Workbench& wb) {
  const Ui::Series& p = *wb.ui.seriesPanel;
  const ViewSettings v = readViewSettings(wb);
  SeriesSettings s;
  s.widthMHz = p.SERIESWIDTH->value();
  // The shift is that of the slot the shown series was defined with, not of the slot box, which
  // may have been changed since without defining again.
  s.shift = slotShift(wb, wb.store().view.series.definition.slot);
  s.follow = p.SERIESFOLLOW->isChecked();
  s.followDegree = p.SERIESDEGREE->value();
  s.fitShape = dockShape(wb);
  s.defaultError = p.SERIESERROR->value();
  s.peaks = v.peakSearch();
  s.temperature = v.temperature;
  return s;
}

namespace {

// The series shown becomes `d` with its members; a changed definition starts again at the
// first row with nothing measured, the same one keeps its measurements and place.
void installSeries(SeriesShown& s, SeriesDefinition d, std::vector<SeriesMember> members) {
  // Compared before the move below overwrites the old definition. Clearing `defined` beforehand
  // forces a fresh start even for an equal definition, which applySeriesSetup relies on.
  const bool same = s.defined && s.definition == d;
  s.definition = std::move(d);
  s.members = std::move(members);
  if (!same) {
    s.measured.assign(s.members.size(), {});
    s.top = 0;
    s.selected = 0;
  }
  s.defined = true;
}

}  // namespace

// Everything is parsed and looked up into locals first, and the shown series is replaced only when
// all of it succeeded. After a false return the earlier series still stands and the user has had a
// message. The caller redraws.
bool defineSeriesFromDock(Workbench& wb) {
  const Ui::Series& p = *wb.ui.seriesPanel;
  SeriesDefinition d;
  d.slot = p.SERIESSLOT->value();
  Result<QuantumPair> first = parseQuantumPair(p.SERIESFIRST->text().toStdString());
  if (!first) {
    showMessage(wb, "Series", "First member: " + QString::fromStdString(first.error().message));
    return false;
  }
  Result<QuantumPair> step = parseQuantumPair(p.SERIESSTEP->text().toStdString());
  if (!step) {
    showMessage(wb, "Series", "Step: " + QString::fromStdString(step.error().message));
    return false;
  }
  d.first = *first;
  d.step = *step;
  d.mMin = p.SERIESMMIN->value();
  d.mMax = p.SERIESMMAX->value();
  const CatalogLines* lines = slotLines(wb, d.slot);
  if (lines == nullptr) {
    showMessage(wb, "Series",
                QString("Catalog slot %1 is empty: open a catalog there first.").arg(d.slot));
    return false;
  }
  Result<std::vector<SeriesMember>> members = findSeriesMembers(d, lines);
  if (!members) {
    showMessage(wb, "Series", QString::fromStdString(members.error().message));
    return false;
  }
  SeriesShown& s = wb.store().view.series;
  // d is copied here, not moved, because the message below still reads its slot.
  installSeries(s, d, std::move(*members));
  const auto present = std::count_if(s.members.begin(), s.members.end(),
                                     [](const SeriesMember& m) { return m.present(); });
  sayOnDock(wb, QString("%1 of %2 members in catalog slot %3.")
                    .arg(present)
                    .arg(s.members.size())
                    .arg(d.slot));
  return true;
}

// One member per frequency, numbered from 0: five frequencies give m = 0 to 4. An empty catalog
// slot is not refused here, unlike in defineSeriesFromDock; findSeriesMembers gets a null pointer
// for it.
bool defineSeriesFromFrequencies(Workbench& wb, std::vector<double> frequencies,
                                 const QString& from) {
  SeriesDefinition d;
  d.slot = wb.ui.seriesPanel->SERIESSLOT->value();
  d.mMin = 0;
  // Taken before the next line moves the vector away, after which its size could no longer be
  // relied on.
  d.mMax = static_cast<int>(frequencies.size()) - 1;
  d.frequencies = std::move(frequencies);
  Result<std::vector<SeriesMember>> members = findSeriesMembers(d, slotLines(wb, d.slot));
  if (!members) {
    showMessage(wb, "Series", QString::fromStdString(members.error().message));
    return false;
  }
  SeriesShown& s = wb.store().view.series;
  installSeries(s, std::move(d), std::move(*members));
  sayOnDock(wb, QString("%1 frequencies from %2, one row each.").arg(s.members.size()).arg(from));
  return true;
}

// Brings the measurements in line with the table, settles which members are visible, computes a
// picture for each of those rows, paints them into one image and hands it to the view with the
// labels. It also corrects top, selected and rowsShown, so callers may set the first two freely.
void drawSeriesDock(Workbench& wb) {
  SeriesShown& s = wb.store().view.series;
  SeriesRowsView* view = wb.ui.seriesPanel->SERIESROWS;
  const std::optional<TraceView> t = traceOf(wb);
  // Done before the early return, so the measurements follow the table even while no scan is open.
  followAssignmentTable(wb);
  if (!s.defined || !t) {
    view->setRows({}, {}, s.rowHeight);
    s.rowsShown = 0;
    if (s.defined) sayOnDock(wb, "Open a scan to see the rows.");
    return;
  }
  const int n = static_cast<int>(s.members.size());
  // The last member may stand alone in the first row: with 20 members a top of 25 becomes 19, and
  // one row is left to show. The upper limit of at least 0 keeps the clamp valid for an empty
  // series.
  s.top = std::clamp(s.top, 0, std::max(0, n - 1));
  const int rows = std::min(view->rowsThatFit(s.rowHeight), n - s.top);
  s.rowsShown = rows;
  // The selection counts rows from the top of the dock, not members, so it is limited to the rows
  // visible now.
  s.selected = std::clamp(s.selected, 0, std::max(0, rows - 1));
  const SeriesSettings settings = seriesSettingsFromDock(wb);
  // Uses all members, not just the visible ones, so a row's centre does not depend on how far the
  // dock is scrolled.
  const FollowPolynomial follow = followOf(s.members, s.measured, settings);
  const auto window =
      std::span(s.members).subspan(static_cast<std::size_t>(s.top), static_cast<std::size_t>(rows));
  const auto measured =
      std::span(s.measured)
          .subspan(static_cast<std::size_t>(s.top), static_cast<std::size_t>(rows));
  // Sticks of every open slot, with its shift.
  std::vector<SlotLines> shown;
  // Runs parallel to `shown`, since empty slots are skipped and the position no longer tells the
  // slot: with slots 0 and 2 open, entry 1 belongs to slot 2.
  std::vector<int> shownSlots;
  for (int k = 0; k < CatalogStore::kSlots; ++k)
    if (const CatalogLines* c = slotLines(wb, k)) {
      shown.emplace_back(c, slotShift(wb, k));
      shownSlots.push_back(k);
    }
  const std::vector<SeriesRowPicture> pictures =
      seriesRowPictures(window, measured, follow, settings, shown, shownSlots);
  const SeriesPictureLayout layout{std::max(16, view->width()), s.rowHeight};
  QImage image(static_cast<int>(layout.width), static_cast<int>(layout.rowHeight * rows),
               QImage::Format_RGB32);
  // An image of zero height, as with no rows, is null in Qt, and so is one whose memory could not
  // be had; there are no pixels to write then.
  if (image.isNull()) return;
  // Format_RGB32 uses four bytes a pixel, so the size and the line stride passed below are divided
  // by 4 to count pixels instead of bytes.
  auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
  drawSeriesRows(t->trace.x, *t->pyramid, pictures, layout,
                 std::span(bits, static_cast<std::size_t>(image.sizeInBytes() / 4)),
                 image.bytesPerLine() / 4, s.scratch);
  QStringList labels;
  for (int r = 0; r < rows; ++r)
    labels << (r == s.selected ? "▶ " : "") + rowLabel(window[static_cast<std::size_t>(r)],
                                                       measured[static_cast<std::size_t>(r)],
                                                       pictures[r].centre);
  view->setRows(std::move(image), std::move(labels), s.rowHeight);
}

void showSeriesAssignments(Workbench& wb) {
  followAssignmentTable(wb);
  const SeriesShown& s = wb.store().view.series;
  if (s.defined) {
    const auto held = std::count_if(s.measured.begin(), s.measured.end(),
                                    [](const SeriesMeasurement& m) { return m.found; });
    // Said before drawing, so that without a scan the request to open one, set by drawSeriesDock,
    // is what remains on the dock.
    sayOnDock(wb, QString("%1 of %2 members assigned in the assignment table.")
                      .arg(held)
                      .arg(s.members.size()));
  }
  drawSeriesDock(wb);
}

// Measures every member anew and replaces all earlier measurements, also those of members where
// nothing is found this time. The rows go to the assignment table as one edit; drawing the dock is
// left to the caller.
void fitAllSeriesRows(Workbench& wb) {
  SeriesShown& s = wb.store().view.series;
  const std::optional<TraceView> t = traceOf(wb);
  if (!s.defined || !t) return;
  const SeriesSettings settings = seriesSettingsFromDock(wb);
  const SlotLines slot(slotLines(wb, s.definition.slot), settings.shift);
  s.measured = measureSeries(t->trace, slot, s.members, settings);
  const auto found = std::count_if(s.measured.begin(), s.measured.end(),
                                   [](const SeriesMeasurement& m) { return m.found; });
  const AssignmentEdit edit = assignMembers(wb, 0, s.members.size());
  // The two counts come from different places and can differ: `found` counts measurements, while
  // the other is what the table edit reports as inserted.
  sayOnDock(wb, QString("%1 of %2 members measured; %3 rows added to the assignment table.")
                    .arg(found)
                    .arg(s.members.size())
                    .arg(edit.inserted.size()));
}

// The row counts from the top of the dock, so with top 10, row 2 is member index 12. A range or
// `fit` keeps the dock's line shape; with neither, the shape is dropped and the line is measured
// without one.
void measureSeriesRow(Workbench& wb, int row, std::optional<std::pair<double, double>> range,
                      bool fit) {
  SeriesShown& s = wb.store().view.series;
  const std::optional<TraceView> t = traceOf(wb);
  const int i = s.top + row;
  if (!s.defined || !t || row < 0 || i >= static_cast<int>(s.members.size())) return;
  const SeriesMember& m = s.members[static_cast<std::size_t>(i)];
  if (!m.present()) {
    sayOnDock(wb, QString("m = %1 is not in the catalog: nothing to assign.").arg(m.m));
    return;
  }
  // Must come before followOf, or measurements already undone in the table would still bend the
  // polynomial that places this row's centre.
  followAssignmentTable(wb);
  SeriesSettings settings = seriesSettingsFromDock(wb);
  if (!fit && !range) settings.fitShape.reset();
  const FollowPolynomial follow = followOf(s.members, s.measured, settings);
  const SlotLines slot(slotLines(wb, s.definition.slot), settings.shift);
  SeriesMeasurement r =
      measureMember(t->trace, slot, m, rowCentre(m, follow, settings.shift), settings, range);
  // Returns before anything is stored, so a failed try leaves the member's earlier measurement and
  // the table as they were.
  if (!r.found) {
    sayOnDock(wb, QString("m = %1: no line found there.").arg(m.m));
    return;
  }
  // Stored first because assignMembers reads the measurement from the view, not from r.
  s.measured[static_cast<std::size_t>(i)] = r;
  assignMembers(wb, static_cast<std::size_t>(i), static_cast<std::size_t>(i) + 1);
  sayOnDock(wb, QString("m = %1 assigned at %2 ± %3 MHz.")
                    .arg(m.m)
                    .arg(number(r.observed, 4), number(r.error, 4)));
}

// Scrolls without drawing. The selected row keeps its place in the dock and so stands for another
// member afterwards.
void moveSeriesRows(Workbench& wb, int by) {
  SeriesShown& s = wb.store().view.series;
  s.top = std::clamp(s.top + by, 0, std::max(0, static_cast<int>(s.members.size()) - 1));
}

// Kept within the box's own limits, so repeated zooming stops at the narrowest or widest row
// instead of leaving the range.
void scaleSeriesRows(Workbench& wb, double factor) {
  QDoubleSpinBox* w = wb.ui.seriesPanel->SERIESWIDTH;
  setCtrlValue(w, std::clamp(w->value() * factor, w->minimum(), w->maximum()));
}

// The fraction is the place across the row, 0 at its left edge and 1 at its right. For a row
// centred on 1000 MHz, 20 MHz wide, a fraction of 0.75 gives 1005, and the graph then shows 995 to
// 1015.
void centreGraphOnSeriesRow(Workbench& wb, int row, double fraction) {
  SeriesShown& s = wb.store().view.series;
  const int i = s.top + row;
  if (!s.defined || row < 0 || i >= static_cast<int>(s.members.size())) return;
  s.selected = row;
  const SeriesSettings settings = seriesSettingsFromDock(wb);
  const double centre = rowCentre(s.members[static_cast<std::size_t>(i)],
                                  followOf(s.members, s.measured, settings), settings.shift);
  if (!std::isfinite(centre)) return;
  const double at = centre + (fraction - 0.5) * settings.widthMHz;
  // Opened before the view is changed, so that the y fit and the new range fall within one batch.
  RedrawBatch batch(wb);
  ViewRange r = wb.store().view.zoom.current();
  r.xlo = at - settings.widthMHz / 2;
  r.xhi = at + settings.widthMHz / 2;
  fitYToVisibleData(wb, r);
  showView(wb, r, true);
}

// Fills the dock's boxes from the line and then defines the series through them, just as if the
// user had typed the values. False after the boxes are set means the definition failed; the boxes
// keep the new values.
bool seriesFromCatalogLine(Workbench& wb, int slot, int line) {
  const CatalogLines* lines = slotLines(wb, slot);
  if (lines == nullptr || line < 0 || line >= lines->lineCount()) return false;
  const std::optional<QuantumPair> q =
      catalogQuantumPair(lines->quantumText[static_cast<std::size_t>(line)], lines->quantumCount);
  if (!q || q->upper.empty()) {
    showMessage(wb, "Series",
                "This line's quantum numbers do not read as numbers: no series can follow it.");
    return false;
  }
  Ui::Series& p = *wb.ui.seriesPanel;
  setCtrlValue(p.SERIESSLOT, slot);
  p.SERIESFIRST->setText(QString::fromStdString(quantumPairText(*q)));
  // The dock's step where it fits these numbers; else the first number of each state up by one.
  const Result<QuantumPair> step = parseQuantumPair(p.SERIESSTEP->text().toStdString());
  // A step that cannot be read or counts a different number of quantum numbers cannot be added to
  // this line's. For three numbers per state the replacement is 1, 0, 0 in both.
  if (!step || step->upper.size() != q->upper.size()) {
    QuantumPair by;
    by.upper.assign(q->upper.size(), 0);
    by.lower.assign(q->lower.size(), 0);
    by.upper[0] = by.lower[0] = 1;
    p.SERIESSTEP->setText(QString::fromStdString(quantumPairText(by)));
  }
  // The line is member m = 0, in the first row.
  setCtrlValue(p.SERIESMMIN, 0);
  // With the minimum now 0, a negative maximum would leave no members; 19 gives twenty.
  if (p.SERIESMMAX->value() < 0) setCtrlValue(p.SERIESMMAX, 19);
  wb.showPanel("Series", true);
  if (!defineSeriesFromDock(wb)) return false;
  SeriesShown& s = wb.store().view.series;
  // installSeries keeps the old place when the definition is unchanged, so the line would not
  // surely be in the first row without this.
  s.top = 0;
  s.selected = 0;
  drawSeriesDock(wb);
  return true;
}

// Takes the boxes as they stand, even if the series shown was defined with other values; only a
// frequency list comes from the shown series, as no box holds it. Text that does not parse leaves
// its pair at the default.
SeriesSetup captureSeriesSetup(Workbench& wb) {
  const Ui::Series& p = *wb.ui.seriesPanel;
  const SeriesShown& s = wb.store().view.series;
  SeriesSetup out;
  out.definition.slot = p.SERIESSLOT->value();
  if (auto q = parseQuantumPair(p.SERIESFIRST->text().toStdString())) out.definition.first = *q;
  if (auto q = parseQuantumPair(p.SERIESSTEP->text().toStdString())) out.definition.step = *q;
  out.definition.mMin = p.SERIESMMIN->value();
  out.definition.mMax = p.SERIESMMAX->value();
  if (s.defined && !s.definition.frequencies.empty())
    out.definition.frequencies = s.definition.frequencies;
  out.width = p.SERIESWIDTH->value();
  out.fitShape = memberShapeName(dockShape(wb));
  out.defaultError = p.SERIESERROR->value();
  out.follow = p.SERIESFOLLOW->isChecked();
  out.followDegree = p.SERIESDEGREE->value();
  out.top = s.top;
  out.shown = wb.panelVisible("Series");
  return out;
}

// Sets the controls first, then defines the series through them, and last restores the scroll
// position.
void applySeriesSetup(Workbench& wb, const SeriesSetup& s) {
  Ui::Series& p = *wb.ui.seriesPanel;
  const SeriesDefinition& d = s.definition;
  setCtrlValue(p.SERIESSLOT, d.slot);
  p.SERIESFIRST->setText(d.first.upper.empty() ? QString()
                                               : QString::fromStdString(quantumPairText(d.first)));
  p.SERIESSTEP->setText(d.step.upper.empty() ? QString()
                                             : QString::fromStdString(quantumPairText(d.step)));
  setCtrlValue(p.SERIESMMIN, d.mMin);
  setCtrlValue(p.SERIESMMAX, d.mMax);
  setCtrlValue(p.SERIESWIDTH, s.width);
  // A shape name not in the list matches nothing and leaves the ring where it is.
  for (std::size_t k = 0; k < kShapeNames.size(); ++k)
    if (s.fitShape == kShapeNames[k]) p.SERIESFIT->setCurrentIndex(static_cast<int>(k));
  setCtrlValue(p.SERIESERROR, s.defaultError);
  setCtrlValue(p.SERIESFOLLOW, s.follow);
  setCtrlValue(p.SERIESDEGREE, s.followDegree);
  SeriesShown& shown = wb.store().view.series;
  // Makes installSeries drop the old measurements even if the definition is the same. Those the
  // assignment table holds come back through followAssignmentTable when the dock is drawn.
  shown.defined = false;
  wb.showPanel("Series", s.shown);
  // The pairs and the slot are tested before defineSeriesFromDock is called, so a setup without a
  // series, or one whose catalog is not open, is passed over without a message.
  const bool defined = d.frequencies.empty()
                           ? !d.first.upper.empty() && !d.step.upper.empty() &&
                                 slotLines(wb, d.slot) != nullptr && defineSeriesFromDock(wb)
                           : defineSeriesFromFrequencies(wb, d.frequencies, "the workspace");
  if (defined) {
    // Only now, because defining has just set top to 0. A value past the last member is brought
    // back by drawSeriesDock.
    shown.top = s.top;
    if (s.shown) drawSeriesDock(wb);
  }
}

}  // namespace mw
