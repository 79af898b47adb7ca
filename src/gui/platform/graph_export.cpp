#include "gui/platform/graph_export.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <cstdio>

#include "core/text/output_file.h"
#include "gui/platform/graph.h"

namespace mw {
namespace {

// The resolution the graph's fonts and pens are made for (screen pixels per inch).
constexpr double kScreenDpi = 96.0;

// The figure's size in screen pixels: the size the graph is laid out for.
int logical(int pixels, int dpi) {
  return std::max(1, static_cast<int>(std::lround(pixels * kScreenDpi / dpi)));
}

}  // namespace

ImageType imageTypeOfPath(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "png") return ImageType::Png;
  if (suffix == "svg") return ImageType::Svg;
  if (suffix == "pdf") return ImageType::Pdf;
  return ImageType::Unknown;
}

QImage renderGraphImage(Graph& g, const FigureSize& size, const Graph::LeftOut& leftOut) {
  QImage img(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return img;
  img.fill(Qt::white);
  {
    QCPPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double scale = static_cast<double>(size.dpi) / kScreenDpi;
    painter.scale(scale, scale);
    g.paintWhite(painter, logical(size.width, size.dpi), logical(size.height, size.dpi), leftOut);
  }
  // Recorded after painting: the painting works in screen points, the file says how large
  // the picture is meant to be.
  const int dotsPerMeter = static_cast<int>(std::lround(size.dpi / 0.0254));
  img.setDotsPerMeterX(dotsPerMeter);
  img.setDotsPerMeterY(dotsPerMeter);
  return img;
}

QString writeGraphImage(Graph& g, const QString& path, const FigureSize& size,
                        const Graph::LeftOut& leftOut) {
  const ImageType type = imageTypeOfPath(path);
  if (type == ImageType::Unknown)
    return "the name does not end in .png, .svg or .pdf, so the image type is not known";
  // The figure is drawn into memory first and then handed to the one output writer, so an
  // old file of that name stays whole until the new one is complete (a full disk, a folder
  // without write access or a failed drawing leaves it as it was).
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const int w = logical(size.width, size.dpi), h = logical(size.height, size.dpi);
  switch (type) {
    case ImageType::Png: {
      const QImage img = renderGraphImage(g, size, leftOut);
      if (img.isNull()) return "the image is too large for the memory available";
      if (!img.save(&buffer, "PNG")) return "the image could not be encoded";
      break;
    }
    case ImageType::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(QSize(w, h));
      svg.setViewBox(QRect(0, 0, w, h));
      svg.setResolution(static_cast<int>(kScreenDpi));
      svg.setTitle("mwbench graph");
      QCPPainter painter;
      if (!painter.begin(&svg)) return "the SVG file could not be started";
      painter.setMode(QCPPainter::pmVectorized);
      painter.setMode(QCPPainter::pmNoCaching);
      g.paintWhite(painter, w, h, leftOut);
      painter.end();
      break;
    }
    case ImageType::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setCreator("mwbench");
      pdf.setResolution(static_cast<int>(kScreenDpi));
      // The page is the figure: its size in points at the chosen resolution, no margins.
      const QSizeF points(size.width * 72.0 / size.dpi, size.height * 72.0 / size.dpi);
      pdf.setPageLayout(
          QPageLayout(QPageSize(points, QPageSize::Point, "figure", QPageSize::ExactMatch),
                      QPageLayout::Portrait, QMarginsF()));
      QCPPainter painter;
      if (!painter.begin(&pdf)) return "the PDF file could not be started";
      painter.setMode(QCPPainter::pmVectorized);
      painter.setMode(QCPPainter::pmNoCaching);
      g.paintWhite(painter, pdf.width(), pdf.height(), leftOut);
      painter.end();
      break;
    }
    case ImageType::Unknown:
      break;
  }
  buffer.close();
  if (bytes.isEmpty()) return "nothing could be drawn";
  const Result<Written> written =
      writeOutput(QFile::encodeName(path).toStdString(), WriteMode::Replace, [&](std::FILE* f) {
        return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f) ==
               static_cast<size_t>(bytes.size());
      });
  if (!written) return QString::fromStdString("cannot be written: " + written.error().message);
  return {};
}

}  // namespace mw
