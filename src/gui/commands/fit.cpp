// The Fit Lineshapes panel: a cubic baseline fitted to the visible window, and every line the
// peak finder sees over that baseline fitted at once with one line shape and a fixed width.
// A line fit of a wide window (many points times many lines) runs on the worker, with the
// iteration count on the panel and "Stop Fit" to cancel it; a short one runs here under the
// wait cursor. Either way the plots and the table change only on the GUI thread, after the
// fit has finished, so a cancelled or failed fit changes nothing.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidgetItem>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <span>

#include "core/fit/baseline_fit.h"
#include "core/fit/fit_window.h"
#include "core/fit/line_fit.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/fit_curves.h"
#include "gui/fit_guesses.h"
#include "gui/fit_table.h"
#include "gui/messages.h"
#include "gui/panel_settings.h"
#include "gui/panels.h"
#include "gui/platform/check_list.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/platform/worker.h"
#include "gui/redraw.h"
#include "gui/status_line.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const QString kTitle = QStringLiteral("FIT");

// Window points times lines above which the line fit goes to the worker (about 0.1 s of
// fitting on one core).
constexpr double kBackgroundWork = 1.0e5;

void writeBaselineToPanel(Ui::FitLines& f, const BaselineCoefficients& b) {
  setCtrlValue(f.ConstBase, b[0]);
  setCtrlValue(f.Linear_Base, b[1]);
  setCtrlValue(f.Quadbase, b[2]);
  setCtrlValue(f.Shiftbase, b[4]);
  setCtrlValue(f.Cubase, b[3]);
}

bool noWindow(Workbench& wb, const FitWindowData& d) {
  if (d.window.count > 0) return false;
  showMessage(wb, kTitle,
              wb.store().document.scan.complete()
                  ? "The visible range holds no point of the scan to fit."
                  : "There is no spectrum to fit: open a data file first.");
  return true;
}

// The panel's values and the fit curves now belong to the scan shown.
void noteFittedScan(Workbench& wb) {
  Store& s = wb.store();
  s.document.fit.generation = s.document.scan.generation;
  s.document.fit.fittedPath = s.document.scan.sourcePath;
  s.document.fit.fittedScan = s.document.scan.sourceScan;
  s.document.overlays.generation = s.document.scan.generation;
  wb.ui.fitPanel->FitProgress->setText(QString());
}

void changeLineShape(Workbench& wb, const Event&);

void showFit(Workbench& wb, const Event&) {
  wholeColumns(wb);
  changeLineShape(wb, Event{});
  wb.showPanel("FitLines", true);
}

void cancelFit(Workbench& wb, const Event&) {
  wb.showPanel("FitLines", false);
  if (QWidget* main = wb.panel("Analy")) main->activateWindow();
}

void zeroParms(Workbench& wb, const Event&) {
  writeBaselineToPanel(*wb.ui.fitPanel, {0.0, 0.0, 0.0, 0.0, 0.0});
}

void changeLinewidth(Workbench& wb, const Event&);

// Dims what the chosen shape does not use: the order for 2nd Der Gauss (always the second),
// the Lorentzian width for the Gaussian shapes, the Gaussian width for a Lorentzian.
void changeLineShape(Workbench& wb, const Event&) {
  Ui::FitLines& f = *wb.ui.fitPanel;
  const LineShape shape = shapeFromPanel(f);
  const ShapeWidthUse use = widthUse(shape);
  setDimmed(f.LineDerivative, shape == LineShape::SecondDerivativeGaussian);
  setDimmed(f.LorentzWidth, !use.lorentz);
  setDimmed(f.Linewidth, !use.gaussian);
}

