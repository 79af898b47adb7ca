// How the graph looks: the show/hide pairs of the settings and colours panels, grid lines,
// the comment as the graph's title, axis names and tick labels, colours, fonts, printing,
// and the conditioning settings that redraw the scan.
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// A toggle on the main panel and the panel it shows.
void showHide(Registry& r, const char* show, const char* hide, const char* toggle,
              const char* panelName) {
  r.add(show, [toggle, panelName](Workbench& wb, const Event&) {
    wb.showPanel(panelName, wb.ival("Analy", toggle) != 0);
    return 0;
  });
  r.add(hide, [toggle, panelName](Workbench& wb, const Event&) {
    wb.showPanel(panelName, false);
    wb.set("Analy", toggle, 0);
    return 0;
  });
}

int Grid(Workbench& wb, const Event&) {
  Graph& g = wb.graph();
  g.setGridVisible(true, !g.gridVisible(true));
  g.setGridVisible(false, !g.gridVisible(false));
  return 0;
}

int axisName(Workbench& wb, bool x) {
  QString buffer = wb.graph().axisName(x);
  wb.dialogs().prompt("New Axis Name", "Enter the Desired Axis Name.", 261, buffer);
  wb.graph().setAxisName(x, buffer);
  return 0;
}

int SEC(Workbench& wb, const Event&) {
  QString text;
  const int b = wb.dialogs().threeButton("New Comment", "Enter Comment", "Show Comment with Header",
                                         "Show Comment Only", "Cancel", 261, text);
  if (b != 1 && b != 2) return 0;
  wb.store().commentmode = b == 1 ? 1 : 0;
  wb.store().dataheader = text.toStdString();
  writeComment(wb);
  return 0;
}

int Change_Graph_Font(Workbench& wb, const Event&) {
  const int v = std::max(1, wb.ival("Colors", "FONT"));
  Store& s = wb.store();
  wb.graph().setTextFonts(QString::fromStdString(s.fontname), v, v + 4, v, s.fontbold != 0,
                          s.fontcolor);
  return 0;
}

int Change_FONT(Workbench& wb, const Event&) {
  Store& s = wb.store();
  FontChoice f;
  f.family = QString::fromStdString(s.fontname);
  f.bold = s.fontbold != 0;
  f.color = s.fontcolor;
  f.size = std::clamp(wb.graph().tickLabelSize(), 4, 60);
  wb.dialogs().chooseFont("Choose Font", "example", f);
  // Whatever the dialog's result, its values apply and stay as the next presets.
  s.fontname = f.family.toStdString();
  s.fontbold = f.bold ? 1 : 0;
  s.fontcolor = f.color;
  const int size = std::clamp(f.size, 4, 60);
  wb.graph().setTextFonts(f.family, size, size, size, f.bold, f.color);
  return 0;
}

int conditioningChanged(Workbench& wb, const Event&) {
  CalcData(wb, 0);
  if (wb.catalogs().type != 0) PlotCat(wb);
  Thresh(wb);
  return 0;
}

int PG(Workbench& wb, const Event&) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dlg(&printer, wb.mainWindow());
  dlg.setWindowTitle("Print Graph");
  if (dlg.exec() != QDialog::Accepted) return 0;
  QCPPainter painter(&printer);
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  Graph& g = wb.graph();
  // Scale the on-screen graph to fill the page, keeping its aspect ratio.
  const double sx = double(page.width()) / g.width(), sy = double(page.height()) / g.height();
  const double f = std::min(sx, sy);
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  g.toPainter(&painter, int(page.width() / f), int(page.height() / f));
  return 0;
}

}  // namespace

void registerAppearanceCommands(Registry& r) {
  showHide(r, "Show_Settings", "Hide_Settings", "SHOWSETTINGS", "SETTINGS");
  showHide(r, "Show_Colors", "Hide_Colors", "Colors", "Colors");
  r.add("Grid", Grid);
  r.add("PGRID", Grid);
  r.add("SGHS", [](Workbench& wb, const Event&) {
    wb.graph().setTitleVisible(!wb.graph().titleVisible());
    return 0;
  });
  r.add("x_show_hide", [](Workbench& wb, const Event&) {
    wb.graph().setTickLabelsVisible(true, !wb.graph().tickLabelsVisible(true));
    return 0;
  });
  r.add("y_show_hide", [](Workbench& wb, const Event&) {
    wb.graph().setTickLabelsVisible(false, !wb.graph().tickLabelsVisible(false));
    return 0;
  });
  r.add("CXL", [](Workbench& wb, const Event&) { return axisName(wb, true); });
  r.add("CLY", [](Workbench& wb, const Event&) { return axisName(wb, false); });
  r.add("SEC", SEC);
  r.add("Change_Graph_Font", Change_Graph_Font);
  r.add("Change_FONT", Change_FONT);
  r.add("Change_Scan_Color", [](Workbench& wb, const Event&) {
    wb.store().scan_color = wb.ival("Colors", "DATA1_2");
    CalcData(wb, wb.ival("SCALING", "X_Scaling"));
    return 0;
  });
  r.add("Change_Sim_Color", [](Workbench& wb, const Event&) {
    wb.store().sim_color = wb.ival("Colors", "DATA1_3");
    PlotCat(wb);
    return 0;
  });
  r.add("Derivative", conditioningChanged);
  r.add("smoothie2", conditioningChanged);
  r.add("PG", PG);
}

}  // namespace mw
