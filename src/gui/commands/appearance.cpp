// How the graph looks: the show/hide pairs of the settings and colours panels, grid lines,
// the comment as the graph's title, axis names and tick labels, colours, fonts, printing,
// and the conditioning settings that redraw the scan.
#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <algorithm>
#include <vector>

#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/fit_curves.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/show_hide.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// Settings > Grid carries a check mark while the grid is on, however it came on (the menu,
// the settings kept from the last run, a workspace).
void showGridCheck(Workbench& wb) {
  if (QAction* a = wb.menuItem("PGRID")) {
    const Graph& g = wb.graph();
    a->setChecked(g.gridVisible(true) || g.gridVisible(false));
  }
}

void toggleGrid(Workbench& wb, const Event&) {
  Graph& g = wb.graph();
  g.setGridVisible(true, !g.gridVisible(true));
  g.setGridVisible(false, !g.gridVisible(false));
  showGridCheck(wb);
}

void changeAxisName(Workbench& wb, bool x) {
  QString buffer = wb.graph().axisName(x);
  wb.dialogs().prompt("New Axis Name", "Enter the Desired Axis Name.", 261, buffer);
  wb.graph().setAxisName(x, buffer);
}

void editComment(Workbench& wb, const Event&) {
  QString text;
  const int b = wb.dialogs().threeButton("New Comment", "Enter Comment", "Show Comment with Header",
                                         "Show Comment Only", "Cancel", 261, text);
  if (b != 1 && b != 2) return;
  wb.store().document.texts.commentMode = b == 1 ? 1 : 0;
  wb.store().document.texts.dataHeader = text.toStdString();
  writeComment(wb);
}

void changeGraphFontSize(Workbench& wb, const Event&) {
  const int v = std::max(1, wb.ui.appearancePanel->FONT->value());
  const Appearance& look = wb.store().view.look;
  wb.graph().setTextFonts(QString::fromStdString(look.fontName), v, v + 4, v, look.fontBold != 0,
                          look.fontColor);
}

void chooseFont(Workbench& wb, const Event&) {
  Appearance& look = wb.store().view.look;
  FontChoice f;
  f.family = QString::fromStdString(look.fontName);
  f.bold = look.fontBold != 0;
  f.color = look.fontColor;
  f.size = std::clamp(wb.graph().tickLabelSize(), 4, 60);
  wb.dialogs().chooseFont("Choose Font", "example", f);
  // Whatever the dialog's result, its values apply and stay as the next presets.
  look.fontName = f.family.toStdString();
  look.fontBold = f.bold ? 1 : 0;
  look.fontColor = f.color;
  const int size = std::clamp(f.size, 4, 60);
  wb.graph().setTextFonts(f.family, size, size, size, f.bold, f.color);
}

void conditioningChanged(Workbench& wb, const Event&) {
  markRedraw(wb, kRedrawScan |
                     (wb.catalogs().simulationMode != SimMode::None ? kRedrawSticks : 0u) |
                     kRedrawPeaks);
}

void changeScanColor(Workbench& wb, const Event&) {
  wb.store().view.look.scanColor = wb.ui.appearancePanel->DATA1_2->color();
  markRedraw(wb, wb.ui.scalingPanel->X_Scaling->isChecked() ? kRescaleScan : kRedrawScan);
}

void changeSimulationColor(Workbench& wb, const Event&) {
  wb.store().view.look.simColor = wb.ui.appearancePanel->DATA1_3->color();
  markRedraw(wb, kRedrawSticks);
}

// The calculator result in the new colour: a waveform over the displayed scan's x grid (MHz).
void changeCalculatorColor(Workbench& wb, const Event&) {
  Store& s = wb.store();
  s.view.look.mathColor = wb.ui.appearancePanel->DATA1_4->color();
  int& plot = s.view.plots.calculator();
  if (plot) plot = wb.graph().deletePlot(plot);
  const std::vector<double>& r = s.document.calc.state.result;
  if (r.empty()) return;  // no result yet: nothing to draw
  plot = wb.graph().plotWaveform(r.data(), static_cast<long>(r.size()), s.document.scan.start,
                                 s.document.scan.step, s.view.look.plotType, false,
                                 s.view.look.mathColor);
}

// The fit curves in the new colour, with their own points.
void changeFitColor(Workbench& wb, const Event&) {
  wb.store().view.look.fitColor = wb.ui.appearancePanel->DATA1_5->color();
  drawFitCurves(wb);
}

void printGraph(Workbench& wb, const Event&) {
  // At screen resolution the page is laid out in pixels of the size the graph's fonts were
  // made for; the drawing is vectors, so the print is as sharp as the printer. A graph is
  // wider than high: landscape unless the user picks otherwise.
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  if (!wb.dialogs().confirmPrint("Print Graph", printer)) return;
  if (!wb.graph().printPage(printer))
    showMessage(wb, "Print Graph", "The printer could not be opened: nothing was printed.");
}

}  // namespace

void connectGridCheck(Workbench& wb) {
  QAction* a = wb.menuItem("PGRID");
  if (!a) return;
  for (QObject* o : a->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(o))
      QObject::connect(menu, &QMenu::aboutToShow, menu, [&wb] { showGridCheck(wb); });
  showGridCheck(wb);
}

void registerAppearanceCommands(Registry& r) {
  registerShowHidePair(r, "Show_Settings", "Hide_Settings", &Ui::Analy::SHOWSETTINGS, "SETTINGS");
  registerShowHidePair(r, "Show_Colors", "Hide_Colors", &Ui::Analy::Colors, "Colors");
  r.add("Grid", toggleGrid);
  r.add("PGRID", toggleGrid);
  r.add("SGHS", [](Workbench& wb, const Event&) {
    wb.graph().setTitleVisible(!wb.graph().titleVisible());
  });
  r.add("x_show_hide", [](Workbench& wb, const Event&) {
    wb.graph().setTickLabelsVisible(true, !wb.graph().tickLabelsVisible(true));
  });
  r.add("y_show_hide", [](Workbench& wb, const Event&) {
    wb.graph().setTickLabelsVisible(false, !wb.graph().tickLabelsVisible(false));
  });
  r.add("CXL", [](Workbench& wb, const Event&) { changeAxisName(wb, true); });
  r.add("CLY", [](Workbench& wb, const Event&) { changeAxisName(wb, false); });
  r.add("SEC", editComment);
  r.add("Change_Graph_Font", changeGraphFontSize);
  r.add("Change_FONT", chooseFont);
  r.add("Change_Scan_Color", changeScanColor);
  r.add("Change_Sim_Color", changeSimulationColor);
  r.add("Change_Math_Color", changeCalculatorColor);
  r.add("Change_Fit_Color", changeFitColor);
  r.add("Derivative", conditioningChanged);
  r.add("smoothie2", conditioningChanged);
  r.add("PG", printGraph);
}

}  // namespace mw