// "Write width back": the last fit's widths into Linewidth and Lorentzian width.
void writeWidthBack(Workbench& wb, const Event&) {
  Ui::FitLines& f = *wb.ui.fitPanel;
  const FitState& fit = wb.store().document.fit;
  if (fit.lines.empty()) {
    f.FitProgress->setText("No fit yet: there is no width to write back.");
    return;
  }
  if (fit.hasGaussianWidth) {
    setCtrlValue(f.Linewidth, fit.fittedWidth);
    changeLinewidth(wb, Event{});
  }
  if (fit.hasLorentzWidth) setCtrlValue(f.LorentzWidth, fit.fittedLorentzWidth);
  f.FitProgress->setText("The fitted width was written back.");
}

void changeLinewidth(Workbench& wb, const Event&) {
  wb.store().document.fit.linewidth = wb.ui.fitPanel->Linewidth->value();
  setCtrlValue(wb.ui.catalogPanel->LINEWIDTH, wb.store().document.fit.linewidth);
}

void fitBaselineCommand(Workbench& wb, const Event&) {
  Ui::FitLines& f = *wb.ui.fitPanel;
  const FitWindowData d = visibleFitWindow(wb);
  if (noWindow(wb, d)) return;
  Result<BaselineFit> fit =
      fitBaseline(d.y, baselineFromPanel(f), ringValue(f.NUMPARMS), f.MaxIt->value());
  if (!fit) {
    showMessage(wb, kTitle,
                "The baseline fit failed: " + QString::fromStdString(fit.error().message) + ".");
    return;
  }
  Store& s = wb.store();
  s.document.fit.mse = fit->mse;
  noteFittedScan(wb);
  // The baseline itself over the data (the data less it is what the statistics describe, and
  // what the residual pane shows).
  OverlayCurves& c = s.document.overlays;
  c.fitX.assign(d.x, d.x + d.window.count);
  c.fitY.resize(d.y.size());
  for (std::size_t j = 0; j < d.y.size(); ++j) c.fitY[j] = d.y[j] - fit->corrected[j];
  c.fit2Y.clear();
  c.fitBaseline = c.fitY;
  c.paneY = fit->corrected;
  c.linesAlone.clear();
  drawFitCurves(wb);
  // Std. Dev. and MSE of the window less the baseline.
  double sum = 0.0, squares = 0.0;
  for (double v : fit->corrected) {
    sum += v;
    squares += v * v;
  }
  const double m = static_cast<double>(fit->corrected.size());
  const double mean = sum / m;
  const double deviation = std::sqrt(std::max(0.0, squares / m - mean * mean));
  s.document.fit.mean = mean;
  s.document.fit.sigma = deviation;
  f.TABLE->setItem(0, 1, new QTableWidgetItem(QString::number(deviation, 'g', 6)));
  f.TABLE->setItem(1, 1, new QTableWidgetItem(QString::number(squares / m, 'g', 6)));
  writeBaselineToPanel(f, fit->coef);
  if (fit->shiftHeld)
    showMessage(wb, kTitle,
                "The origin shift only repeats what the polynomial can do, so it kept its value; "
                "the constant, linear, quadratic and cubic terms were fitted.");
}

// Fit Peaks while a line fit runs on the worker: the fit buttons dimmed, Stop Fit live.
void setLineFitRunning(Ui::FitLines& f, bool running) {
  setDimmed(f.Fit2, running);
  setDimmed(f.GOFITBASE, running);
  setDimmed(f.StopFit, !running);
}

// The Lines panel's measured-line list replaced by the fitted lines, in detector order: value
// the centre in MHz, label the centre with 3 decimals, the column code ESC "p175l" and the
// amplitude with 1 decimal. The peak store keeps the peak finder's lines.
void listFittedLines(Workbench& wb, const std::vector<FittedLine>& lines) {
  CheckList* list = wb.ui.linesPanel->PEAKLIST;
  list->beginRefill();
  char label[96];
  for (const FittedLine& l : lines) {
    std::snprintf(label, sizeof label, "%.3f\033p175l%.1f", l.centre, l.amplitude);
    list->append(label, l.centre);
  }
  list->endRefill();
}

