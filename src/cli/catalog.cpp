// `catalog` and `simulate`: the catalog readers, the lines in view at a temperature and the
// simulated spectrum, without the graphical front end.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "cli/catalog_read.h"
#include "cli/commands.h"
#include "cli/fail.h"
#include "cli/long_job.h"
#include "cli/notes.h"
#include "cli/output.h"
#include "cli/workspace_input.h"
#include "core/catalog/intensity.h"
#include "core/catalog/line_sets.h"
#include "core/catalog/simulation.h"
#include "core/formats/exports.h"
#include "core/formats/read_catalog.h"
#include "core/view/simulation_job.h"

namespace mw::cli {

namespace {

// Implements two commands that share one path: parsed options are completed from the workspace by
// applyWorkspace, checked by checkCommon, and turned into loaded slots by loadSlots. runCatalog
// then prints counts, records or the lines in view; runSimulate puts the lines of all slots on one
// grid and writes the spectrum or its summary. applyWorkspace has to come first, because it fills
// the slot list that loadSlots reads and may supply the range that the checks need. Text goes
// through the buffered Out, while long JSON arrays are produced by callbacks that refer to the
// loaded slots and run at the very end.
constexpr int kMaxSlots = 10;

// Filled in two stages: the option parser writes what the user gave, then applyWorkspace fills the
// rest and builds `slots`. Code that reads catalogs goes by `slots`, while `files` serves the
// count check and the guard on the output path.
struct CatalogOptions {
  std::vector<std::string> files;
  // Holds either nothing or LO and HI in MHz. A size other than 2 is read as "no range" by
  // listRecords and countRecords, so those two need no separate flag.
  std::vector<double> range;
  double temperature = kRefTemperature;
  double shift = 0.0;
  // Measured harmonic first, aliased second; empty means not given, which harmonicFactor treats as
  // a factor of 1.
  std::vector<int> harmonics;
  double partitionSum = 1.0;
  int maxLines = 3000000;
  bool json = false;
  std::string workspace;  // --workspace
  // What is read, set by applyWorkspace: CAT (unshifted but for --shift, slots 0, 1, ...) or
  // the workspace's shown slots with their own shifts, scales and widths.
  std::vector<WorkspaceCatalog> slots;
};

// --range is left to each command, since its help differs between them, but both must register it:
// applyWorkspace asks whether it was given.
void addCommonOptions(CLI::App* cmd, CatalogOptions& o) {
  cmd->add_option("CAT", o.files,
                  "catalog files, one slot each (at most 10; or the workspace's shown slots)");
  cmd->add_option("--temperature", o.temperature, "temperature, K (default 300)");
  cmd->add_option("--shift", o.shift, "frequency shift of every slot, MHz (default 0)");
  cmd->add_option("--harmonics", o.harmonics,
                  "measured and aliased harmonic M A: harmonic lines at f*A/M (default 1 1)")
      ->expected(2);
  cmd->add_option("--partition-sum", o.partitionSum,
                  "partition sum Q of Tolvane (.out) catalogs (default 1; 0 is taken as 1)");
  cmd->add_option("--max-lines,--maxlines", o.maxLines,
                  "lines read per catalog file (default 3000000)");
  addJsonFlag(cmd, o.json);
  addWorkspaceOption(cmd, o.workspace);
}

// The catalogs and settings of the workspace (if any) for what was not given; without one,
// CAT is needed.
void applyWorkspace(const CLI::App* cmd, CatalogOptions& o) {
  // Null when no workspace is named, which the rest of this function takes as "use the command
  // line alone".
  const Workspace* w = openWorkspace(o.workspace);
  o.slots.clear();
  // Files on the command line replace the workspace's catalogs altogether, and the two lists are
  // not merged. The workspace's temperature, harmonics and other settings further down still apply
  // to those files.
  if (!o.files.empty() || w == nullptr) {
    if (o.files.empty()) failUsage("CAT is required (or --workspace W.mwb)");
    for (std::size_t k = 0; k < o.files.size(); ++k)
      o.slots.push_back(
          {static_cast<int>(k), o.files[k], catalogFormatFromPath(o.files[k]), o.shift});
  } else {
    o.slots = workspaceCatalogs(*w);
    if (o.slots.empty()) failInput(o.workspace + ": the workspace has no catalog shown");
    // The paths are copied back into `files` so that the slot limit in checkCommon and the output
    // guard in runSimulate also cover catalogs that came from the workspace.
    o.files.clear();
    for (const WorkspaceCatalog& c : o.slots) o.files.push_back(c.path);
  }
  if (w == nullptr) return;
  // An explicit --shift replaces the shift of every workspace slot and is not added to it: a slot
  // saved with 2 MHz and run with --shift 5 ends at 5, not 7.
  if (given(cmd, "--shift"))
    for (WorkspaceCatalog& c : o.slots) c.shift = o.shift;
  const ViewSettings& v = w->viewSettings;
  if (!given(cmd, "--temperature")) o.temperature = v.temperature;
  if (!given(cmd, "--harmonics")) o.harmonics = {v.measuredHarmonic, v.aliasedHarmonic};
  if (!given(cmd, "--partition-sum")) o.partitionSum = w->partitionSum;
  if (!given(cmd, "--max-lines")) o.maxLines = w->data.lineLimit;
  // A workspace with no view shows the whole scan: no range.
  if (!given(cmd, "--range") && w->viewSaved) {
    // Written as a negated "below" so that a NaN limit is refused too; a plain LO >= HI test would
    // let it through.
    if (!(w->view.range.xlo < w->view.range.xhi))
      failInput(o.workspace + ": `view.x_range` is empty (LO is not below HI)");
    o.range = {w->view.range.xlo, w->view.range.xhi};
  }
}

// Runs after applyWorkspace, so values taken from a workspace are held to the same limits as typed
// ones. With needRange false the range is not looked at, which suits --count and an unranged
// --fields.
void checkCommon(const CatalogOptions& o, bool needRange) {
  if (o.files.size() > kMaxSlots) failUsage("at most 10 catalogs can be open at once");
  if (needRange) {
    if (o.range.size() != 2) failUsage("--range needs two frequencies LO HI (MHz)");
    if (!std::isfinite(o.range[0]) || !std::isfinite(o.range[1]))
      failUsage("--range: frequencies must be finite numbers");
    // Equal limits are refused as well: lines count only when strictly inside, so LO = HI could
    // hold none.
    if (!(o.range[0] < o.range[1])) failUsage("--range: LO must be below HI");
  }
  if (!std::isfinite(o.temperature) || !(o.temperature > 0.0))
    failUsage("--temperature must be a positive number of kelvin");
  if (!std::isfinite(o.shift)) failUsage("--shift must be a finite number of MHz");
  // Empty passes, as the option is optional. Values below 1 are refused because harmonicFactor
  // divides by the first number, and a zero there would give no finite factor.
  if (!o.harmonics.empty() && (o.harmonics.size() != 2 || o.harmonics[0] < 1 || o.harmonics[1] < 1))
    failUsage("--harmonics needs two whole numbers of at least 1");
  if (!std::isfinite(o.partitionSum) || o.partitionSum < 0.0)
    failUsage("--partition-sum must be a non-negative number");
  if (o.maxLines < 1) failUsage("--max-lines must be at least 1");
}

// One loaded catalog with its settings. The number to print is setup.slot, which need not equal
// the index in the vector when the slots come from a workspace.
struct Slot {
  std::string path;
  CatalogRead read;
  WorkspaceCatalog setup;  // slot number, shift, scale and width
};

// Reads the catalogs in slot order and stops the command at the first failure, so a returned
// vector holds every slot asked for.
std::vector<Slot> loadSlots(const CatalogOptions& o) {
  std::vector<Slot> slots;
  slots.reserve(o.slots.size());
  for (const WorkspaceCatalog& c : o.slots) {
    const std::string& path = c.path;
    bool fileError = false;
    Result<CatalogRead> read =
        readCatalogAsLongJob(path, c.format, o.maxLines, o.partitionSum, &fileError);
    // fileError separates a file that could not be read, reported by the error's own text, from
    // other failures, where the path is put in front. Both calls must not return, since *read
    // below is valid only after success.
    if (!read && fileError) failInput("catalog: " + read.error().text());
    if (!read) failInput("catalog '" + path + "': " + read.error().message);
    noteCatalogRead(path, *read, o.maxLines);
    slots.push_back(Slot{path, std::move(*read), c});
  }
  return slots;
}

// Gives A/M, the factor on line frequencies. With harmonics 2 3 it is 1.5, so a line at 100000 MHz
// is placed at 150000 MHz. The casts matter: whole-number division would give 1.
double harmonicFactor(const CatalogOptions& o) {
  if (o.harmonics.size() != 2) return 1.0;
  return static_cast<double>(o.harmonics[1]) / static_cast<double>(o.harmonics[0]);
}

// Equal numbers such as 2 2 count as no harmonic, because the factor is then 1 and the harmonic
// lines would only repeat the plain ones.
bool harmonicSet(const CatalogOptions& o) {
  return o.harmonics.size() == 2 && o.harmonics[0] != o.harmonics[1];
}

// The sum (in index order), the least and the greatest of y (0 for none). Kept apart so that
// the three stay in registers: with their addresses taken by the printing that follows, each
// step went through memory (a 2,000,000-point grid took twice as long).
struct SumMinMax {
  double sum, lo, hi;
};
SumMinMax sumMinMax(std::span<const double> y) {
  // Both extremes start from the first value and not from 0; otherwise {3, 5} would report a least
  // value of 0 instead of 3.
  double sum = 0.0, lo = y.empty() ? 0.0 : y[0], hi = lo;
  for (double v : y) {
    sum += v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  return {sum, lo, hi};
}

// Text gathered in pieces and written to a stream in large blocks; a failed write is kept
// (the stream's error flag and errno) for the end.
class Out {
 public:
  explicit Out(std::FILE* f = stdout) : f_(f) {}
  // Formats into a stack buffer first and takes a heap string only for long text. The arguments
  // are used a second time in that case, so they must still be valid after the first pass.
  void printf(const char* fmt, auto... args) {
    char tmp[512];
    int n = std::snprintf(tmp, sizeof tmp, fmt, args...);
    if (n < 0) return;
    // snprintf returns the length without the closing NUL, so 511 characters still fit in the 512
    // bytes, while 512 would be cut and go to the second pass with 513 bytes.
    if (static_cast<std::size_t>(n) < sizeof tmp) {
      buf_.append(tmp, static_cast<std::size_t>(n));
    } else {
      std::string big(static_cast<std::size_t>(n) + 1, '\0');
      std::snprintf(big.data(), big.size(), fmt, args...);
      buf_.append(big.data(), static_cast<std::size_t>(n));
    }
    // Writing starts once more than 65536 bytes are held, so the buffer may exceed that by the
    // last piece added.
    if (buf_.size() > (1u << 16)) flush();
  }
  void puts(const std::string& s) {
    buf_ += s;
    if (buf_.size() > (1u << 16)) flush();
  }
  // Writes what is left; false when any write failed. Standard output is checked once more
  // when the run ends (finishStandardOutput).
  bool finish() {
    // There is no destructor that flushes, so every user must call finish() or lose the text still
    // in the buffer.
    flush();
    return ok_;
  }

 private:
  void flush() {
    // After one failed write nothing more is sent, so later writes cannot disturb the errno of the
    // first failure. The buffer is emptied all the same, which keeps it from growing during a long
    // listing.
    if (ok_ && !buf_.empty()) ok_ = std::fwrite(buf_.data(), 1, buf_.size(), f_) == buf_.size();
    buf_.clear();
  }
  // Borrowed: the class never closes the stream, which stays the caller's.
  std::FILE* f_;
  bool ok_ = true;
  std::string buf_;
};

// The quantum-number text of a record: up to 24 characters (12 upper state, 12 lower).
std::string quantumNumbers(const CatalogLines& c, std::size_t i) {
  // A catalog may carry no quantum text for a record; it then prints as an empty string.
  if (i >= c.quantumText.size()) return {};
  const QuantumText& q = c.quantumText[i];
  // The scan ends at the first NUL or one byte before the end of the array, so it stays in bounds
  // even when no NUL is found.
  return std::string(q.data(), ::strnlen(q.data(), q.size() - 1));
}

// Columns may be shorter than the frequency column, so a missing entry yields the given default
// instead of a read past the end. T is deduced from both the column and the default, so the types
// must agree: 0.0 for a double column, 0 for an int one.
template <class T, class A>
T fieldOr(const std::vector<T, A>& v, std::size_t i, T missing) {
  return i < v.size() ? v[i] : missing;
}

// The records of one slot whose position (frequency + shift) lies strictly inside the range,
// or every record without a range: each with all the fields its reader keeps.
void listRecords(const CatalogOptions& o, const CatalogLines& c, double shift, Out& out,
                 const JsonEmit* json) {
  const bool all = o.range.size() != 2;
  const std::size_t n = c.frequency.size();
  std::string line;
  for (std::size_t i = 0; i < n; ++i) {
    const double pos = c.frequency[i] + shift;
    // The shifted position decides, and both limits are excluded. With a range of 100 to 200 and a
    // shift of 0.5, a record at 99.5 lands on 100 and is left out, while one at 99.75 lands on
    // 100.25 and is listed.
    if (!all && !(o.range[0] < pos && pos < o.range[1])) continue;
    const double u = fieldOr(c.uncertainty, i, 0.0), L = fieldOr(c.logIntensity, i, 0.0),
                 E = fieldOr(c.lowerEnergy, i, 0.0);
    const int g = fieldOr(c.upperDegeneracy, i, 0), tag = fieldOr(c.tag, i, 0);
    const std::string qn = quantumNumbers(c, i);
    if (json) {
      (*json)({{"frequency", c.frequency[i]},
               {"uncertainty", u},
               {"log_intensity", L},
               {"lower_energy", E},
               {"upper_degeneracy", g},
               {"tag", tag},
               {"quantum_numbers", qn}});
      continue;
    }
    // The frequency written is the catalog's own, without the shift, although the range test used
    // the shifted one. The JSON form does the same.
    line = shortest(c.frequency[i]) + ' ' + shortest(u) + ' ' + shortest(L) + ' ' + shortest(E) +
           ' ' + std::to_string(g) + ' ' + std::to_string(tag) + " \"" + qn + "\"\n";
    out.puts(line);
  }
}

// Supplies the count printed ahead of the records, so its range test has to stay the same as the
// one in listRecords; otherwise the header would not match the rows below it.
int countRecords(const CatalogOptions& o, const CatalogLines& c, double shift) {
  if (o.range.size() != 2) return c.lineCount();
  int n = 0;
  // The comparison is added as 0 or 1.
  for (double f : c.frequency) n += o.range[0] < f + shift && f + shift < o.range[1];
  return n;
}

// Goes by v.count and not by the length of the arrays; printLines follows the same rule.
void emitLines(const LinesInView& v, const JsonEmit& emit) {
  for (int m = 0; m < v.count; ++m)
    emit({{"position", v.positions[m]}, {"intensity", v.intensities[m]}, {"tag", v.id[m]}});
}

void printLines(Out& out, const LinesInView& v) {
  std::string line;
  for (int m = 0; m < v.count; ++m) {
    line = shortest(v.positions[m]) + "    " + shortest(v.intensities[m]) + "    " +
           std::to_string(v.id[m]) + '\n';
    out.puts(line);
  }
}

// Expects applyWorkspace to have run already. --count is tested first, so it wins when --fields is
// given too.
void runCatalog(const CatalogOptions& o, bool countOnly, bool fields) {
  if (fields && harmonicSet(o))
    failUsage("--fields lists catalog records; --harmonics does not apply");
  // --fields without --range lists every record.
  checkCommon(o, !countOnly && (!fields || !o.range.empty()));
  // The JSON callbacks below keep references to elements of this vector, so it must not grow,
  // shrink or be moved from until the document has been printed.
  std::vector<Slot> slots = loadSlots(o);
  Out out;
  Json doc;
  doc["slots"] = Json::array();
  // A reference into doc. The other keys of doc are added only after the last slot has been
  // pushed, so the reference is not used after such an insertion.
  Json& jslots = doc["slots"];
  // Records and lines are written as they are listed, not held as a tree (a million-line
  // catalog's records would take over a gigabyte so).
  std::vector<JsonElements> streamed;
  if (countOnly) {
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const CatalogRead& r = slots[k].read;
      if (o.json) {
        Json slot = {{"slot", slots[k].setup.slot},
                     {"file", slots[k].path},
                     {"lines", r.lines.lineCount()},
                     {"skipped", r.skipped},
                     {"quantum_numbers_per_state", r.lines.quantumCount}};
        addCatalogRead(slot, r, o.maxLines);
        jslots.push_back(std::move(slot));
      } else
        out.printf("slot %d %s lines=%d skipped=%d qidk=%d\n", slots[k].setup.slot,
                   slots[k].path.c_str(), r.lines.lineCount(), r.skipped, r.lines.quantumCount);
    }
  } else if (fields) {
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const CatalogLines& c = slots[k].read.lines;
      if (o.json) {
        // streamedArray records the index its callback will have, so the size must be read before
        // the push_back that follows. With two callbacks already stored, this slot is given index
        // 2 and its callback lands there.
        jslots.push_back({{"slot", slots[k].setup.slot},
                          {"file", slots[k].path},
                          {"records", streamedArray(streamed.size())}});
        // Copied into the callback by value, because this local is gone by the time the callback
        // runs.
        const double shift = slots[k].setup.shift;
        streamed.push_back(
            [&o, &c, &out, shift](const JsonEmit& emit) { listRecords(o, c, shift, out, &emit); });
        continue;
      }
      out.printf("slot %d %s records=%d\n", slots[k].setup.slot, slots[k].path.c_str(),
                 countRecords(o, c, slots[k].setup.shift));
      out.puts(
          "# frequency_MHz uncertainty_MHz log10_intensity lower_energy_cm-1 "
          "upper_degeneracy tag \"quantum_numbers\"\n");
      listRecords(o, c, slots[k].setup.shift, out, nullptr);
    }
  } else {
    // Safe to index: checkCommon has required two limits for this branch.
    const double x1 = o.range[0], x2 = o.range[1];
    // Reused from slot to slot in text mode, where each selection is printed before the next one
    // replaces it.
    LinesInView view;
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const CatalogLines& cat = slots[k].read.lines;
      const double shift = slots[k].setup.shift;
      const int number = slots[k].setup.slot;
      Json slot;
      // The lines in view are selected when the document is written (one view at a time).
      auto lines = [&, shift](const char* key, double factor) {
        slot[key] = streamedArray(streamed.size());
        // The numbers are captured by value because this block and the call's `factor` have ended
        // when the document is written. The catalog is captured by reference, which avoids a copy
        // and relies on `slots` staying in place.
        streamed.push_back([&o, &cat, shift, factor, x1, x2](const JsonEmit& emit) {
          LinesInView v;
          selectLinesInView(cat, shift, factor, x1, x2, o.temperature, v);
          emitLines(v, emit);
        });
      };
      if (o.json) {
        // This assignment replaces the whole object, so it must come before lines() adds its key.
        slot = {{"slot", number}, {"file", slots[k].path}};
        lines("lines", 1.0);
      } else {
        selectLinesInView(cat, shift, 1.0, x1, x2, o.temperature, view);
        out.printf("slot %d %s lines=%d\n", number, slots[k].path.c_str(), view.count);
        printLines(out, view);
      }
      if (harmonicSet(o)) {
        if (o.json) {
          lines("harmonic_lines", harmonicFactor(o));
        } else {
          selectLinesInView(cat, shift, harmonicFactor(o), x1, x2, o.temperature, view);
          out.printf("harmonic slot %d %s lines=%d\n", number, slots[k].path.c_str(), view.count);
          printLines(out, view);
        }
      }
      // Pushed last, once the plain and any harmonic arrays have been entered in the slot.
      if (o.json) jslots.push_back(std::move(slot));
    }
    if (o.json) {
      doc["range"] = o.range;
      doc["temperature"] = o.temperature;
      doc["shift"] = o.shift;
      if (harmonicSet(o)) doc["harmonics"] = o.harmonics;
    }
  }
  // Sends the remaining text; in JSON mode the buffer is empty and nothing is written here.
  out.finish();
  // The stored callbacks run inside this call, so the slots and options they refer to must still
  // exist.
  if (o.json) printJsonStreamed(doc, streamed);
}

