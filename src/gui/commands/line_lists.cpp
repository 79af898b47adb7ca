// The measured-line lists of the two line-list panels: picks from a peak-list file, check
// marks by hand, by "Mark Lines" against the catalog table and by "Checks", labels of the
// checked lines on the graph, and line-list files written from the checked lines.
#include <QString>
#include <set>

#include "core/lines/append_text.h"
#include "core/lines/assignments.h"
#include "core/lines/catalog_table.h"
#include "core/lines/line_list.h"
#include "core/lines/picks.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/catalog_table_view.h"
#include "gui/platform/check_list.h"
#include "gui/platform/graph.h"
#include "gui/platform/widgets.h"
#include "gui/status_line.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void enableLineListButton(Workbench& wb) { setDimmed(wb.ui.linesPanel->Linelist, false); }

// "Peaklist to Picks": the points in view of the first y column (as read, whatever column is
// shown) that reach the threshold become the measured lines of the line-list panel.
void takePicksFromData(Workbench& wb, const Event&) {
  Store& st = wb.store();
  const LoadedScan& scan = st.document.scan;
  if (scan.pointCount != 0) enableLineListButton(wb);
  const double threshold = wb.ui.mainPanel->THRESHOLD->value();
  PeakStore& peaks = st.document.lineLists.peaks;
  const auto n = static_cast<std::size_t>(scan.complete() ? scan.pointCount : 0);
  picksFromPoints({scan.x(), n}, {scan.xyValues().data() + n, n}, threshold, st.xlo(), st.xhi(),
                  peaks);
  CheckList* list = wb.ui.linesPanel->PEAKLIST;
  list->beginRefill();
  for (std::size_t i = 0; i < peaks.size(); ++i)
    list->append(picksLabel(peaks.frequency(i), peaks.amplitude(i)), peaks.frequency(i));
  list->endRefill();
}

// Labels of the checked lines of the line-list panel, at 0.9 of their amplitude (held at 0.9
// of the view's upper y once that would pass 0.95 of it, so a label sits on its line at any
// scale of the scan). A frequency that already carries a label gets no second one; labels
// stay, also when their line is unchecked, until Erase or another scan removes them.
void labelCheckedLines(Workbench& wb, const Event&) {
  LineListState& ll = wb.store().document.lineLists;
  if (ll.labelFlag == 1) {
    const CheckList* list = wb.ui.linesPanel->PEAKLIST;
    std::vector<int>& labels = wb.store().view.labelPlots;
    std::set<QString> shown;
    for (int h : labels) shown.insert(wb.graph().textOf(h));
    const double top = wb.store().yhi();
    for (std::size_t i = 0; i < ll.peaks.size(); ++i) {
      // An index past the list (the list refilled by another producer) is not drawn.
      if (!list->isChecked(static_cast<int>(i))) continue;
      const double f = ll.peaks.frequency(i);
      const QString text = QString::fromStdString(graphLabelText(f));
      if (!shown.insert(text).second) continue;
      // Kept, so Erase and another scan take the labels away, and undo puts them back.
      LineLabel label{f, graphLabelY(ll.peaks.amplitude(i), top), text.toStdString()};
      labels.push_back(wb.graph().plotText(label.x, label.y, text, 0x000000));
      ll.labels.push_back(std::move(label));
    }
  }
  enableLineListButton(wb);
}

void switchLabels(Workbench& wb, const Event&) {
  int& flag = wb.store().document.lineLists.labelFlag;
  flag = flag == 0 ? 1 : 0;
  wb.ui.linesPanel->Label->setText(flag == 0 ? "No Label" : "Label");
}

struct LinePanel {
  CheckList* list;
  CatalogTable* table;
  QDoubleSpinBox* error;
  LineScale scale;
};

LinePanel plainPanel(Workbench& wb) {
  const Ui::Lines& p = *wb.ui.linesPanel;
  return {p.PEAKLIST, p.TABLE, p.ERROR, LineScale::Plain};
}
LinePanel harmonicPanel(Workbench& wb) {
  const Ui::HLines& p = *wb.ui.harmonicLinesPanel;
  return {p.PEAKLIST, p.TABLE, p.ERROR, LineScale::Harmonic};
}