// The table as tab-separated text, a header line first.
void copyFittedLines(Workbench& wb, const Event&) {
  const FitState& fit = wb.store().document.fit;
  if (fit.lines.empty()) return;
  QString text =
      "centre_MHz\tcentre_error_MHz\tamplitude\tamplitude_error\twidth_MHz\t"
      "width_error_MHz\n";
  auto num = [](double v) { return std::isfinite(v) ? QString::number(v, 'g', 17) : "nan"; };
  for (const FittedLine& l : fit.lines)
    text += num(l.centre) + '\t' + num(l.centreError) + '\t' + num(l.amplitude) + '\t' +
            num(l.amplitudeError) + '\t' + num(fit.fittedWidth) + '\t' +
            (fit.widthFitted ? num(fit.fittedWidthError) : QString("fixed")) + '\n';
  QGuiApplication::clipboard()->setText(text);
}

void fittedLinesToList(Workbench& wb, const Event&) {
  if (!wb.store().document.fit.lines.empty()) listFittedLines(wb, wb.store().document.fit.lines);
}

// The guesses a fit started from, when the user steered them: the fitted lines go back into
// them (the next fit starts where this one ended) while they are still those guesses.
struct FitOrigin {
  FitGuesses guesses;
  std::vector<int> guessOf;  // per fitted line
};

void takeFittedGuesses(Workbench& wb, const LineFit& fit, const std::vector<double>& x,
                       double spacing, const FitOrigin& origin) {
  FitGuesses& g = wb.store().document.fit.guesses;
  if (!origin.guesses.steered || !(g == origin.guesses)) return;
  for (std::size_t k = 0; k < origin.guessOf.size() && k < fit.centres.size(); ++k) {
    FitGuess& to = g.lines[static_cast<std::size_t>(origin.guessOf[k])];
    if (!to.hold.centre) to.centre = x.front() + spacing * fit.centres[k];
    to.amplitude = fit.amplitudes[k];
    if (fit.perLineWidth) {
      to.gaussianWidth = fit.gaussianWidths[k];
      to.lorentzWidth = fit.lorentzWidths[k];
    }
  }
}

