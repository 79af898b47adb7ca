#include "gui/fit_table.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <algorithm>
#include <cmath>

#include "gui/fit_guesses.h"
#include "gui/panels.h"
#include "gui/workbench.h"

namespace mw {

namespace {

// The lines table tall enough for ten rows, whatever its layout would give it.
void tenRows(QTableWidget* t) {
  const int rows = 10 * t->verticalHeader()->defaultSectionSize();
  const int height = rows + t->horizontalHeader()->sizeHint().height() + 2 * t->frameWidth() +
                     t->horizontalScrollBar()->sizeHint().height();
  t->setMinimumHeight(height);
}

// A value of the lines table; a standard error the data do not determine shows as "-".
QTableWidgetItem* tableValue(double v, int digits) {
  return new QTableWidgetItem(std::isfinite(v) ? QString::number(v, 'g', digits) : "-");
}

// A centre in MHz to two significant digits of its standard error (at least the list's four
// decimals, at most nine); Copy Lines gives every digit.
QTableWidgetItem* centreValue(double centre, double error) {
  int decimals = 4;
  if (std::isfinite(error) && error > 0.0)
    decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(error))), 4, 9);
  return new QTableWidgetItem(QString::number(centre, 'f', decimals));
}

// A value cell with its hold box (rows that are guesses only).
QTableWidgetItem* holdable(QTableWidgetItem* item, bool held, bool box) {
  if (!box) return item;
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(held ? Qt::Checked : Qt::Unchecked);
  return item;
}

// The last fit's line a steered guess still is (the fit wrote it there), or null.
const FittedLine* fittedLineOf(const FitState& fit, const FitGuess& g) {
  for (const FittedLine& l : fit.lines)
    if (l.centre == g.centre && l.amplitude == g.amplitude) return &l;
  return nullptr;
}

}  // namespace

std::vector<FitGuess> tableGuesses(Workbench& wb) {
  const FitState& fit = wb.store().document.fit;
  if (fit.guesses.steered) return fit.guesses.lines;
  std::vector<FitGuess> out;
  for (const FittedLine& l : fit.lines) {
    FitGuess g;
    g.centre = l.centre;
    g.amplitude = l.amplitude;
    g.gaussianWidth = fit.perLineWidth ? l.gaussianWidth : 0.0;
    g.lorentzWidth = fit.perLineWidth ? l.lorentzWidth : 0.0;
    out.push_back(g);
  }
  return out;
}

bool setHold(FitGuess& g, int column, bool held) {
  switch (column) {
    case kCentreColumn:
      g.hold.centre = held;
      return true;
    case kAmplitudeColumn:
      g.hold.amplitude = held;
      return true;
    case kGaussianWidthColumn:
      g.hold.gaussianWidth = held;
      return true;
    case kLorentzWidthColumn:
      g.hold.lorentzWidth = held;
      return true;
    default:
      return false;
  }
}

// Every column whole, and the table as wide as its columns: the window widens to show them
// (as far as the screen allows, kept on it) rather than cutting the centres and hiding the
// widths. Before any fit the columns hold room for typical values, so the panel opens wide
// enough. Closing the panel gives the width back.
void wholeColumns(Workbench& wb) {
  QTableWidget* t = wb.ui.fitPanel->LINETABLE;
  t->resizeColumnsToContents();
  // A centre in MHz with six decimals, an amplitude and widths in "g" form, errors to two
  // digits.
  static const char* const typical[] = {"240000.000000", "0.00012", "-12345.6", "0.00012",
                                        "0.123456",      "0.00012", "0.123456", "0.00012"};
  const int pad = t->fontMetrics().horizontalAdvance(" ");
  // The frame, the vertical scroll bar and a pixel each side so the last column is not cut.
  int width = 2 * t->frameWidth() + t->verticalScrollBar()->sizeHint().width() + 2;
  for (int c = 0; c < t->columnCount(); ++c) {
    if (c < static_cast<int>(std::size(typical)))
      t->setColumnWidth(
          c, std::max(t->columnWidth(c), t->fontMetrics().horizontalAdvance(typical[c]) + pad));
    width += t->columnWidth(c);
  }
  QMainWindow* mw = wb.mainWindow();
  const QScreen* screen = mw->screen();
  if (screen && mw->isVisible()) {
    const QRect room = screen->availableGeometry();
    const QRect frame = mw->frameGeometry();
    width = std::min(width, std::max(t->width(), room.width() - (frame.width() - t->width())));
    // The window grows to the right: moved left first by what would pass the screen's edge.
    const int over = frame.right() + (width - t->width()) - room.right();
    if (width > t->width() && over > 0) mw->move(std::max(room.left(), mw->x() - over), mw->y());
  }
  t->setMinimumWidth(width);
  tenRows(t);
}

