// The Loomis–Wood panel: the displayed scan cut into windows and drawn as rows of coloured
// cells on the panel's canvas. The picture is drawn only on these commands (a new scan or a
// changed setting waits for "Replot", the main panel's toggle or the panel coming up), and a click
// on a cell names the frequencies behind it and centres the main graph on them.
#include "core/loomiswood/loomis_wood.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QImage>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "core/formats/png_file.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/canvas.h"
#include "gui/platform/dialogs.h"
#include "gui/redraw.h"
#include "gui/status_line.h"
#include "gui/workbench.h"
#include "gui/zoom_control.h"

namespace mw {
namespace {

LoomisWoodSettings settingsFromPanel(const Ui::LM& lm) {
  LoomisWoodSettings s;
  s.widthMHz = lm.LMWidth->value();
  s.skipMHz = lm.LMSkip->value();
  s.offsetMHz = lm.LMOffset->value();
  s.amplitude = lm.LMAmp->value();
  s.pixelWidth = lm.PixelWidth->value();
  s.pixelHeight = lm.PixelHeight->value();
  s.maxColumns = lm.MaxWidth->value();
  s.maxRows = lm.MaxHeight->value();
  return s;
}

void showCellUnderPixel(Workbench& wb, int x, int y);

// The main graph centred on a cell, as wide as a row of the diagram (MHz): one new zoom
// level, so "o" goes back to the view before. The y range stays (or follows the data in the
// new window with "Fit y to data").
void centreGraphOnCell(Workbench& wb, double centreMHz, double widthMHz) {
  RedrawBatch batch(wb);
  ViewRange r = wb.store().view.zoom.current();
  r.xlo = centreMHz - widthMHz / 2;
  r.xhi = centreMHz + widthMHz / 2;
  fitYToVisibleData(wb, r);
  showView(wb, r, true);
}

// Draws the diagram of the displayed scan with the panel's settings. A setting that gives
// no picture gets a message and leaves the canvas as it was.
void drawLoomisWoodOnCanvas(Workbench& wb) {
  Store& store = wb.store();
  const LoadedScan& scan = store.document.scan;
  const long points = scan.complete() ? scan.pointCount : 0;
  const double dx = points >= 2 ? scan.x()[1] - scan.x()[0] : 0.0;
  const LoomisWoodSettings settings = settingsFromPanel(*wb.ui.loomisWoodPanel);
  Result<LoomisWoodLayout> plan = planLoomisWood(points, dx, settings);
  if (!plan) {
    showMessage(wb, "Loomis Wood", QString::fromStdString(plan.error().message));
    return;
  }
  LoomisWoodLayout& l = *plan;
  // A short scan at the default canvas size would give a picture a few dozen pixels high.
  const bool enlarged = enlargeSmallCells(settings, l);
  QImage image(static_cast<int>(l.canvasWidth()), static_cast<int>(l.canvasHeight()),
               QImage::Format_RGB32);
  if (image.isNull()) {
    showMessage(wb, "Loomis Wood",
                QString("There is not enough memory for a canvas of %1 x %2 pixels.")
                    .arg(l.canvasWidth())
                    .arg(l.canvasHeight()));
    return;
  }
  // Format_RGB32 pixels are 0xFFRRGGBB words, rows bytesPerLine apart.
  auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
  const std::span<std::uint32_t> pixels(bits, static_cast<std::size_t>(image.sizeInBytes() / 4));
  drawLoomisWood(plottedValues(store), l, pixels, image.bytesPerLine() / 4);
  wb.ui.loomisWoodPanel->CANVAS->setImage(std::move(image));

  LoomisWoodShown& shown = store.view.loomisWood;
  if (!shown.clicksConnected) {
    // Clicks mean something once there is a picture.
    QObject::connect(wb.ui.loomisWoodPanel->CANVAS, &Canvas::pixelClicked,
                     wb.ui.loomisWoodPanel->CANVAS,
                     [&wb](int x, int y) { showCellUnderPixel(wb, x, y); });
    shown.clicksConnected = true;
  }
  shown.drawn = true;
  shown.layout = l;
  shown.start = scan.x()[0];
  shown.step = dx;
  shown.points = points;
  shown.scanVersion = scan.version;
  setDimmed(wb.ui.loomisWoodPanel->SAVEIMAGE, false);
  wb.ui.loomisWoodPanel->cellReadout->setText(
      enlarged ? QString("Cells drawn %1 x %2 pixels: the diagram is under %3 pixels high. Click a "
                         "cell to read its frequencies.")
                     .arg(l.pixelWidth)
                     .arg(l.pixelHeight)
                     .arg(kSmallDiagramHeight)
               : QString("Click a cell to read its frequencies."));
}

// "Save Image…": the diagram as the canvas shows it, as a PNG file, through the one writer;
// an existing file is replaced only when the user agrees.
void saveLoomisWoodImage(Workbench& wb, const Event&) {
  const QString title = "Save Loomis-Wood Image";
  const QImage& image = wb.ui.loomisWoodPanel->CANVAS->image();
  if (!wb.store().view.loomisWood.drawn || image.isNull()) {
    showMessage(wb, title, "No diagram is drawn yet: Replot draws it.");
    return;
  }
  FileRequest req;
  req.title = title;
  req.pattern = "*.png";
  req.typeList = "*.png";
  req.forSaving = true;
  QString path;
  const int chosen = chooseFile(wb, FileKind::Figure, req, path);
  if (chosen == Dialogs::kCancelled || path.isEmpty()) return;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix.isEmpty()) path += ".png";
  if (refuseWriteOverOpenFile(wb, title, path.toStdString())) return;
  if (!suffix.isEmpty() && suffix != "png") {
    // The picture is PNG whatever the name says: a .jpg or .svg holding it would mislead.
    showMessage(wb, title,
                path + ": the diagram is written as a PNG file; give the name the extension .png.");
    return;
  }
  if (QFileInfo(path).exists() &&
      wb.dialogs().yesNo(title, QFileInfo(path).absoluteFilePath() + " exists. Replace it?") != 1)
    return;
  // Format_RGB32 rows are 0xFFRRGGBB words, bytesPerLine apart.
  const Result<Written> written =
      writePngFile(path.toStdString(), reinterpret_cast<const std::uint32_t*>(image.constBits()),
                   image.width(), image.height(), image.bytesPerLine() / 4);
  if (!written) {
    showError(wb, title, written.error());
    return;
  }
  wb.statusLine().showNotice(QString("Loomis\u2013Wood image written to %1 (%2 \u00d7 %3 pixels)")
                                 .arg(writtenName(path.toStdString()))
                                 .arg(image.width())
                                 .arg(image.height()));
}

// The frequencies behind the cell under canvas pixel (x, y).
void showCellUnderPixel(Workbench& wb, int x, int y) {
  const LoomisWoodShown& shown = wb.store().view.loomisWood;
  if (!shown.drawn) return;
  const LoomisWoodLayout& l = shown.layout;
  const long row = y / l.pixelHeight, column = x / l.pixelWidth;
  if (row >= l.rows || column >= l.columns) return;
  const long first = l.firstPoint(row, column);
  const long last = first + l.pointsPerCell - 1;
  QString text = QString("Row %1, column %2: ").arg(row).arg(column);
  if (first + l.pointsPerCell + 1 >= shown.points) {
    text += "beyond the end of the scan (not drawn)";
  } else {
    // The layout counts points on the first step of the scan; a survey whose steps vary
    // (joined sweeps) has its frequencies read from the scan itself while it is loaded.
    const LoadedScan& scan = wb.store().document.scan;
    const bool sameScan = scan.complete() && scan.version == shown.scanVersion;
    auto frequency = [&](long i) {
      return sameScan ? scan.x()[std::min(i, static_cast<long>(scan.pointCount) - 1)]
                      : shown.start + static_cast<double>(i) * shown.step;
    };
    const double f0 = frequency(first), f1 = frequency(last);
    const long rowStart = l.firstPoint(row, 0);
    centreGraphOnCell(
        wb, (f0 + f1) / 2,
        std::abs(frequency(rowStart + l.columns * l.pointsPerCell) - frequency(rowStart)));
    text += l.pointsPerCell == 1 ? QString("%1 MHz (point %2)").arg(f0, 0, 'f', 4).arg(first)
                                 : QString("%1 to %2 MHz (points %3 to %4)")
                                       .arg(f0, 0, 'f', 4)
                                       .arg(f1, 0, 'f', 4)
                                       .arg(first)
                                       .arg(last);
  }
  wb.ui.loomisWoodPanel->cellReadout->setText(text);
}

void hideLoomisWoodPanel(Workbench& wb, const Event&) {
  wb.showPanel("LM", false);
  setCtrlValue(wb.ui.mainPanel->LM, false);
}

void toggleLoomisWoodPanel(Workbench& wb, const Event& ev) {
  if (!wb.ui.mainPanel->LM->isChecked()) {
    hideLoomisWoodPanel(wb, ev);
    return;
  }
  wb.showPanel("LM", true);
  drawLoomisWoodOnCanvas(wb);
}

void changeLoomisWoodArrowStep(Workbench& wb, const Event&) {
  Ui::LM& lm = *wb.ui.loomisWoodPanel;
  const double step = lm.LMStep->value();
  for (QWidget* w : {static_cast<QWidget*>(lm.LMOffset), static_cast<QWidget*>(lm.LMSkip),
                     static_cast<QWidget*>(lm.LMWidth), static_cast<QWidget*>(lm.LMAmp)})
    setCtrlStep(w, step);
}

}  // namespace

