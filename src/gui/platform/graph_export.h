// The graph as a figure: a PNG, SVG or PDF file at a chosen size and resolution, or an image
// for the clipboard. The layout is worked out for the figure's size at the chosen resolution,
// so text sizes in points come out at their size on paper: a 1600-pixel figure at 150 dpi is
// 10.7 inches wide with tick labels of the graph's own point size.
#pragma once

#include <QImage>
#include <QString>

#include "gui/platform/graph.h"

namespace mw {

enum class ImageType { Png, Svg, Pdf, Unknown };
// By the name's ending (any case).
ImageType imageTypeOfPath(const QString& path);

struct FigureSize {
  int width = 1600, height = 1000;  // pixels
  int dpi = 150;                    // dots per inch
  // The figure dialog's "Include cursors": a figure shows the cursors and the rectangle
  // between them only when asked.
  bool includeCursors = false;
};
// Limits of a figure: at least 16 and at most 20000 pixels a side, 36 .. 2400 dpi.
constexpr int kFigureMinSide = 16, kFigureMaxSide = 20000, kFigureMinDpi = 36, kFigureMaxDpi = 2400;

// The graph drawn on white into a width x height image that records dpi as its resolution,
// without what leftOut names (graph.h).
QImage renderGraphImage(Graph& g, const FigureSize& size, const Graph::LeftOut& leftOut = {});
// Writes the figure as its name's type. Returns an empty string on success, otherwise what
// went wrong in a sentence (without the path).
QString writeGraphImage(Graph& g, const QString& path, const FigureSize& size,
                        const Graph::LeftOut& leftOut = {});

}  // namespace mw