// Settings used by `simulate` alone. The defaults hold without a workspace; with one, runSimulate
// replaces those that were not given on the command line.
struct SimOptions {
  double increment = 0.1;
  std::string shape = "d2gauss";
  int derivative = -1;        // -1: not given (0; d2gauss is 2)
  double lorentzWidth = 0.5;  // MHz, the Voigt's Lorentzian width
  std::string mode = "full";
  double width = 0.5;
  double scale = 1.0;
  double harmPct = 0.0;
  // Not to be confused with `derivative`: that is the order of the line profile's derivative by
  // frequency, this a second-difference distance in points, passed on as conditioning together
  // with `smooth`.
  int deriv = 0;
  int smooth = 1;
  std::string output;
  bool summary = false;
  std::string format = "numbers";  // or "listing": the two-column export listing
  bool json = false;
};

// Both option sets are taken by value, so filling them from the workspace leaves the parsed ones
// as they were.
void runSimulate(const CLI::App* cmd, CatalogOptions o, SimOptions s) {
  applyWorkspace(cmd, o);
  // Per slot: the workspace's scale and width unless --scale or --width sets every slot's.
  const bool slotScales = !o.workspace.empty() && !given(cmd, "--scale");
  // Decided by whether --width was given and not by its value, so typing the default 0.5 still
  // overrides the widths of all workspace slots.
  const bool slotWidths = !o.workspace.empty() && !given(cmd, "--width");
  if (const Workspace* w = openWorkspace(o.workspace)) {
    const ViewSettings& v = w->viewSettings;
    if (!given(cmd, "--increment")) s.increment = v.spacing;
    if (!given(cmd, "--shape"))
      s.shape = v.shape == SimShape::Gaussian     ? "gauss"
                : v.shape == SimShape::Lorentzian ? "lorentz"
                : v.shape == SimShape::Voigt      ? "voigt"
                                                  : "d2gauss";
    // The order of the workspace's shape (the second-derivative shape has its own).
    if (!given(cmd, "--shape") && !given(cmd, "--derivative") && s.shape != "d2gauss")
      s.derivative = v.simulationDerivative;
    // Taken over whatever the shape, since --shape voigt may be typed on top of a workspace that
    // was saved with another shape.
    if (!given(cmd, "--lorentz-width")) s.lorentzWidth = v.simulationLorentzWidth;
    // Sticks only (no simulation mode) is simulated in full, as the program would.
    if (!given(cmd, "--mode")) s.mode = v.simulation == SimMode::Cutoff ? "cutoff" : "full";
    if (!given(cmd, "--harm-pct")) s.harmPct = v.harmonicPercent;
    if (!given(cmd, "--deriv")) s.deriv = v.conditioning.derivative;
    if (!given(cmd, "--smooth")) s.smooth = v.conditioning.smoothing;
  }
  s.json = o.json;
  // Comes before any catalog is read or output opened, so a mistyped -o cannot replace a catalog
  // or the workspace itself.
  refuseOutputOverInputs(s.output, withWorkspace(o.files, o.workspace));
  // The range is needed here in every case, and the grid check further down indexes both limits
  // without testing the size again.
  checkCommon(o, true);
  if (!std::isfinite(s.increment) || !(s.increment > 0.0))
    failUsage("--increment must be a positive number of MHz");
  if (!std::isfinite(s.width) || !(s.width > 0.0))
    failUsage("--width must be a positive number of MHz");
  if (!std::isfinite(s.scale)) failUsage("--scale must be a finite number");
  if (!std::isfinite(s.harmPct)) failUsage("--harm-pct must be a finite number");
  if (s.deriv < 0) failUsage("--deriv must be 0 or more points");
  if (s.smooth < 1) failUsage("--smooth must be 1 or more points");

  // The options as the view settings the program reads from its panels.
  ViewSettings v;
  v.conditioning = {s.deriv, s.smooth};
  v.temperature = o.temperature;
  // Without harmonics the defaults of ViewSettings stay in force.
  if (o.harmonics.size() == 2) {
    v.measuredHarmonic = o.harmonics[0];
    v.aliasedHarmonic = o.harmonics[1];
  }
  v.harmonicPercent = s.harmPct;
  v.spacing = s.increment;
  if (s.shape == "d2gauss")
    v.shape = SimShape::SecondDerivative;
  else if (s.shape == "gauss")
    v.shape = SimShape::Gaussian;
  else if (s.shape == "lorentz")
    v.shape = SimShape::Lorentzian;
  else if (s.shape == "voigt")
    v.shape = SimShape::Voigt;
  else
    failUsage("--shape must be gauss, d2gauss, lorentz or voigt");
  // d2gauss fixes the order at 2, so 0 or 1 contradicts it, while 2 or nothing is accepted. As
  // d2gauss is also the default shape, --derivative 1 alone ends here when no workspace supplies
  // another shape.
  if (s.shape == "d2gauss" && s.derivative >= 0 && s.derivative != 2)
    failUsage("--derivative " + std::to_string(s.derivative) +
              ": d2gauss is the second derivative; use --shape gauss --derivative " +
              std::to_string(s.derivative));
  if (!std::isfinite(s.lorentzWidth) || !(s.lorentzWidth > 0.0))
    failUsage("--lorentz-width must be a positive number of MHz");
  // Turns the "not given" mark of -1 into order 0, the plain profile.
  v.simulationDerivative = s.derivative < 0 ? 0 : s.derivative;
  v.simulationLorentzWidth = s.lorentzWidth;
  if (s.mode == "full")
    v.simulation = SimMode::Full;
  else if (s.mode == "cutoff")
    v.simulation = SimMode::Cutoff;
  else
    failUsage("--mode must be full or cutoff");
  // The grid is checked before any catalog is read.
  if (Result<int> points = checkedSimulationPoints(o.range[1] - o.range[0], s.increment); !points)
    failUsage(points.error().message + " (--increment, --range)");

  std::vector<Slot> slots = loadSlots(o);
  // The plain lines of every slot, then their harmonic lines (when a harmonic is set).
  std::vector<LinesInView> plain(slots.size()), harmonic(slots.size());
  // Each entry points at elements of `plain` and `harmonic`. Those vectors are created at full
  // size and not resized afterwards, which keeps the pointers valid.
  std::vector<SlotLinesInView> inView(slots.size());
  for (std::size_t k = 0; k < slots.size(); ++k) {
    linesInView(slots[k].read.lines, slots[k].setup.shift, v, o.range[0], o.range[1], plain[k],
                harmonic[k]);
    inView[k] = {&plain[k], &harmonic[k], slotScales ? slots[k].setup.scale : s.scale,
                 slotWidths ? slots[k].setup.lineWidth : s.width};
  }
  Result<SimulationJob> job = simulationJob(inView, v, o.range[0], o.range[1]);
  if (!job) failUsage(job.error().message + " (--increment, --range)");
  // These references are bound here because the block below declares another `job` that hides this
  // one. They point into the result, which must live until the output is written.
  const SimParams& p = job->params;
  const std::vector<SimLineSet>& sets = job->sets;

  // Declared outside the block so that the values outlive the LongJob, which ends before any
  // output is written.
  ValueArray y;
  {
    // Full mode over a wide range with many lines can take minutes: progress, and Ctrl+C stops.
    LongJob job("simulate");
    SimProgress progress;
    progress.onPercent = [&](int percent) { job.set(percent); };
    // The flag belongs to the LongJob, so simulate() must finish within this block.
    progress.cancel = &job.stopFlag();
    progress.keepPartial = false;  // a stopped run writes nothing
    const bool complete = simulate(p, sets, y, progress);
    job.finish();
    // The message depends on where the result would have gone: with --summary or no output file
    // there is no file to name.
    if (!complete)
      failInterrupted(s.output.empty() || s.summary
                          ? "simulate stopped by Ctrl+C; nothing printed"
                          : "simulate stopped by Ctrl+C; " + s.output + " not written");
  }

  // Each x is computed from its index and not by adding the increment again and again, so rounding
  // errors do not build up along the grid. With start 100 and increment 0.5, point 3 is at 101.5.
  const auto xAt = [&](long i) { return p.start + static_cast<double>(i) * p.increment; };
  // A summary goes to standard output and returns, so --output and --format have no effect with
  // it.
  if (s.summary) {
    const auto [sum, lo, hi] = sumMinMax(y);
    if (s.json) {
      printJson({{"points", p.pointCount}, {"sum", sum}, {"min", lo}, {"max", hi}});
      return;
    }
    Out out;
    out.puts("points=" + std::to_string(p.pointCount) + " sum=" + shortest(sum) +
             " min=" + shortest(lo) + " max=" + shortest(hi) + "\n");
    out.finish();
    return;
  }
  // JSON with no output file carries the data itself, whatever --format says. With a file, the
  // data goes there and only a short description is printed at the end.
  if (s.json && s.output.empty()) {
    std::vector<double> x(y.size());
    for (long i = 0; i < static_cast<long>(x.size()); ++i) x[i] = xAt(i);
    // x and y are moved to avoid copying large arrays, so neither may be used afterwards; the
    // return below sees to that.
    printJson({{"points", p.pointCount},
               {"start", p.start},
               {"increment", p.increment},
               {"x", std::move(x)},
               {"y", std::move(y)}});
    return;
  }
  // A new file replaces the old one only once it is whole. The listing is the export's own
  // (the workbench's simulation export), on the grid x1 + i*increment.
  writeOutputOrFail(s.output, WriteMode::Replace, [&](std::FILE* f) {
    if (s.format == "listing") return writeTwoColumnListing(f, p.start, p.increment, y);
    Out out(f);
    std::string line;
    for (long i = 0; i < static_cast<long>(y.size()); ++i) {
      line = shortest(xAt(i)) + "    " + shortest(y[i]) + '\n';
      out.puts(line);
    }
    // Sends the last partly filled block and reports whether every write succeeded; returning
    // without it would drop the end of the file.
    return out.finish();
  });
  if (s.format == "listing") noteExported(s.output, yTextFor(y));
  // Reached only with an output file, since JSON without one has already returned above.
  if (s.json)
    printJson({{"output", s.output},
               {"format", s.format},
               {"points", p.pointCount},
               {"start", p.start},
               {"increment", p.increment}});
}

}  // namespace