void connectLoomisWoodPanel(Workbench& wb) {
  QWidget* dock = wb.panelDock("LM");
  if (!dock) return;
  // However the panel comes up (the toggle, a menu, the layout kept from the last run), it
  // shows the diagram of the scan loaded, not an empty canvas; a scan already drawn stays.
  QObject::connect(qobject_cast<QDockWidget*>(dock), &QDockWidget::visibilityChanged, dock,
                   [&wb](bool visible) {
                     const Store& s = wb.store();
                     const LoomisWoodShown& shown = s.view.loomisWood;
                     if (!visible || !s.document.scan.complete() || s.document.scan.pointCount < 2)
                       return;
                     if (shown.drawn && shown.scanVersion == s.document.scan.version) return;
                     wb.invoke("lm");
                   });
}

void registerLoomisWoodCommands(Registry& r) {
  r.add("loomiswood", toggleLoomisWoodPanel);
  r.add("lm", [](Workbench& wb, const Event&) { drawLoomisWoodOnCanvas(wb); });
  r.add("Hide_LM", hideLoomisWoodPanel);
  r.setHideCommand("LM", "Hide_LM");
  r.add("change_LMStep", changeLoomisWoodArrowStep);
  r.add("Save_LM_Image", saveLoomisWoodImage);
}

}  // namespace mw
