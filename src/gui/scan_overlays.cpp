/*
 * Takes results of one scan off the graph and out of the document when another is shown. Plot
 * handles live in the view and label texts in the document, so a removal clears both, while a
 * redraw replaces only the handles and reads the texts again.
 */
#include "gui/scan_overlays.h"

#include <QFileInfo>
#include <QTableWidget>

#include "gui/fit_curves.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// A zero handle means nothing is drawn; otherwise the handle takes whatever the graph returns for
// the deletion.
void deletePlot(Workbench& wb, int& handle) {
  if (handle) handle = wb.graph().deletePlot(handle);
}

}  // namespace

void removeLineLabels(Workbench& wb) {
  std::vector<int>& labels = wb.store().view.labelPlots;
  for (int& h : labels) deletePlot(wb, h);
  labels.clear();
  wb.store().document.lineLists.labels.clear();
}

void drawLineLabels(Workbench& wb) {
  std::vector<int>& plots = wb.store().view.labelPlots;
  for (int& h : plots) deletePlot(wb, h);
  plots.clear();
  for (const LineLabel& l : wb.store().document.lineLists.labels)
    plots.push_back(wb.graph().plotText(l.x, l.y, QString::fromStdString(l.text), 0x000000));
}

void forgetResultsOfOtherScan(Workbench& wb) {
  Store& s = wb.store();
  eraseFitCurves(wb);
  deletePlot(wb, s.view.plots.calculator());
  s.document.overlays = OverlayCurves{};
  removeLineLabels(wb);
  // The fitted lines belong to the scan they were fitted on.
  s.document.fit.lines.clear();
  wb.ui.fitPanel->LINETABLE->setRowCount(0);
  // Says nothing for a negative generation or a fit made on the scan now shown. With fittedScan 3
  // the text names "scan 3 of" the file; with 0, the file alone.
  if (s.document.fit.generation >= 0 && s.document.fit.generation != s.document.scan.generation) {
    const QString file = QFileInfo(QString::fromStdString(s.document.fit.fittedPath)).fileName();
    const QString where = s.document.fit.fittedScan > 0
                              ? QString("scan %1 of %2").arg(s.document.fit.fittedScan).arg(file)
                              : file;
    wb.ui.fitPanel->FitProgress->setText("The values below were fitted on " + where +
                                         ", not on the scan now shown.");
  }
}

}  // namespace mw