// One row per line; the widths on each row (the shared ones, or the line's own), their errors
// "fixed" when they were not fitted or were held, "-" for a width the shape does not have.
void showFittedLines(Workbench& wb) {
  const FitState& fit = wb.store().document.fit;
  QTableWidget* t = wb.ui.fitPanel->LINETABLE;
  const QSignalBlocker quiet(t);  // the boxes set here are no user's ticks
  const std::vector<FitGuess> rows = tableGuesses(wb);
  const bool steered = fit.guesses.steered;
  const std::vector<int>& alone = wb.store().document.overlays.linesAlone;
  const Ui::FitLines& f = *wb.ui.fitPanel;
  const bool perLine = f.PERLINEWIDTH->isChecked();
  const bool fitWidth = f.FITWIDTH->isChecked();
  const ShapeWidthUse use = widthUse(shapeFromPanel(f));
  t->setRowCount(static_cast<int>(rows.size()));
  const double unknown = std::nan("");
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const FitGuess& g = rows[static_cast<std::size_t>(r)];
    // The fit's errors while the row is the fitted line (a moved guess has none yet).
    const FittedLine* l = steered ? fittedLineOf(fit, g) : &fit.lines[static_cast<std::size_t>(r)];
    const auto error = [&](bool held, double e, int c) {
      t->setItem(r, c, held ? new QTableWidgetItem("fixed") : tableValue(l ? e : unknown, 2));
    };
    t->setItem(
        r, kCentreColumn,
        holdable(centreValue(g.centre, l ? l->centreError : unknown), g.hold.centre, steered));
    error(g.hold.centre, l ? l->centreError : unknown, 1);
    t->setItem(r, kAmplitudeColumn,
               holdable(tableValue(g.amplitude, 6), g.hold.amplitude, steered));
    error(g.hold.amplitude, l ? l->amplitudeError : unknown, 3);
    // Widths: the line's own after a per-line fit, else the shared fitted or panel width.
    const auto width = [&](bool has, double own, double shared, double ownError, double sharedError,
                           bool held, int c) {
      if (!has) {
        t->setItem(r, c, new QTableWidgetItem("-"));
        t->setItem(r, c + 1, new QTableWidgetItem("-"));
        return;
      }
      const bool useOwn = own > 0.0;
      QTableWidgetItem* item = tableValue(useOwn ? own : shared, 6);
      t->setItem(r, c, holdable(item, held, steered && perLine));
      // A guess not fitted yet: "fixed" where the next fit holds the width.
      const bool fixed = (l ? !fit.widthFitted : !fitWidth) || (perLine && held);
      t->setItem(r, c + 1,
                 fixed ? new QTableWidgetItem("fixed")
                       : tableValue(!l       ? unknown
                                    : useOwn ? ownError
                                             : sharedError,
                                    2));
    };
    // The last fit's widths on its lines; the panel's shape and widths on a guess not fitted.
    const bool fitted = l || !steered;
    const double sharedGauss = fitted ? fit.fittedWidth : f.Linewidth->value();
    const double sharedLorentz = fitted ? fit.fittedLorentzWidth : f.LorentzWidth->value();
    width(fitted ? fit.hasGaussianWidth : use.gaussian, g.gaussianWidth, sharedGauss,
          l ? l->gaussianWidthError : 0.0, fit.fittedWidthError, g.hold.gaussianWidth,
          kGaussianWidthColumn);
    width(fitted ? fit.hasLorentzWidth : use.lorentz, g.lorentzWidth, sharedLorentz,
          l ? l->lorentzWidthError : 0.0, fit.fittedLorentzWidthError, g.hold.lorentzWidth,
          kLorentzWidthColumn);
    // A line drawn alone has its centre in bold.
    if (l &&
        std::binary_search(alone.begin(), alone.end(), static_cast<int>(l - fit.lines.data()))) {
      QFont bold = t->font();
      bold.setBold(true);
      t->item(r, kCentreColumn)->setFont(bold);
    }
  }
  wholeColumns(wb);
}

}  // namespace mw