// The status line after "Mark Lines": how many of the measured lines matched, with the window
// and the shift they were matched with, so a mark that found nothing says why.
QString markedText(int marked, int lines, double error, double lowShift, double highShift) {
  const QString shift =
      lowShift == highShift
          ? QString("shift %1 MHz").arg(lowShift, 0, 'f', 3)
          : QString("shifts %1 to %2 MHz").arg(lowShift, 0, 'f', 3).arg(highShift, 0, 'f', 3);
  return QString("%1 of %2 lines marked (error window ± %3 MHz, %4)")
      .arg(marked)
      .arg(lines)
      .arg(QString::number(error))
      .arg(shift);
}

// "Mark Lines": checks every measured line within the error window of a catalog table row,
// each row at its own slot's shift (harmonic rows where their harmonic stick is drawn), and
// says on the status line how many matched, also when none did.
void markLines(Workbench& wb, const LinePanel& p) {
  const CatalogStore& cs = wb.catalogs();
  const auto& rows = p.table->rows();
  std::vector<CatalogCandidate> candidates;
  candidates.reserve(rows.size());
  for (const CatalogTableRow& r : rows) {
    CatalogCandidate c;
    c.frequency = r.frequency;
    c.offset = cs.bySlot[static_cast<std::size_t>(r.slot)].derivedShift;
    c.tag = r.tag;
    c.slot = r.slot;
    c.line = r.line;
    candidates.push_back(c);
  }
  const int n = p.list->count();
  std::vector<double> values(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) values[static_cast<std::size_t>(j)] = p.list->value(j);
  std::vector<char> checked(static_cast<std::size_t>(n), 0);
  markMatchingLines(values, candidates, p.error->value(), p.scale,
                    {cs.measuredHarmonic, cs.aliasedHarmonic}, checked);
  int marked = 0;
  for (int j = 0; j < n; ++j)
    if (checked[static_cast<std::size_t>(j)]) {
      p.list->setChecked(j, true);
      ++marked;
    }
  // The shifts the rows were matched with; without rows, the shift the slide sets.
  double low = wb.ui.mainPanel->SHIFTER->value(), high = low;
  if (!candidates.empty()) {
    low = high = candidates.front().offset;
    for (const CatalogCandidate& c : candidates) {
      low = std::min(low, c.offset);
      high = std::max(high, c.offset);
    }
  }
  wb.statusLine().showNotice(markedText(marked, n, p.error->value(), low, high));
}

// "Linelist": the checked lines of the panel's list appended to a file the user names (a new
// name creates it). Nothing is written when the file cannot be opened or written.
void writeLineList(Workbench& wb, const LinePanel& p) {
  std::string& last = wb.store().dialogs.lineListPath;
  QString path;
  if (!selectAppendFile(wb, FileKind::Lines, last, "*.*", {}, path)) return;
  last = path.toStdString();
  if (refuseWriteOverOpenFile(wb, "Linelist", last)) return;
  std::vector<std::string_view> labels;
  for (int i = 0; i < p.list->count(); ++i)
    if (p.list->isChecked(i)) labels.push_back(p.list->label(i));
  const bool appended = holdsSomething(last);
  const Result<Written> written = appendTextToFile(last, lineListText(labels));
  if (!written) {
    showMessage(wb, "Linelist", QString::fromStdString(written.error().text()));
    return;
  }
  recordAppend(wb, *written);
  WriteReport report;
  report.count = static_cast<long>(labels.size());
  report.one = "line";
  report.many = "lines";
  report.appended = appended;
  showWritten(wb, last, report);
}

void invertLineChecks(Workbench& wb, const Event&) {
  enableLineListButton(wb);
  CheckList* list = wb.ui.linesPanel->PEAKLIST;
  // The first npeaks items: an index the list does not have is passed over.
  const std::size_t n = wb.store().document.lineLists.peaks.size();
  for (std::size_t i = 0; i < n; ++i) list->toggleChecked(static_cast<int>(i));
}

}  // namespace

void registerLineListCommands(Registry& r) {
  r.add("convert2picks", takePicksFromData);
  r.add("Plot_picks", labelCheckedLines);
  r.add("Change_LABEL", switchLabels);
  r.add("Mark_Lines", [](Workbench& wb, const Event&) { markLines(wb, plainPanel(wb)); });
  r.add("Mark_Harmonic_Lines",
        [](Workbench& wb, const Event&) { markLines(wb, harmonicPanel(wb)); });
  r.add("Make_Linelist", [](Workbench& wb, const Event&) { writeLineList(wb, plainPanel(wb)); });
  r.add("Make_Harmonic_Linelist",
        [](Workbench& wb, const Event&) { writeLineList(wb, harmonicPanel(wb)); });
  r.add("Toggle_Checks", invertLineChecks);
}

}  // namespace mw
