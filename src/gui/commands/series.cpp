// The "Series" dock: a series of catalog lines shown as rows around their predictions (View >
// Series), and the gestures on its rows: a click centres the main graph there, a drag fits
// and assigns the line under it, Enter assigns the strongest peak near the prediction, Up and
// Down move the series by one member, + and - and the wheel widen or narrow every row.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QObject>
#include <cmath>

#include "core/series/frequency_list.h"
#include "core/series/series_run.h"
#include "gui/command_set.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/catalog_table_view.h"
#include "gui/platform/series_rows_view.h"
#include "gui/redraw.h"
#include "gui/series_dock.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void viewSeries(Workbench& wb, const Event&) {
  wb.showPanel("Series", true);
  drawSeriesDock(wb);
}

void hideSeries(Workbench& wb, const Event&) { wb.showPanel("Series", false); }

void defineSeries(Workbench& wb, const Event&) {
  if (defineSeriesFromDock(wb)) drawSeriesDock(wb);
}

void fitAllRows(Workbench& wb, const Event&) {
  if (!wb.store().view.series.defined && !defineSeriesFromDock(wb)) return;
  nameStep(wb, "Fit All Series Rows");
  fitAllSeriesRows(wb);
  drawSeriesDock(wb);
}

void redrawSeries(Workbench& wb, const Event&) { drawSeriesDock(wb); }

// A list of frequencies as the series, read as `mwbench-cli series --frequencies` reads its file.
void pasteFrequencies(Workbench& wb, const Event&) {
  const QString text = QApplication::clipboard()->text();
  Result<std::vector<double>> list = readFrequencyList(text.toStdString());
  if (!list) {
    showMessage(wb, "Series",
                "The clipboard holds no list of frequencies: " +
                    QString::fromStdString(list.error().message));
    return;
  }
  wb.showPanel("Series", true);
  if (defineSeriesFromFrequencies(wb, std::move(*list), "the clipboard")) drawSeriesDock(wb);
}

void frequenciesFromFile(Workbench& wb, const Event&) {
  FileRequest req;
  req.pattern = "*.txt";
  req.typeList = "*.txt; *.dat; *.*";
  req.title = "Select a List of Frequencies";
  QString path;
  if (chooseFile(wb, FileKind::Lines, req, path) != Dialogs::kExisting) return;
  Result<std::vector<double>> list = readFrequencyListFile(path.toStdString());
  if (!list) {
    showError(wb, "Series", list.error());
    return;
  }
  wb.showPanel("Series", true);
  if (defineSeriesFromFrequencies(wb, std::move(*list), QFileInfo(path).fileName()))
    drawSeriesDock(wb);
}

// The catalog table's context menu: "Series from this line" opens the dock with the line
// under the pointer as the first member, in the first row; dimmed off a listed line.
void showCatalogTableMenu(Workbench& wb, CatalogTable* table, QPoint at) {
  for (QMenu* old : table->findChildren<QMenu*>("SERIESMENU", Qt::FindDirectChildrenOnly)) {
    old->setObjectName(QString());
    old->close();
    old->deleteLater();
  }
  const QModelIndex index = table->indexAt(at);
  const std::vector<CatalogTableRow>& rows = table->rows();
  const bool listed = index.isValid() && index.row() < static_cast<int>(rows.size());
  auto* menu = new QMenu(table);
  menu->setObjectName("SERIESMENU");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* fromLine = menu->addAction("Series from this line");
  fromLine->setObjectName("series_from_line");
  fromLine->setEnabled(listed);
  if (listed) {
    const CatalogTableRow& r = rows[static_cast<std::size_t>(index.row())];
    QObject::connect(fromLine, &QAction::triggered, menu, [&wb, slot = r.slot, line = r.line] {
      RedrawBatch batch(wb);
      seriesFromCatalogLine(wb, slot, line);
    });
  }
  menu->popup(table->viewport()->mapToGlobal(at));
}

constexpr double kWidthStep = 1.25;  // +/- and each wheel step
constexpr const char* kAssignStep = "Assign from Series Row";

}  // namespace

void connectSeriesRows(Workbench& wb) {
  for (CatalogTable* t : {wb.ui.linesPanel->TABLE, wb.ui.harmonicLinesPanel->TABLE}) {
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(t, &QWidget::customContextMenuRequested, t,
                     [&wb, t](QPoint at) { showCatalogTableMenu(wb, t, at); });
  }
  SeriesRowsView* v = wb.ui.seriesPanel->SERIESROWS;
  QObject::connect(v, &SeriesRowsView::rowClicked, v, [&wb](int row, double fraction) {
    RedrawBatch batch(wb);
    centreGraphOnSeriesRow(wb, row, fraction);
    drawSeriesDock(wb);
  });
  // A drag and Enter assign outside any command: each opens its own step of the undo history,
  // or the assignment would be taken as the state the next step starts from and not undone.
  QObject::connect(v, &SeriesRowsView::rowDragged, v, [&wb](int row, double a, double b) {
    EditScope edit(wb, kAssignStep);
    RedrawBatch batch(wb);
    SeriesShown& st = wb.store().view.series;
    const int i = st.top + row;
    if (!st.defined || i >= static_cast<int>(st.members.size())) return;
    const SeriesSettings settings = seriesSettingsFromDock(wb);
    const double centre = rowCentre(st.members[static_cast<std::size_t>(i)],
                                    followOf(st.members, st.measured, settings), settings.shift);
    const double lo = centre - settings.widthMHz / 2;
    st.selected = row;
    measureSeriesRow(wb, row, std::pair{lo + a * settings.widthMHz, lo + b * settings.widthMHz},
                     true);
    drawSeriesDock(wb);
  });
  QObject::connect(v, &SeriesRowsView::keyCommand, v, [&wb](int key) {
    // Only Enter changes the document; the other keys move the view and record no step.
    EditScope edit(wb, kAssignStep);
    RedrawBatch batch(wb);
    SeriesShown& st = wb.store().view.series;
    if (key == Qt::Key_Up) moveSeriesRows(wb, -1);
    if (key == Qt::Key_Down) moveSeriesRows(wb, 1);
    if (key == Qt::Key_Plus) scaleSeriesRows(wb, kWidthStep);
    if (key == Qt::Key_Minus) scaleSeriesRows(wb, 1.0 / kWidthStep);
    if (key == Qt::Key_Return) measureSeriesRow(wb, st.selected, std::nullopt, false);
    drawSeriesDock(wb);
  });
  QObject::connect(v, &SeriesRowsView::wheelSteps, v, [&wb](int steps) {
    scaleSeriesRows(wb, std::pow(kWidthStep, -steps));
    drawSeriesDock(wb);
  });
  QObject::connect(v, &SeriesRowsView::resized, v, [&wb] {
    if (wb.panelVisible("Series")) drawSeriesDock(wb);
  });
}

void registerSeriesCommands(Registry& r) {
  r.add("VS", viewSeries);
  r.add("Hide_Series", hideSeries);
  r.setHideCommand("Series", "Hide_Series");
  r.add("Series_Define", defineSeries);
  r.add("Series_FitAll", fitAllRows);
  r.add("Series_Follow", redrawSeries);
  r.add("Series_Redraw", redrawSeries);
  r.add("Series_PasteFrequencies", pasteFrequencies);
  r.add("Series_FrequencyFile", frequenciesFromFile);
  // An undo or redo of an assignment: the rows show the table as it is again.
  r.addRedisplay([](Workbench& wb, const DocumentChanged& changed) {
    if (changed.assignments && wb.panelVisible("Series")) showSeriesAssignments(wb);
  });
}

}  // namespace mw