// Draws a finished line fit, fills the table and keeps its statistics. baseline: what the fit
// subtracted, at x.
void applyLineFit(Workbench& wb, const Result<LineFit>& fit, const std::vector<double>& x,
                  const std::vector<double>& baseline, const LineFitSettings& settings,
                  long generation, int iterations, const FitOrigin& origin) {
  const double spacing = settings.lines.spacing;
  Ui::FitLines& f = *wb.ui.fitPanel;
  if (generation != wb.store().document.scan.generation) {
    // Another scan was opened while the fit ran: its curves would lie over the wrong data.
    f.FitProgress->setText("The fit ended after another scan was opened: nothing was changed.");
    return;
  }
  if (!fit) {
    f.FitProgress->setText(QString());
    showMessage(wb, kTitle,
                "The line fit failed: " + QString::fromStdString(fit.error().message) +
                    ". Nothing was changed.");
    return;
  }
  // A fit that is no fit (lines outside the window, a width past it, no covariance) is said
  // so and not shown as one.
  const std::vector<std::string> problems =
      lineFitProblems(*fit, static_cast<long>(x.size()), spacing);
  if (!problems.empty() && !fit->cancelled) {
    QString text = "Not a usable fit, nothing was changed: ";
    for (std::size_t k = 0; k < problems.size(); ++k)
      text += (k ? "; " : "") + QString::fromStdString(problems[k]);
    f.FitProgress->setText(text + ".");
    wb.statusLine().showNotice(text + ".");
    return;
  }
  QString note;
  if (fit->cancelled)  // the values reached so far are kept, drawn and tabled
    note = QString("Fit stopped after %1 iterations: the values are those reached so far.")
               .arg(iterations);
  else if (!fit->errorsNote.empty())
    note = QString::fromStdString(fit->errorsNote);

  if (fit->iterationLimitReached) showMessage(wb, kTitle, "Maximum number of iterations reached");
  Store& s = wb.store();
  noteFittedScan(wb);
  f.FitProgress->setText(note);
  if (!note.isEmpty()) wb.statusLine().showNotice(note);
  s.document.fit.mean = fit->residualMean;
  s.document.fit.sigma = fit->residualDeviation;
  s.document.fit.mse = fit->mse;
  f.TABLE->setItem(0, 1, new QTableWidgetItem(QString::number(fit->residualDeviation, 'g', 6)));
  f.TABLE->setItem(1, 1, new QTableWidgetItem(QString::number(fit->mse, 'g', 6)));
  OverlayCurves& c = s.document.overlays;
  c.fitX = x;
  c.fitY = fit->lines;
  c.fit2Y = fit->remaining;
  c.fitBaseline = baseline;
  c.paneY = lessModel(c);
  c.linesAlone.clear();
  s.document.fit.fittedShape = settings.shape;
  s.document.fit.fittedDerivative = settings.lines.derivative;
  // Centres from window points to MHz; their errors scale with the spacing.
  s.document.fit.lines.clear();
  const double unknown = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t k = 0; k < fit->centres.size(); ++k) {
    // A held centre is the guess's own (not its round trip through window points).
    const bool held = k < origin.guessOf.size() && k < fit->held.size() && fit->held[k].centre;
    FittedLine l{held ? origin.guesses.lines[static_cast<std::size_t>(origin.guessOf[k])].centre
                      : x.front() + spacing * fit->centres[k],
                 k < fit->centreErrors.size() ? std::abs(spacing) * fit->centreErrors[k] : unknown,
                 fit->amplitudes[k],
                 k < fit->amplitudeErrors.size() ? fit->amplitudeErrors[k] : unknown};
    if (fit->perLineWidth) {
      l.gaussianWidth = fit->gaussianWidths[k];
      l.gaussianWidthError = fit->gaussianWidthErrors[k];
      l.lorentzWidth = fit->lorentzWidths[k];
      l.lorentzWidthError = fit->lorentzWidthErrors[k];
    }
    s.document.fit.lines.push_back(l);
  }
  s.document.fit.perLineWidth = fit->perLineWidth;
  takeFittedGuesses(wb, *fit, x, spacing, origin);
  s.document.fit.fittedWidth = fit->linewidth;
  s.document.fit.fittedWidthError = fit->linewidthError;
  s.document.fit.fittedLorentzWidth = fit->lorentzWidth;
  s.document.fit.fittedLorentzWidthError = fit->lorentzWidthError;
  s.document.fit.widthFitted = fit->widthFitted;
  drawFitCurves(wb);
  showFittedLines(wb);
  drawGuessMarkers(wb);
  listFittedLines(wb, s.document.fit.lines);
}

