// `workspace new` and `workspace show`: a workspace file written from options (through the one
// writer), and one printed as text or as its JSON document.
#include "core/workspace/workspace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/catalog_read.h"
#include "cli/commands.h"
#include "cli/fail.h"
#include "cli/finite.h"
#include "cli/output.h"
#include "cli/plotted_column.h"
#include "cli/workspace_input.h"
#include "core/catalog/slot_colors.h"
#include "core/formats/read_catalog.h"
#include "core/spectrum/conditioning.h"
#include "core/workspace/value_ranges.h"

namespace mw::cli {

namespace {

// Holds what CLI11 parses for `workspace new`; the initial values are the defaults that apply when
// an option is absent. The vectors start empty on purpose: empty means "not given", which lets
// runNew tell an omitted option from one given with its default value.
struct NewOptions {
  std::string data;
  int scan = 1;
  int column = 1;
  int maxlines = 3000000;
  std::vector<std::string> catalogs;
  // Their defaults are not here but in the perCatalog calls of runNew, because the vectors must
  // stay empty to show that the option was not given.
  std::vector<double> shift, fine, lineWidth;
  std::vector<int> coarse;
  std::vector<std::string> color;
  double partitionSum = 0.0;
  double temperature = 300.0;
  std::vector<int> harmonics;
  double harmPct = 100.0;
  bool scaleSticks = false;
  int deriv = 0;
  int smooth = 1;
  // Mode and shape are checked against fixed names when the command line is parsed, and runNew
  // turns them into enum values.
  std::string mode = "none";
  std::string shape = "d2gauss";
  int derivative = -1;        // the order of gauss, lorentz and voigt; -1: not given (0)
  double lorentzWidth = 0.5;  // MHz, HWHM of the voigt shape
  double increment = 0.1;
  int peakWidth = 5;
  // A vector although it takes one number: empty selects the automatic threshold, so an explicit 0
  // still counts as a threshold.
  std::vector<double> threshold;
  bool valleys = false;
  bool fitY = false;
  std::vector<double> range, yRange;
  double error = 0.1;
  double minIntensity = -7.0;
  std::string lineList, assignments;
  std::string out;
};

// One value for every catalog, or one per catalog.
template <class T>
T perCatalog(const std::vector<T>& v, std::size_t k, T fallback, const char* option,
             std::size_t catalogs) {
  // With three catalogs, `--shift 5` gives 5 to every slot, `--shift 1 2 3` gives slot 2 the value
  // 3, and `--shift 1 2` is refused. An empty list is no error and yields the fallback.
  if (v.empty()) return fallback;
  if (v.size() != 1 && v.size() != catalogs)
    failUsage(std::string(option) + " takes one value for every catalog or one per catalog (" +
              std::to_string(catalogs) + ")");
  // The index k is in bounds here because the list is as long as the catalogs and the caller
  // counts k below that number. This relies on failUsage not returning.
  return v.size() == 1 ? v[0] : v[k];
}

// Packs the six hex digits into one integer, red in the highest byte: #FF8000 becomes 0xFF8000,
// which is 16744448. colorHex turns such a number back into text.
int colorOf(const std::string& text) {
  // Gives -1 for a character that is no hex digit, which the loop below takes as the sign to stop.
  const auto hex = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  int v = 0;
  // The length is settled before the loop, so the digits at 1 to 6 exist whenever the loop runs.
  bool ok = text.size() == 7 && text[0] == '#';
  for (std::size_t i = 1; ok && i < 7; ++i) {
    ok = hex(text[i]) >= 0;
    // The 0 for a bad digit merely keeps -1 out of the sum; ok is then false, and the value is
    // dropped by the failure below.
    v = v * 16 + (ok ? hex(text[i]) : 0);
  }
  if (!ok) failUsage("--color takes colours such as #FF0000, not '" + text + "'");
  return v;
}

// Shared by --range and --y-range; an empty list means the option was not given and passes. The
// test is written as a negated "less than" so that equal ends and NaN are refused along with
// reversed ones: 5 5 fails just as 10 5 does.
void checkRange(const std::vector<double>& r, const char* option) {
  if (r.empty()) return;
  if (r.size() != 2 || !(r[0] < r[1])) failUsage(std::string(option) + ": LO must be below HI");
}

// Whether text is valid UTF-8 (what a JSON document can hold): no stray or overlong bytes,
// no surrogates, nothing past U+10FFFF.
bool validUtf8(const std::string& text) {
  // Walks the text one encoded character at a time: the lead byte gives the number of bytes that
  // follow, their low six bits are shifted into cp, and the finished code point is then tested.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int more = 0;
    unsigned cp = 0, least = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      // `least` is the smallest code point that needs this many bytes. C3 A9 decodes to 0xE9, at
      // or above 0x80, and passes; C0 80 decodes to 0, below 0x80, and is refused as overlong.
      more = 1, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3, cp = c & 0x07, least = 0x10000;
    } else {
      // Reached by a continuation byte with no lead byte before it (0x80 to 0xBF) and by 0xF8 to
      // 0xFF, which start no UTF-8 sequence.
      return false;
    }
    // i + more is the index of the sequence's last byte, so it must lie inside the text before the
    // loop reads that far. A lone C3 at the end gives 0 + 1 >= 1 and fails.
    if (i + static_cast<std::size_t>(more) >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // These ranges can be tested only on the whole code point: ED A0 80 has well-formed bytes but
    // gives 0xD800, a surrogate, and F4 90 80 80 gives 0x110000, past the last code point.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// A workspace names its files in JSON text, which holds UTF-8 only: a name of other bytes
// would come back as another name (its bytes replaced by U+FFFD) that no reader finds.
void refuseUnstorableName(const std::string& path, const char* option) {
  // An empty path stands for an option that was not given, so runNew can pass the optional names
  // without testing them first.
  if (!path.empty() && !validUtf8(path))
    failUsage(std::string(option) +
              ": the file name is not valid UTF-8, which a workspace "
              "cannot store so that it reads back; rename the file");
}

// Each catalog option's values inside the range of the control that holds them.
template <class T>
void checkPerCatalog(const std::vector<T>& values, const char* option, const char* key) {
  // The limits come from the value range registered under the key, both ends included. The negated
  // test also refuses NaN, and an empty list passes because the loop has nothing to look at.
  const ValueRange r = valueRange(key);
  for (const T& v : values)
    if (!(v >= r.lo && v <= r.hi))
      failUsage(std::string(option) + ": " + shortest(static_cast<double>(v)) + " is outside " +
                shortest(r.lo) + " .. " + shortest(r.hi));
}

// Checks the options first, then fills a Workspace from them, reads the data file and the
// catalogs, and writes at the very end. Because the write is the last step, a refusal on the way
// leaves a workspace file already at the output path as it was.
void runNew(const NewOptions& o) {
  if (o.out.empty() || isStandardOutput(o.out)) failUsage("-o names the workspace file to write");
  refuseUnstorableName(o.data, "--data");
  for (const std::string& c : o.catalogs) refuseUnstorableName(c, "--catalog");
  refuseUnstorableName(o.lineList, "--line-list");
  refuseUnstorableName(o.assignments, "--assignments");
  // Without this test such options would be dropped silently, since perCatalog is called only in
  // the loop over catalogs. The first entry spells out std::pair so that the list's element type
  // can be deduced; the others are plain braces converted to it.
  if (o.catalogs.empty())
    for (const auto& [given, option] : {std::pair{!o.shift.empty(), "--shift"},
                                        {!o.fine.empty(), "--fine"},
                                        {!o.coarse.empty(), "--coarse"},
                                        {!o.lineWidth.empty(), "--line-width"},
                                        {!o.color.empty(), "--color"}})
      if (given) failUsage(std::string(option) + " sets catalogs, but no --catalog is given");
  // Runs over the values as given, before any is assigned to a slot, so one bad value among
  // several is refused whichever catalog it belongs to.
  checkPerCatalog(o.coarse, "--coarse", "catalogs.coarse_intensity");
  checkPerCatalog(o.fine, "--fine", "catalogs.fine_intensity");
  checkPerCatalog(o.lineWidth, "--line-width", "catalogs.line_width");
  // A workspace names files to open again; standard input cannot be.
  if (o.data == "-" || std::find(o.catalogs.begin(), o.catalogs.end(), "-") != o.catalogs.end())
    failUsage("a workspace names files: standard input (-) cannot be opened again");
  // Gathers the files read below, so that the output path can be compared with them before
  // anything is written: naming a catalog or the data file after -o by mistake must not replace
  // it.
  std::vector<std::string> inputs = o.catalogs;
  if (!o.data.empty()) inputs.push_back(o.data);
  refuseOutputOverInputs(o.out, inputs);
  // Must come before the catalog loop, which uses the position of a catalog as its index into the
  // fixed set of slots.
  if (o.catalogs.size() > kWorkspaceSlots) failUsage("at most 10 catalogs can be open at once");
  checkRange(o.range, "--range");
  checkRange(o.yRange, "--y-range");
  // Written as a negated "greater than" so that NaN is refused together with zero and negative
  // values; --lorentz-width and --increment are tested the same way.
  if (!(o.temperature > 0.0)) failUsage("--temperature must be a positive number of kelvin");
  // Reading the second element relies on the option being declared to take exactly two values.
  if (!o.harmonics.empty() && (o.harmonics[0] < 1 || o.harmonics[1] < 1))
    failUsage("--harmonics needs two whole numbers of at least 1");
  // The bounds 3 to 99 are enforced when the option is parsed, so just the evenness is left to
  // test: 5 passes, 6 is refused.
  if (o.peakWidth % 2 == 0) failUsage("--peak-width must be an odd number of points (3 to 99)");
  if (!(o.increment > 0.0)) failUsage("--increment must be a positive number of MHz");
  if (o.maxlines < 1) failUsage("--maxlines must be at least 1");

  Workspace w;
  ViewSettings& v = w.viewSettings;
  v.conditioning = {o.deriv, o.smooth};
  v.temperature = o.temperature;
  // When --harmonics is absent, both fields keep the values a new Workspace starts with.
  if (!o.harmonics.empty()) {
    v.measuredHarmonic = o.harmonics[0];
    v.aliasedHarmonic = o.harmonics[1];
  }
  v.harmonicPercent = o.harmPct;
  v.scaleSticksToView = o.scaleSticks;
  // The last branch stands for "none": the option accepts three names and the other two are tested
  // before it. A new mode needs a branch here, or it would silently become None.
  v.simulation = o.mode == "full"     ? SimMode::Full
                 : o.mode == "cutoff" ? SimMode::Cutoff
                                      : SimMode::None;
  // Here d2gauss is the name that falls to the last branch, so a shape added to the option's list
  // must be added here too.
  v.shape = o.shape == "gauss"     ? SimShape::Gaussian
            : o.shape == "lorentz" ? SimShape::Lorentzian
            : o.shape == "voigt"   ? SimShape::Voigt
                                   : SimShape::SecondDerivative;
  // As simulate takes them: d2gauss is the second derivative of gauss and has no other order.
  if (o.shape == "d2gauss" && o.derivative >= 0 && o.derivative != 2)
    failUsage("--derivative " + std::to_string(o.derivative) +
              ": d2gauss is the second derivative; use --shape gauss --derivative " +
              std::to_string(o.derivative));
  // Tested for every shape, not just voigt, because the width is stored in the workspace whichever
  // shape is chosen. The default of 0.5 passes.
  if (!(o.lorentzWidth > 0.0)) failUsage("--lorentz-width must be a positive number of MHz");
  // For d2gauss the order is part of the shape itself, so 0 is stored even when `--derivative 2`
  // was given. For the other shapes max turns the "not given" -1 into 0 and leaves 0, 1 and 2
  // alone.
  v.simulationDerivative = o.shape == "d2gauss" ? 0 : std::max(0, o.derivative);
  v.simulationLorentzWidth = o.lorentzWidth;
  v.spacing = o.increment;
  v.peakWidth = o.peakWidth;
  v.polarity = o.valleys ? PeakPolarity::Valleys : PeakPolarity::Peaks;
  // Without --threshold the threshold follows the view, as the CLI's own default does.
  v.autoThreshold = o.threshold.empty();
  // In automatic mode the field keeps the Workspace's own starting number, and autoThreshold tells
  // the two cases apart.
  if (!o.threshold.empty()) v.threshold = o.threshold[0];
  v.fitYToData = o.fitY;

  w.data.lineLimit = o.maxlines;
  w.data.column = o.column;
  // The view opens as the program opens the scan: the whole of it, y fitted to the values;
  // with --range, that is level 0 and the range the current level.
  ViewRange whole = w.view.range;
  // Without a data file `whole` keeps the default range of a new Workspace. Its x limits are then
  // replaced by --range, which becomes mandatory, while its y limits stay unless --y-range is
  // given.
  if (!o.data.empty()) {
    // Read with the same second-difference and smoothing settings that are stored in the view, so
    // the y limits computed below fit the conditioned values and not the raw ones.
    const PlottedColumn p =
        readPlottedColumn(o.data, o.scan, o.column, o.deriv, o.smooth, o.maxlines);
    const Scan& s = p.read.scan;
    // Stored as an absolute path, so the name does not depend on the directory the command was run
    // from. The stamp is taken from that same path and must therefore follow it.
    w.data.file.path = absolutePath(o.data);
    w.data.file.stamp = fileStampOf(w.data.file.path);
    // A two-column file is stored with scan 0, whatever --scan said; for other formats the number
    // comes from the scan that was read.
    w.data.scan = dataFormatFromPath(o.data) == DataFormat::TwoColumn ? 0 : s.scanNumber;
    const double x0 = s.xy[0], x1 = s.xy[static_cast<std::size_t>(s.pointCount) - 1];
    const YRange yr = o.fitY ? fittedYRange(p.values) : displayYRange(p.values);
    // A scan may run from high to low x, while a view range has its low end first: a scan from
    // 9000 to 8000 MHz must give xlo 8000 and xhi 9000. The y limits are ordered in the same way.
    whole = {std::min(x0, x1), std::max(x0, x1), std::min(yr.ymin, yr.ymax),
             std::max(yr.ymin, yr.ymax)};
  } else if (o.range.empty()) {
    failUsage("--range is needed without --data");
  }
  // Starts from the whole range and replaces only what was asked for, so --range alone keeps the y
  // limits computed from the whole scan.
  ViewRange shown = whole;
  if (!o.range.empty()) {
    // A range that partly overlaps the data is accepted, even where it reaches past the ends. For
    // data from 8000 to 9000, 8900 9500 passes and 9100 9500 is refused.
    shown.xlo = o.range[0];
    shown.xhi = o.range[1];
    // A view with none of the scan in it shows nothing the program could zoom back to.
    if (!o.data.empty() && (shown.xhi < whole.xlo || shown.xlo > whole.xhi))
      failUsage("--range " + shortest(shown.xlo) + " " + shortest(shown.xhi) +
                " lies outside the data (" + shortest(whole.xlo) + " .. " + shortest(whole.xhi) +
                " MHz)");
  }
  if (!o.yRange.empty()) {
    shown.ylo = o.yRange[0];
    shown.yhi = o.yRange[1];
  }
  w.view.range = shown;
  // Gives the view one level to zoom back to, but only if it differs from the whole: 8200 8300 on
  // a scan from 8000 to 9000 stores 8000 .. 9000 here, while a range equal to the whole stores
  // nothing.
  if (!o.data.empty() && !(shown == whole)) w.view.zoomBack = {whole};
  w.view.scaling = o.range.empty() ? ScalingMode::Auto : ScalingMode::Manual;
  // The two cursors divide the shown width into thirds, so both start in view: a view from 8200 to
  // 8500 has span 300 and puts them at 8300 and 8400.
  const double span = shown.xhi - shown.xlo;
  w.view.cursors = {CursorPosition{shown.xlo + span / 3.0, 0.0},
                    CursorPosition{shown.xlo + 2.0 * span / 3.0, 0.0}};

  const std::size_t n = o.catalogs.size();
  for (std::size_t k = 0; k < n; ++k) {
    // Slots are filled in the order in which the catalogs were given; per-catalog values are
    // matched to them by the same index.
    CatalogSlotSetup& c = w.catalogs[k];
    c.file.path = absolutePath(o.catalogs[k]);
    // An unknown stamp is taken to mean that the file cannot be read. Testing it first gives a
    // plain message with the name as the user typed it, before the catalog reader is started.
    if (!fileStampOf(c.file.path).known())
      failInput(o.catalogs[k] + ": cannot open the file (not a readable file)");
    c.format = catalogFormatFromPath(o.catalogs[k]);
    // The catalog is read as the program will read it: a file that holds no catalog record
    // (a data file named by mistake) is refused now, not found empty when the workspace opens.
    Result<CatalogRead> read = readCatalogAsLongJob(o.catalogs[k], c.format, o.maxlines, 1.0);
    // The records themselves are not kept: the read serves as a test, and the workspace stores the
    // path, format and settings. An error without a path gets the name of this catalog, since with
    // several catalogs the message would not tell which one failed.
    if (!read) {
      Error e = read.error();
      if (e.path.empty()) e.path = o.catalogs[k];
      failInput(e);
    }
    // The fallbacks here are the real defaults of the per-catalog options and must agree with the
    // help texts in addWorkspaceCommands. Passing n lets perCatalog refuse a list whose length
    // fits neither one value nor one per catalog.
    c.shift = perCatalog(o.shift, k, 0.0, "--shift", n);
    c.fineIntensity = perCatalog(o.fine, k, 5.0, "--fine", n);
    c.coarseExponent = perCatalog(o.coarse, k, 4, "--coarse", n);
    c.lineWidth = perCatalog(o.lineWidth, k, 0.5, "--line-width", n);
    // Without --color each slot takes its own colour from slotColor. The "#FF0000" passed to
    // perCatalog is not used, because that fallback applies to an empty list and this branch has
    // excluded one.
    c.color = o.color.empty()
                  ? slotColor(k)
                  : colorOf(perCatalog(o.color, k, std::string("#FF0000"), "--color", n));
  }
  w.partitionSum = o.partitionSum;
  w.lines.errorWindow = o.error;
  w.lines.intensityThreshold = o.minIntensity;
  // The line list and the assignment file are stored by path alone; unlike the data and the
  // catalogs, they are not read here.
  w.lines.lineListFile.path = absolutePath(o.lineList);
  w.lines.assignmentFile.path = absolutePath(o.assignments);
  failUnlessWritten(writeWorkspace(w, o.out));
}

// ---- show ------------------------------------------------------------------------------------

std::string fileText(const FileRef& f) {
  // Shows the saved path, or the relative form if no path was saved, followed by what became of
  // the file.
  if (f.empty()) return "none";
  std::string t = f.path.empty() ? f.relative : f.path;
  // With a saved path that no longer holds the file this gives "/a/x.cat (not there; found at
  // /b/x.cat)"; with just a relative form, "x.cat (found at /b/x.cat)".
  if (f.found == FileFound::Relative)
    t += (f.path.empty() ? " (" : " (not there; found at ") + f.resolved + ")";
  if (f.found == FileFound::Missing) t += " (missing)";
  if (f.changed) t += " (changed since saved)";
  return t;
}

// Tries bool, then double, and takes whatever is left as a string. std::get throws if the variant
// holds something else, so a new alternative in SettingValue needs its own branch here. The quotes
// keep the string "true" apart from the boolean.
std::string settingText(const SettingValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const double* d = std::get_if<double>(&v)) return shortest(*d);
  return "\"" + std::get<std::string>(v) + "\"";
}

std::string colorHex(int rgb) {
  char buf[16];
  // The mask keeps the low 24 bits, so there are at most six digits, and the padding keeps leading
  // zeros: 255 prints as #0000FF. Seven characters and the terminator fit the buffer.
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
  return buf;
}

// The order of a Gaussian, Lorentzian or Voigt simulation shape and the Voigt's Lorentzian
// width, as the show text adds them to the shape's name.
std::string shapeDetail(const ViewSettings& v) {
  // This shape's name already states its order, so nothing is added to it.
  if (v.shape == SimShape::SecondDerivative) return {};
  std::string s;
  // Order 0 adds no text. A Voigt of order 1 with width 0.5 gives ", 1st derivative, Lorentzian
  // width 0.5 MHz", printed directly after the name.
  if (v.simulationDerivative > 0)
    s = v.simulationDerivative == 1 ? ", 1st derivative" : ", 2nd derivative";
  if (v.shape == SimShape::Voigt)
    s += ", Lorentzian width " + shortest(v.simulationLorentzWidth) + " MHz";
  return s;
}

// The c_str() pointers passed to printf come from temporary strings, which live until the end of
// the full expression. That holds inside the call, but such a pointer must not be kept in a
// variable for a later statement.
void printText(const std::string& path, const Workspace& w) {
  const ViewSettings& v = w.viewSettings;
  std::printf("workspace: %s\n", path.c_str());
  std::printf("data: %s\n  scan %d, column %d, line limit %d\n", fileText(w.data.file).c_str(),
              w.data.scan, w.data.column, w.data.lineLimit);
  // Slots numbered 0..9, as the program's catalog ring, table and status line number them.
  for (int k = 0; k < kWorkspaceSlots; ++k) {
    const CatalogSlotSetup& c = w.catalogs[k];
    std::printf("catalog slot %d: %s\n", k, fileText(c.file).c_str());
    // An empty slot prints "none" and no settings line, so its stored defaults are not mistaken
    // for choices.
    if (c.file.empty()) continue;
    std::printf(
        "  format %s, shift %s MHz, intensity %s x 10^%d, colour %s, line width %s MHz, %s\n",
        catalogFormatName(c.format), shortest(c.shift).c_str(), shortest(c.fineIntensity).c_str(),
        c.coarseExponent, colorHex(c.color).c_str(), shortest(c.lineWidth).c_str(),
        c.shown ? "shown" : "hidden");
  }
  std::printf("partition sum: %s\n", shortest(w.partitionSum).c_str());
  // These names are picked by the numeric value of the enum, so their order must match the
  // enumerators of SimMode and SimShape. An enumerator added without a name here would index past
  // the end of the array.
  static const char* kModes[] = {"sticks only", "full", "cutoff"};
  static const char* kShapes[] = {"second derivative", "Gaussian", "Lorentzian", "Voigt"};
  std::printf(
      "view settings: derivative %d, smoothing %d, temperature %s K, harmonics %d %d (%s %%), "
      "sticks %s, simulation %s%s, shape %s%s, spacing %s MHz\n",
      v.conditioning.derivative, v.conditioning.smoothing, shortest(v.temperature).c_str(),
      v.measuredHarmonic, v.aliasedHarmonic, shortest(v.harmonicPercent).c_str(),
      v.scaleSticksToView ? "scaled to the view" : "at their intensities",
      kModes[static_cast<int>(v.simulation)], v.scaleSimulationToView ? " scaled to the view" : "",
      kShapes[static_cast<int>(v.shape)], shapeDetail(v).c_str(), shortest(v.spacing).c_str());
  std::printf("peak finder: width %d, threshold %s%s, %s%s\n", v.peakWidth,
              shortest(v.threshold).c_str(), v.autoThreshold ? " (automatic)" : "",
              v.polarity == PeakPolarity::Valleys ? "valleys" : "peaks",
              v.fitYToData ? ", y fitted to the data" : "");
  const ViewRange& r = w.view.range;
  std::printf("view: x %s .. %s MHz, y %s .. %s, scaling %s, %zu zoom %s below\n",
              shortest(r.xlo).c_str(), shortest(r.xhi).c_str(), shortest(r.ylo).c_str(),
              shortest(r.yhi).c_str(), w.view.scaling == ScalingMode::Auto ? "auto" : "manual",
              w.view.zoomBack.size(), w.view.zoomBack.size() == 1 ? "level" : "levels");
  std::printf("cursors: (%s, %s) (%s, %s)\n", shortest(w.view.cursors[0].x).c_str(),
              shortest(w.view.cursors[0].y).c_str(), shortest(w.view.cursors[1].x).c_str(),
              shortest(w.view.cursors[1].y).c_str());
  for (const auto& [name, value] : w.appearance.entries())
    std::printf("appearance: %s = %s\n", name.c_str(), settingText(value).c_str());
  const FitSetup& f = w.fit;
  // All five baseline coefficients are printed, whatever the number of adjusted terms; that count
  // stands in brackets after them.
  std::printf(
      "fit: baseline %s %s %s %s %s (%d adjusted), %s, line width %s MHz%s, %d iterations\n",
      shortest(f.baseline[0]).c_str(), shortest(f.baseline[1]).c_str(),
      shortest(f.baseline[2]).c_str(), shortest(f.baseline[3]).c_str(),
      shortest(f.baseline[4]).c_str(), f.baselineTerms,
      f.lineShape == LineShape::Gaussian ? "Gaussian" : "second-derivative Gaussian",
      shortest(f.lineWidth).c_str(), f.fitWidth ? " (fitted)" : "", f.maxIterations);
  const LoomisWoodSettings& l = w.loomisWood.settings;
  // The %ld conversions require the pixel and maximum fields to be of type long; if their type
  // changes, the format must change with it.
  std::printf(
      "loomis-wood: width %s MHz, skip %s MHz, offset %s MHz, amplitude %s, pixels %ld x %ld, "
      "at most %ld x %ld\n",
      shortest(l.widthMHz).c_str(), shortest(l.skipMHz).c_str(), shortest(l.offsetMHz).c_str(),
      shortest(l.amplitude).c_str(), l.pixelWidth, l.pixelHeight, l.maxColumns, l.maxRows);
  // As with the simulation names above, the order of these three lists must follow the enumerators
  // they are indexed by.
  static const char* kSources[] = {"scan", "simulation", "stored", "polynomial"};
  static const char* kUnary[] = {"none", "log", "*X", "+X"};
  static const char* kBinary[] = {"none", "-", "+", "*", "/"};
  // The buffers are stored from 0 but printed from 1, unlike the catalog slots, which are printed
  // with their index.
  for (int k = 0; k < 2; ++k) {
    const CalcBufferSetup& b = w.calculator.buffers[k];
    std::printf(
        "calculator buffer %d: %s (scan %d, column %d), polynomial %s %s %s %s %s at %s, "
        "%s with X %s\n",
        k + 1, kSources[static_cast<int>(b.source)], b.scan, b.column,
        shortest(b.coefficients[0]).c_str(), shortest(b.coefficients[1]).c_str(),
        shortest(b.coefficients[2]).c_str(), shortest(b.coefficients[3]).c_str(),
        shortest(b.coefficients[4]).c_str(), shortest(b.offset).c_str(),
        kUnary[static_cast<int>(b.unary)], shortest(b.scalar).c_str());
  }
  std::printf("calculator: operation %s, shows %d\n",
              kBinary[static_cast<int>(w.calculator.binary)], w.calculator.show);
  std::printf("line lists: %s\nassignments: %s\n  error window %s MHz, intensity threshold %s\n",
              fileText(w.lines.lineListFile).c_str(), fileText(w.lines.assignmentFile).c_str(),
              shortest(w.lines.errorWindow).c_str(), shortest(w.lines.intensityThreshold).c_str());
}

// Adds where a file was found to its JSON entry. An entry that is not an object is left alone, so
// a file that was not named gains no "missing" status.
void addFound(Json& file, const FileRef& f) {
  if (!file.is_object()) return;
  file["found"] = f.found == FileFound::AtPath     ? "at-path"
                  : f.found == FileFound::Relative ? "relative"
                                                   : "missing";
  file["resolved"] = f.resolved;
  file["changed"] = f.changed;
}

// Reads the workspace once and prints it in one of two forms. The notes from reading go to
// standard error in both, which leaves standard output to the text or the JSON document, so it can
// be piped into a parser.
void runShow(const std::string& path, bool json) {
  Result<WorkspaceRead> r = readWorkspaceAsLongJob(path);
  if (!r) failInput(r.error());
  // A reference into the result r, which must stay alive as long as w is used.
  const Workspace& w = r->workspace;
  for (const std::string& n : r->notes)
    std::fprintf(stderr, "mwbench-cli: note: %s: %s\n", path.c_str(), n.c_str());
  if (!json) {
    printText(path, w);
    return;
  }
  // The document as this program reads it (defaults filled, unknown keys gone), each file with
  // where it was found.
  Json doc = Json::parse(workspaceJson(w, path));
  // The saved forms as they were read, not as a save to this path would write them.
  const auto saved = [](Json& file, const FileRef& f) {
    // workspaceJson is given a path and writes file names as for a save there; this puts back the
    // two forms held in the FileRef, with null for one that is empty, and then adds the found
    // status.
    if (!file.is_object()) return;
    file["path"] = f.path.empty() ? Json(nullptr) : Json(f.path);
    file["relative"] = f.relative.empty() ? Json(nullptr) : Json(f.relative);
    addFound(file, f);
  };
  // The keys used from here on must match the layout that workspaceJson produces, including one
  // entry per slot in the same order as w.catalogs.
  saved(doc["data"]["file"], w.data.file);
  for (int k = 0; k < kWorkspaceSlots; ++k)
    saved(doc["catalogs"]["slots"][static_cast<std::size_t>(k)]["file"], w.catalogs[k].file);
  saved(doc["lines"]["line_list_file"], w.lines.lineListFile);
  saved(doc["lines"]["assignment_file"], w.lines.assignmentFile);
  // The same notes as on standard error, repeated so that a program reading just the document gets
  // them too.
  doc["notes"] = r->notes;
  printJson(doc);
}

}  // namespace

// Declares both subcommands and ties them to runNew and runShow. Nothing is read or written here:
// CLI11 fills the bound variables while parsing and calls the callbacks afterwards.
void addWorkspaceCommands(CLI::App& app) {
  CLI::App* ws =
      app.add_subcommand("workspace", "Write a workspace file (.mwb) from options, or print one");
  // Makes a bare `workspace` a usage error instead of a command that does nothing.
  ws->require_subcommand(1);

  // CLI11 keeps references to these fields and writes them after this function has returned, so
  // the struct cannot be a local variable. The shared pointer copied into the callback keeps it
  // alive.
  auto o = std::make_shared<NewOptions>();
  CLI::App* mk = ws->add_subcommand(
      "new",
      "Write a workspace: a data file, catalogs and the view settings, as the program would "
      "save them after opening the same files (replaced whole, or the old file kept)");
  mk->add_option("--data", o->data, "Data file");
  mk->add_option("--scan", o->scan, "Scan number, from 1 (default 1)")
      ->check(CLI::Range(1, 2147483647));
  mk->add_option("--column", o->column, "Y column, from 1 (default 1)")->check(CLI::Range(1, 9));
  // Has no range check of its own; runNew refuses values below 1.
  mk->add_option("--maxlines,--max-lines", o->maxlines,
                 "Most lines read from a data or catalog file, header included (default 3000000)");
  mk->add_option("--catalog", o->catalogs, "Catalog file, one slot each (at most 10)");
  mk->add_option("--shift", o->shift, "Shift of the catalogs, MHz: one, or one per catalog")
      ->check(kFiniteNumber);
  mk->add_option("--fine", o->fine, "Fine intensity factor: one, or one per catalog (default 5)")
      ->check(kFiniteNumber);
  mk->add_option("--coarse", o->coarse,
                 "Coarse intensity exponent: one, or one per catalog (default 4)");
  mk->add_option("--line-width", o->lineWidth,
                 "Simulation line width, MHz: one, or one per catalog (default 0.5)")
      ->check(kFiniteNumber);
  mk->add_option("--color", o->color, "Stick colour #RRGGBB: one, or one per catalog");
  mk->add_option("--partition-sum", o->partitionSum,
                 "Partition sum Q of Tolvane (.out) catalogs (default 0: asked when opened)")
      ->check(kFiniteNumber);
  mk->add_option("--temperature", o->temperature, "Temperature, K (default 300)")
      ->check(kFiniteNumber);
  // The fixed count of two is what allows runNew to read both elements once the list is not empty.
  mk->add_option("--harmonics", o->harmonics, "Measured and aliased harmonic M A (default 1 1)")
      ->expected(2);
  mk->add_option("--harm-pct", o->harmPct, "Height of harmonic sticks, % (default 100)")
      ->check(kFiniteNumber);
  mk->add_flag("--scale-sticks", o->scaleSticks, "The tallest stick in view reaches the top");
  mk->add_option("--deriv", o->deriv, "Second-difference distance D in points (default 0)")
      ->check(CLI::Range(0, 100));
  mk->add_option("--smooth", o->smooth, "Moving-average width S in points (default 1)")
      ->check(CLI::Range(1, 51));
  mk->add_option("--mode", o->mode, "Simulation: none (sticks, default), full or cutoff")
      ->check(CLI::IsMember({"none", "full", "cutoff"}));
  mk->add_option("--shape", o->shape,
                 "Simulation line shape: gauss, d2gauss (default), lorentz or voigt")
      ->check(CLI::IsMember({"gauss", "d2gauss", "lorentz", "voigt"}));
  // The check applies to values given on the command line, so the initial -1 is not rejected and
  // cannot be entered by a user; it remains a clear sign of "not given".
  mk->add_option("--derivative", o->derivative,
                 "Derivative of the gauss, lorentz or voigt profile by frequency: 0 (default), "
                 "1 or 2 (d2gauss is gauss --derivative 2)")
      ->check(CLI::Range(0, 2));
  mk->add_option("--lorentz-width", o->lorentzWidth,
                 "Lorentzian width of the voigt shape, MHz, half-width at half maximum "
                 "(default 0.5)")
      ->check(kFiniteNumber);
  mk->add_option("--increment", o->increment, "Simulation grid spacing, MHz (default 0.1)")
      ->check(kFiniteNumber);
  mk->add_option("--peak-width", o->peakWidth, "Points the peak finder fits (default 5)")
      ->check(CLI::Range(3, 99));
  // The count of one keeps this vector option from taking further arguments; runNew uses the first
  // element.
  mk->add_option("--threshold", o->threshold,
                 "Peak finder threshold (default: automatic, median + 5 robust standard "
                 "deviations of the values in view)")
      ->expected(1)
      ->check(kFiniteNumber);
  mk->add_flag("--valley", o->valleys, "Find valleys instead of peaks");
  mk->add_flag("--fit-y", o->fitY, "Rescaling fits y to the data's own extremes");
  // With exactly two values enforced here and the order tested by checkRange, runNew can use the
  // elements as low and high end.
  mk->add_option("--range", o->range, "Shown x range LO HI, MHz (default: the whole scan)")
      ->expected(2)
      ->check(kFiniteNumber);
  mk->add_option("--y-range", o->yRange, "Shown y range LO HI (default: fitted to the values)")
      ->expected(2)
      ->check(kFiniteNumber);
  mk->add_option("--error", o->error, "Assignment error window, MHz (default 0.1)")
      ->check(kFiniteNumber);
  mk->add_option("--min-intensity", o->minIntensity, "Lowest log10 intensity assigned (default -7)")
      ->check(kFiniteNumber);
  mk->add_option("--line-list", o->lineList, "Line-list file");
  mk->add_option("--assignments", o->assignments, "Assignment (.lin) file");
  mk->add_option("-o,--output", o->out, "Workspace file to write (.mwb)")->required();
  // Captures the pointer by value, which is what keeps the options alive until the callback has
  // run.
  mk->callback([o] { runNew(*o); });

  // Static for the same lifetime reason as the shared options above; a lambda can use static
  // variables without capturing them.
  static std::string showPath;
  static bool showJson = false;
  CLI::App* show = ws->add_subcommand(
      "show", "Print a workspace: its files (and where they are now) and its settings");
  show->add_option("WORKSPACE", showPath, "Workspace file (.mwb)")->required();
  addJsonFlag(show, showJson);
  show->callback([] { runShow(showPath, showJson); });
}

}  // namespace mw::cli
