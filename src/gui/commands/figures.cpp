// Figures out of the graph: File > Export > "Graph Image…" (PNG, SVG or PDF at a chosen
// size and resolution) and Edit > "Copy Graph" (a picture on the clipboard). Printing stays
// with the other appearance commands.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "gui/commands/registration.h"
#include "gui/messages.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/platform/graph_export.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const QString kTitle = QStringLiteral("Graph Image");

// "1600 x 1000 pixels, 150 dpi", "1600 1000 150": width, height and resolution, the first
// three whole numbers of the answer. Empty text on success, otherwise what is wrong.
QString parseFigureSize(const QString& answer, FigureSize& out) {
  auto it = QRegularExpression(QStringLiteral("\\d+")).globalMatch(answer);
  int v[3];
  int n = 0;
  while (it.hasNext() && n < 3) {
    bool ok = false;
    v[n] = it.next().captured().toInt(&ok);
    if (!ok) v[n] = -1;  // too many digits for a number: out of range below
    ++n;
  }
  if (n < 3)
    return QStringLiteral(
        "Give the width and height in pixels and the resolution in dpi, "
        "for example \"1600 x 1000 pixels, 150 dpi\".");
  for (int i = 0; i < 2; ++i)
    if (v[i] < kFigureMinSide || v[i] > kFigureMaxSide)
      return QStringLiteral("The width and height must lie between %1 and %2 pixels.")
          .arg(kFigureMinSide)
          .arg(kFigureMaxSide);
  if (v[2] < kFigureMinDpi || v[2] > kFigureMaxDpi)
    return QStringLiteral("The resolution must lie between %1 and %2 dpi.")
        .arg(kFigureMinDpi)
        .arg(kFigureMaxDpi);
  out = {v[0], v[1], v[2]};
  return {};
}

void exportGraphImage(Workbench& wb, const Event&) {
  std::string& lastSize = wb.store().dialogs.figureSize;
  QString answer = QString::fromStdString(lastSize);
  if (!wb.dialogs().prompt(
          kTitle, "Width and height in pixels, and resolution in dots per inch:", 60, answer))
    return;
  FigureSize size;
  if (const QString bad = parseFigureSize(answer, size); !bad.isEmpty()) {
    showMessage(wb, kTitle, bad);
    return;
  }
  lastSize = answer.toStdString();
  FileRequest req;
  req.title = kTitle;
  req.pattern = "*.png";
  req.typeList = "*.png; *.svg; *.pdf";
  req.forSaving = true;
  req.startPath =
      QFileInfo(QString::fromStdString(wb.store().document.texts.dataPath)).absolutePath();
  QString path;
  if (wb.dialogs().selectFile(req, path) == Dialogs::kCancelled) return;
  if (const QString bad = writeGraphImage(wb.graph(), path, size); !bad.isEmpty()) {
    showMessage(wb, kTitle, path + ": " + bad);
    return;
  }
  wb.statusLine().showNotice(QStringLiteral("Graph written to %1").arg(path));
}

// The picture as the graph shows on screen (its size, at screen resolution).
void copyGraph(Workbench& wb, const Event&) {
  Graph& g = wb.graph();
  const double ratio = g.devicePixelRatioF();
  const FigureSize size{std::max(kFigureMinSide, static_cast<int>(g.width() * ratio)),
                        std::max(kFigureMinSide, static_cast<int>(g.height() * ratio)),
                        static_cast<int>(96 * ratio)};
  const QImage img = renderGraphImage(g, size);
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