void fitLinesCommand(Workbench& wb, const Event&) {
  Ui::FitLines& f = *wb.ui.fitPanel;
  if (wb.worker().busy()) {
    showMessage(wb, kTitle, "A computation is still running: fit again when it has finished.");
    return;
  }
  const FitWindowData d = visibleFitWindow(wb);
  if (noWindow(wb, d)) return;
  Result<LineSearch> found =
      findLinesToFit(d.y, baselineFromPanel(f), readViewSettings(wb).peakSearch());
  if (!found) {
    showMessage(wb, kTitle,
                "The peak search failed: " + QString::fromStdString(found.error().message) + ".");
    return;
  }
  Store& s = wb.store();
  LineFitSettings settings = lineFitSettingsFromPanel(wb, d.spacing);
  // The user's guesses inside the window, or the peak finder's lines there.
  FitOrigin origin;
  std::vector<double> start;
  if (s.document.fit.guesses.steered) {
    origin.guesses = s.document.fit.guesses;
    GuessStart g = guessStart(d, origin.guesses.lines, settings);
    start = std::move(g.pairs);
    origin.guessOf = std::move(g.guessOf);
    if (start.empty()) {
      showMessage(wb, kTitle,
                  "None of the guesses lies in the visible window: nothing was changed. "
                  "\"Guesses from peaks\" starts from the peak finder's lines again.");
      return;
    }
  } else {
    start = lineStartValues(*found, settings);
  }
  const long lines = static_cast<long>(start.size() / 2);
  if (lines == 0) {
    showMessage(wb, kTitle, "The peak-picker found no peaks to fit: nothing was changed.");
    return;
  }
  if (f.SWITCH->isChecked() &&
      wb.dialogs().yesNo(
          kTitle, QString("The peak-picker found %1 peaks to fit, continue?").arg(lines)) != 1)
    return;

  s.document.fit.smoothWidth = settings.lines.smoothWidth;
  s.document.fit.linewidth = settings.lines.linewidth;
  s.document.fit.hasGaussianWidth = widthUse(settings.shape).gaussian;
  s.document.fit.hasLorentzWidth = widthUse(settings.shape).lorentz;
  std::vector<double> x(d.x, d.x + d.window.count);
  std::vector<double> baseline(x.size());
  evaluateBaseline(baselineFromPanel(f), baseline);

  if (static_cast<double>(d.window.count) * static_cast<double>(lines) < kBackgroundWork) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<LineFit> fit = fitLinesFrom(d.y, found->corrected, start, settings);
    QApplication::restoreOverrideCursor();
    applyLineFit(wb, fit, x, baseline, settings, s.document.scan.generation, 0, origin);
    return;
  }

  // The job owns copies of everything it reads; the result comes back through onEnd.
  struct Job {
    std::vector<double> y;
    std::vector<double> corrected;  // y less the baseline
    std::vector<double> start;      // (centre, amplitude) pairs, window points
    LineFitSettings settings;
    FitOrigin origin;
    std::vector<double> x;
    std::vector<double> baseline;  // subtracted, at x
    long generation;               // the scan fitted
    Result<LineFit> result = LineFit{};
    std::atomic<int> iterations{0};  // accepted so far, for "stopped after N iterations"
  };
  auto job = std::make_shared<Job>();
  job->y.assign(d.y.begin(), d.y.end());
  job->corrected = std::move(found->corrected);
  job->start = std::move(start);
  job->origin = std::move(origin);
  job->settings = settings;
  job->x = std::move(x);
  job->baseline = std::move(baseline);
  job->generation = s.document.scan.generation;
  QPointer<QLabel> progress = f.FitProgress;
  const QString what = QString("Fitting %1 lines: iteration ").arg(lines);
  Worker* worker = &wb.worker();
  Workbench* wbp = &wb;
  const int maxIters = std::max(settings.maxIters, 1);
  wb.worker().schedule(
      [job, progress, what, worker, wbp, maxIters](const std::atomic<bool>& cancel) {
        // The flag is polled inside each iteration too: one iteration of hundreds of lines
        // can take long enough that waiting for its end would make Stop Fit feel dead.
        const FitStopRequested stopRequested = [&cancel] { return cancel.load(); };
        job->result = fitLinesFrom(
            job->y, job->corrected, job->start, job->settings,
            [&](int done) {
              job->iterations = done;
              // The label is only touched on the GUI thread, where it may have gone.
              worker->post([progress, what, done, wbp, maxIters] {
                if (progress) progress->setText(what + QString::number(done));
                // The share of the iteration limit used: a fit that converges ends sooner.
                wbp->statusLine().showProgress("Fit", std::min(100, done * 100 / maxIters));
              });
              return !cancel.load();
            },
            stopRequested);
      },
      [&wb, progress, what] {
        progress->setText(what + "0");
        setLineFitRunning(*wb.ui.fitPanel, true);
        wb.statusLine().showProgress("Fit", 0);
      },
      [&wb, job] {
        wb.statusLine().clearProgress();
        // Ends outside any command: its results are a step of their own.
        EditScope edit(wb, "Fit Lines");
        RedrawBatch batch(wb);
        setLineFitRunning(*wb.ui.fitPanel, false);
        applyLineFit(wb, job->result, job->x, job->baseline, job->settings, job->generation,
                     job->iterations.load(), job->origin);
      });
}

