// Catalog bySlot on the main panel: opening a catalog into a slot, re-selecting and closing
// it, the lines in view at the chosen temperature (plain and harmonic) drawn as sticks, and
// the slot settings that move or scale them.
#include <QAbstractButton>
#include <algorithm>

#include "core/catalog/intensity.h"
#include "core/catalog/slot_label.h"
#include "core/formats/read_catalog.h"
#include "core/text/parse_answer.h"
#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/workbench.h"

namespace mw {

void startSimulation(Workbench& wb);  // simulation_commands.cpp

namespace {

const QString kOpenCatalog = "Open Catalog";

int selectedSlot(Workbench& wb) {
  return std::clamp(wb.ival("Analy", "CATRING"), 0, CatalogStore::kSlots - 1);
}

QWidget* catRing(Workbench& wb) { return wb.ctrl("Analy", "CATRING"); }

// Ring items carry their slot number as value; find the item of a slot.
int itemOfSlot(Workbench& wb, int slot) {
  QWidget* ring = catRing(wb);
  for (int i = 0; i < ringCount(ring); ++i)
    if (ringValueAt(ring, i) == slot) return i;
  return slot;
}

void deletePlot(Workbench& wb, int& handle) {
  if (handle) handle = wb.graph().deletePlot(handle);
}

void captureSlotSettings(Workbench& wb, CatalogSlot& s) {
  s.finen = wb.val("CONVO", "FINEINT");
  s.coarsen = wb.ival("CONVO", "COARSEINT");
  s.colorn = wb.ival("CONVO", "COLORNUM_M");
  wb.set("Analy", "COLORNUM_M", s.colorn);
  s.lwn = wb.val("CONVO", "LINEWIDTH");
  s.shiftn = wb.val("Analy", "SHIFTER");
}

void restoreSlotSettings(Workbench& wb, const CatalogSlot& s) {
  wb.set("CONVO", "FINEINT", s.finen);
  wb.set("CONVO", "COARSEINT", s.coarsen);
  wb.set("CONVO", "LINEWIDTH", s.lwn);
  wb.set("Analy", "SHIFTER", s.shiftn);
  wb.set("CONVO", "COLORNUM_M", s.colorn);
  wb.set("Analy", "COLORNUM_M", s.colorn);
  wb.set("CONVO", "harm", wb.catalogs().harm1);
  wb.set("CONVO", "harm_1", wb.catalogs().harm2);
}

void setSlotLabel(Workbench& wb, int slot, const QString& name) {
  const CatalogSlot& s = wb.catalogs().bySlot[slot];
  const std::string label =
      catalogRingLabel(name.toStdString(), s.finen, s.coarsen, s.lwn, s.shiftn);
  setRingLabel(catRing(wb), itemOfSlot(wb, slot), QString::fromStdString(label));
}

// Reads the chosen catalog file into the slot; false (slot untouched, message shown) when it
// cannot be read or holds no line.
bool loadCatalog(Workbench& wb, int slot, const QString& path) {
  CatalogStore& cs = wb.catalogs();
  const std::string p = path.toStdString();
  const CatalogFormat fmt = catalogFormatFromPath(p);
  if (fmt == CatalogFormat::Tolvane) {
    QString answer;
    // Cancelling the partition-sum prompt cancels the load.
    if (!wb.dialogs().prompt("Tolvane Input", "Please enter Partition sum", 250, answer))
      return false;
    if (auto q = leadingReal(answer.toStdString())) cs.Q = *q;
    if (cs.Q == 0.0) cs.Q = 1.0;
  }
  Store& st = wb.store();
  std::string text;
  if (!readThroughSlot(wb, 1, p, text, "Open Catalog")) return false;
  Result<CatalogRead> read =
      readCatalog(text, fmt, st.maxlines, fmt == CatalogFormat::Tolvane ? cs.Q : 1.0);
  if (!read) {
    showMessage(wb, "Open Catalog", path + ": " + QString::fromStdString(read.error().message));
    return false;
  }
  CatalogRead& r = *read;
  CatalogSlot& s = cs.bySlot[slot];
  deletePlot(wb, st.plothandles.catplot(slot));
  s.catpath = p;
  s.lines = std::move(r.lines);
  return true;
}

int opencatm(Workbench& wb, const Event&) {
  const int slot = selectedSlot(wb);
  CatalogSlot& s = wb.catalogs().bySlot[slot];
  const QString label = ringLabel(catRing(wb), itemOfSlot(wb, slot));
  if (!label.contains(kOpenCatalog)) {
    restoreSlotSettings(wb, s);
    return 0;
  }
  FileRequest req;
  req.startPath = QString::fromStdString(s.catpath);
  req.pattern = "*.cat";
  req.typeList = "*.cat; *.mrg; *.par; *.out";
  req.title = "Select a Catalog File to Graph";
  QString path;
  if (wb.dialogs().selectFile(req, path) != Dialogs::kExisting) return 0;
  if (!loadCatalog(wb, slot, path)) return 0;
  wb.store().catinfo = s.catpath;
  writeComment(wb);
  captureSlotSettings(wb, s);
  CalcCat(wb);
  PlotCat(wb);
  setSlotLabel(wb, slot, path);
  setRingIndex(catRing(wb), itemOfSlot(wb, slot));
  return 0;
}

int Close_catalog(Workbench& wb, const Event&) {
  const int slot = selectedSlot(wb);
  const int item = itemOfSlot(wb, slot);
  if (ringLabel(catRing(wb), item).contains(kOpenCatalog)) return 0;
  setRingLabel(catRing(wb), item, QString("Open Catalog #%1").arg(slot));
  Store& st = wb.store();
  deletePlot(wb, st.plothandles.catplot(slot));
  deletePlot(wb, st.plothandles.hcatplot(slot));
  st.catinfo.clear();
  writeComment(wb);
  CatalogSlot& s = wb.catalogs().bySlot[slot];
  s.lines = CatalogLines{};
  s.view = LinesInView{};
  s.hview = LinesInView{};
  if (wb.catalogs().type != 0) {
    CalcCat(wb);
    PlotCat(wb);
  }
  return 0;
}

int ShiftCat(Workbench& wb, const Event&) {
  const int slot = selectedSlot(wb);
  wb.catalogs().bySlot[slot].shiftn = wb.val("Analy", "SHIFTER");
  rebuildSelectedRingLabel(wb);
  CalcCat(wb);
  PlotCat(wb);
  return 0;
}

int adjust_int(Workbench& wb, const Event&) {
  CatalogSlot& s = wb.catalogs().bySlot[selectedSlot(wb)];
  s.coarsen = wb.ival("CONVO", "COARSEINT");
  s.finen = wb.val("CONVO", "FINEINT");
  rebuildSelectedRingLabel(wb);
  PlotCat(wb);
  return 0;
}

int adjust_color(Workbench& wb, const Event& ev) {
  const QString from = ev.panel == "CONVO" ? "CONVO" : "Analy";
  const int c = wb.ival(from, "COLORNUM_M");
  wb.catalogs().bySlot[selectedSlot(wb)].colorn = c;
  wb.set("CONVO", "COLORNUM_M", c);
  wb.set("Analy", "COLORNUM_M", c);
  PlotCat(wb);
  return 0;
}

int Change_Cat(Workbench& wb, const Event&) {
  wb.catalogs().type = wb.ival("CONVO", "CatStyle");
  setDimmed(wb.ctrl("CONVO", "TYPE"), wb.catalogs().type == 0);
  deletePlot(wb, wb.store().plothandles.simplot());
  PlotCat(wb);
  return 0;
}

int SCHF(Workbench& wb, const Event&) {
  QString answer;
  if (!wb.dialogs().prompt("Harmonic Factor", "Enter the measured and the aliased harmonics.", 261,
                           answer))
    return 0;
  const std::vector<int> v = leadingInts(answer.toStdString(), 2);
  if (v.size() < 2) return 0;
  // The controls keep the harmonics at 1 or more; the globals take the values the controls
  // accepted, so a typed 0 can never become a divisor.
  wb.set("CONVO", "harm", v[0]);
  wb.set("CONVO", "harm_1", v[1]);
  wb.catalogs().harm1 = wb.ival("CONVO", "harm");
  wb.catalogs().harm2 = wb.ival("CONVO", "harm_1");
  return 0;
}

int drawSticks(Workbench& wb, const LinesInView& v, double scale, int color) {
  auto& scratch = wb.catalogs().stickScratch;
  scratch.resize(static_cast<std::size_t>(v.count));
  for (int m = 0; m < v.count; ++m) scratch[m] = scale * v.inten[m];
  const int type = wb.store().plot_type == kThickLine ? Graph::kThickLine : Graph::kThinLine;
  return wb.graph().plotSticks(v.pos.data(), scratch.data(), v.count, type, color);
}

}  // namespace

void CalcCat(Workbench& wb) {
  CatalogStore& cs = wb.catalogs();
  Store& st = wb.store();
  const double T = wb.val("CONVO", "Temperature");
  const double x1 = st.xlo(), x2 = st.xhi();
  cs.harm1 = std::max(1, wb.ival("CONVO", "harm"));
  cs.harm2 = std::max(1, wb.ival("CONVO", "harm_1"));
  const bool harmonics = cs.harm1 != cs.harm2;
  const double factor = static_cast<double>(cs.harm2) / cs.harm1;
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    CatalogSlot& s = cs.bySlot[k];
    s.offsetn = s.shiftn;
    selectLinesInView(s.lines, s.offsetn, 1.0, x1, x2, T, s.view);
    if (s.jjn() == 0) deletePlot(wb, st.plothandles.catplot(k));
    // Equal harmonics derive no harmonic set: its sticks go away rather than stay at the
    // positions of an older factor.
    if (harmonics) {
      selectLinesInView(s.lines, s.offsetn, factor, x1, x2, T, s.hview);
    } else {
      s.hview.count = 0;
    }
    if (s.hjjn() == 0) deletePlot(wb, st.plothandles.hcatplot(k));
  }
}