// Only registers the commands; the work is done later, in the callbacks, when the command line is
// parsed. The options are bound by reference, and each command has its own CatalogOptions so that
// their values do not mix.
void addCatalogCommands(CLI::App& app) {
  // The option holders live as long as the app (the CLI runs one command per process).
  static CatalogOptions catOpts, simOpts;
  static SimOptions sim;
  static bool countOnly = false;
  static bool fields = false;

  CLI::App* cat = app.add_subcommand(
      "catalog",
      "list the catalog lines in view (position MHz, linear intensity, tag) per slot, or "
      "with --fields every field of the records");
  addCommonOptions(cat, catOpts);
  cat->add_option("--range", catOpts.range, "displayed range LO HI, MHz (lines strictly inside)")
      ->expected(2);
  cat->add_flag("--count", countOnly, "only print the lines read per slot (no --range needed)");
  cat->add_flag("--fields", fields,
                "print every field of each record in the range (every record without "
                "--range): frequency, uncertainty, log intensity, lower energy, upper "
                "degeneracy, tag, quantum numbers");
  // `cat` is captured by value: the callback runs after this function has returned, when a
  // reference to the local pointer would no longer be valid.
  cat->callback([cat] {
    try {
      // Called here for `catalog`, whereas runSimulate makes the same call itself.
      applyWorkspace(cat, catOpts);
      runCatalog(catOpts, countOnly, fields);
    } catch (const std::bad_alloc&) {
      failInput("out of memory reading the catalogs");
    }
  });

  CLI::App* simc = app.add_subcommand(
      "simulate",
      "simulated spectrum of the catalog lines in view: x and y, numbers that read back exactly "
      "(--format listing: the export listing, x \"%.4f\", y with one decimal when that writes "
      "every value exactly, else in the shortest exact form)");
  addCommonOptions(simc, simOpts);
  simc->add_option("--range", simOpts.range,
                   "displayed range LO HI, MHz (grid starts at LO; required without --workspace)")
      ->expected(2);
  simc->add_option("--increment", sim.increment, "grid spacing, MHz (default 0.1)");
  simc->add_option("--shape", sim.shape, "gauss, d2gauss (default), lorentz or voigt");
  // The check admits 0 to 2 only, which keeps -1 free as the "not given" mark.
  simc->add_option("--derivative", sim.derivative,
                   "derivative of the gauss, lorentz or voigt profile by frequency: 0 (default), 1 "
                   "or 2 (d2gauss is gauss --derivative 2)")
      ->check(CLI::Range(0, 2));
  simc->add_option("--lorentz-width", sim.lorentzWidth,
                   "Lorentzian width of the voigt shape, MHz, half-width at half maximum (default "
                   "0.5; its Gaussian width is --width)");
  simc->add_option("--mode", sim.mode, "full (default) or cutoff (only within 10 widths)");
  simc->add_option("--width", sim.width,
                   "line width, MHz (default 0.5): the Gaussian half-width at 1/e, the Lorentzian "
                   "half-width at half maximum");
  simc->add_option("--scale", sim.scale, "intensity scale of every slot (default 1)");
  simc->add_option("--harm-pct", sim.harmPct,
                   "height of the harmonic lines in percent of --scale (default 0)");
  simc->add_option("--deriv", sim.deriv, "second-difference distance, points (default 0)");
  simc->add_option("--smooth", sim.smooth, "moving-average width, points (default 1)");
  simc->add_option("-o,--output", sim.output,
                   "output file, replaced whole (default or -: standard output)");
  simc->add_flag("--summary", sim.summary, "print points=N sum=S min=A max=B instead");
  simc->add_option("--format", sim.format,
                   "numbers (default) or listing (the two-column export listing: y with one "
                   "decimal when that keeps every value, else in full)")
      ->check(CLI::IsMember({"numbers", "listing"}));
  simc->callback([simc] {
    // Grid and catalog sizes are set by the user, so running out of memory is reported as an
    // ordinary input failure and does not escape as an exception.
    try {
      runSimulate(simc, simOpts, sim);
    } catch (const std::bad_alloc&) {
      failInput("out of memory for the simulation");
    }
  });
}

}  // namespace mw::cli