void stopFit(Workbench& wb, const Event&) { wb.worker().cancel(); }

// The "Residual pane" check box and View > "Residual Pane": the pane as each says.
void residualPaneFromPanel(Workbench& wb, const Event&) {
  showResidualPane(wb, wb.ui.fitPanel->RESIDUALPANE->isChecked());
}

void residualPaneFromMenu(Workbench& wb, const Event&) {
  const QAction* item = wb.menuItem("VRP");
  showResidualPane(wb, item ? item->isChecked() : !wb.store().view.residualPane);
}

// The selected rows of the "Fitted lines" table, ascending.
std::vector<int> selectedLines(Workbench& wb) {
  std::vector<int> rows;
  const QTableWidget* t = wb.ui.fitPanel->LINETABLE;
  const int count = static_cast<int>(wb.store().document.fit.lines.size());
  for (const QModelIndex& i : t->selectionModel()->selectedIndexes())
    if (i.row() < count) rows.push_back(i.row());
  if (rows.empty() && t->currentRow() >= 0 && t->currentRow() < count)
    rows.push_back(t->currentRow());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// "Show line alone": the selected lines drawn alone over the baseline, or taken off when
// every one of them is drawn alone already.
void showLineAlone(Workbench& wb, const Event&) {
  const std::vector<int> rows = selectedLines(wb);
  if (rows.empty()) {
    wb.ui.fitPanel->FitProgress->setText("Select a fitted line in the table to show it alone.");
    return;
  }
  std::vector<int>& alone = wb.store().document.overlays.linesAlone;
  const bool allShown = std::all_of(rows.begin(), rows.end(), [&](int r) {
    return std::binary_search(alone.begin(), alone.end(), r);
  });
  std::vector<int> next;
  if (allShown)
    std::set_difference(alone.begin(), alone.end(), rows.begin(), rows.end(),
                        std::back_inserter(next));
  else
    std::set_union(alone.begin(), alone.end(), rows.begin(), rows.end(), std::back_inserter(next));
  alone = std::move(next);
  drawFitCurves(wb);
  showFittedLines(wb);
}

void showNoLineAlone(Workbench& wb, const Event&) {
  wb.store().document.overlays.linesAlone.clear();
  drawFitCurves(wb);
  showFittedLines(wb);
}

}  // namespace

void registerFitCommands(Registry& r) {
  r.add("SHOWFIT", showFit);
  r.add("cancelfit", cancelFit);
  r.setHideCommand("FitLines", "cancelfit");  // closing its dock is "Exit"
  r.add("ZeroParms", zeroParms);
  r.add("Change_Linewidth", changeLinewidth);
  r.add("Change_LineShape", changeLineShape);
  r.add("WriteWidthBack", writeWidthBack);
  r.add("FITBASE", fitBaselineCommand);
  r.add("FITLINES", fitLinesCommand);
  r.add("stopfit", stopFit);
  r.add("CopyFitLines", copyFittedLines);
  r.add("FitLinesToList", fittedLinesToList);
  r.add("ResidualPane", residualPaneFromPanel);
  r.add("VRP", residualPaneFromMenu);
  r.add("ShowLineAlone", showLineAlone);
  r.add("ShowNoLineAlone", showNoLineAlone);
  // After an undo: the fit curves and the fitted lines of the document put back.
  r.addRedisplay([](Workbench& wb, const DocumentChanged& changed) {
    if (changed.overlays) drawFitCurves(wb);
    if (changed.overlays || changed.fit) showFittedLines(wb);
  });
}

}  // namespace mw