void PlotCat(Workbench& wb) {
  CatalogStore& cs = wb.catalogs();
  Store& st = wb.store();
  cs.harmpct = wb.val("CONVO", "HARM_PCT");
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    CatalogSlot& s = cs.bySlot[k];
    if (s.jjn()) {
      deletePlot(wb, st.plothandles.catplot(k));
      st.plothandles.catplot(k) = drawSticks(wb, s.view, s.scale(), s.colorn);
    }
    if (s.hjjn()) {
      deletePlot(wb, st.plothandles.hcatplot(k));
      st.plothandles.hcatplot(k) =
          drawSticks(wb, s.hview, cs.harmpct * s.scale() / 100.0, s.colorn);
    }
  }
  if (cs.linesInView() == 0) {
    deletePlot(wb, st.plothandles.simplot());
  } else if (wb.ival("CONVO", "CatStyle") > 0) {
    startSimulation(wb);
  }
}

void redrawTail(Workbench& wb) {
  CalcCat(wb);
  if (wb.catalogs().linesInView() > 0) {
    PlotCat(wb);
  } else {
    deletePlot(wb, wb.store().plothandles.simplot());
  }
}

void rebuildSelectedRingLabel(Workbench& wb) {
  const int slot = selectedSlot(wb);
  const int item = itemOfSlot(wb, slot);
  const QString current = ringLabel(catRing(wb), item);
  if (current.contains(kOpenCatalog)) return;  // an empty slot keeps its plain label
  const CatalogSlot& s = wb.catalogs().bySlot[slot];
  const std::string label =
      rebuildRingLabel(current.toStdString(), s.finen, s.coarsen, s.lwn, s.shiftn);
  setRingLabel(catRing(wb), item, QString::fromStdString(label));
}

void registerCatalogCommands(Registry& r) {
  r.add("opencatm", opencatm);
  r.add("Close_catalog", Close_catalog);
  r.add("ShiftCat", ShiftCat);
  r.add("adjust_int", adjust_int);
  r.add("adjust_color", adjust_color);
  r.add("Change_Cat", Change_Cat);
  r.add("Change_Shift_Cat_Inc", [](Workbench& wb, const Event&) {
    setCtrlStep(wb.ctrl("Analy", "SHIFTER"), wb.val("Analy", "INCRSHIFTCAT"));
    return 0;
  });
  r.add("Show_Convo", [](Workbench& wb, const Event&) {
    wb.showPanel("CONVO", wb.ival("Analy", "SHOWCONVO") != 0);
    return 0;
  });
  r.add("Hide_Convo", [](Workbench& wb, const Event&) {
    wb.showPanel("CONVO", false);
    wb.set("Analy", "SHOWCONVO", 0);
    return 0;
  });
  r.add("SCHF", SCHF);
  r.add("SCDS", [](Workbench& wb, const Event&) {
    wb.set("CONVO", "CatStyle", wb.ival("CONVO", "CatStyle") == 0 ? 1 : 0);
    return 0;
  });
}

}  // namespace mw
