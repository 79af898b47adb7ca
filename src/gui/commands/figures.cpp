// Figures out of the graph: File > Export > "Graph Image…" (PNG, SVG or PDF at a chosen
// size and resolution) and Edit > "Copy Graph" (a picture on the clipboard). Printing stays
// with the other appearance commands.
#include <QApplication>
#include <QClipboard>
#include <algorithm>

#include "gui/commands/registration.h"
#include "gui/curves.h"
#include "gui/messages.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/platform/graph_export.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const QString kTitle = QStringLiteral("Graph Image");

// What a figure leaves out: the cursors and the rectangle between them, unless the figure
// dialog's "Include cursors" was ticked. The graph is first brought in step with the Curves
// list (what is hidden stays out, the legend names what is shown).
Graph::LeftOut figureLeftOut(Workbench& wb, const FigureSize& size) {
  syncCurves(wb);
  Graph::LeftOut out;
  if (!size.includeCursors) {
    out.cursors = true;
    if (const int rect = wb.store().view.cursorRect) out.plots.push_back(rect);
  }
  return out;
}

// What is wrong with a size (the dialog's fields keep to the limits; a script may not),
// empty when nothing is.
QString checkFigureSize(const FigureSize& size) {
  for (int side : {size.width, size.height})
    if (side < kFigureMinSide || side > kFigureMaxSide)
      return QStringLiteral("The width and height must lie between %1 and %2 pixels.")
          .arg(kFigureMinSide)
          .arg(kFigureMaxSide);
  if (size.dpi < kFigureMinDpi || size.dpi > kFigureMaxDpi)
    return QStringLiteral("The resolution must lie between %1 and %2 dpi.")
        .arg(kFigureMinDpi)
        .arg(kFigureMaxDpi);
  return {};
}

void exportGraphImage(Workbench& wb, const Event&) {
  FigureSize& lastSize = wb.store().dialogs.figureSize;
  FigureSize size = lastSize;
  if (!wb.dialogs().chooseFigureSize(kTitle, size)) return;
  if (const QString bad = checkFigureSize(size); !bad.isEmpty()) {
    showMessage(wb, kTitle, bad);
    return;
  }
  lastSize = size;
  FileRequest req;
  req.title = kTitle;
  req.pattern = "*.png";
  req.typeList = "*.png; *.svg; *.pdf";
  req.forSaving = true;
  QString path;
  if (chooseFile(wb, FileKind::Figure, req, path) == Dialogs::kCancelled) return;
  if (refuseWriteOverOpenFile(wb, kTitle, path.toStdString())) return;
  if (const QString bad = writeGraphImage(wb.graph(), path, size, figureLeftOut(wb, size));
      !bad.isEmpty()) {
    showMessage(wb, kTitle, path + ": " + bad);
    return;
  }
  showWrittenWhole(wb, "Graph", path.toStdString());
}

// The picture as the graph shows on screen (its size, at screen resolution).
void copyGraph(Workbench& wb, const Event&) {
  Graph& g = wb.graph();
  const double ratio = g.devicePixelRatioF();
  // The cursors as the figure dialog last chose (no dialog here).
  const FigureSize size{std::max(kFigureMinSide, static_cast<int>(g.width() * ratio)),
                        std::max(kFigureMinSide, static_cast<int>(g.height() * ratio)),
                        static_cast<int>(96 * ratio), wb.store().dialogs.figureSize.includeCursors};
  const QImage img = renderGraphImage(g, size, figureLeftOut(wb, size));
  if (img.isNull()) {
    showMessage(wb, "Copy Graph", "The picture is too large for the memory available.");
    return;
  }
  QGuiApplication::clipboard()->setImage(img);
  wb.statusLine().showNotice(QStringLiteral("Graph copied to the clipboard"));
}

}  // namespace

void registerFigureCommands(Registry& r) {
  r.add("FEGI", exportGraphImage);
  r.add("ECG", copyGraph);
}

}  // namespace mw
