// The workspace from its JSON document: typed reads key by key, defaults for what is
// missing, unknown keys skipped, and the few values no part of the program could use clamped
// with a note.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/series/member_fit.h"
#include "core/text/encoding.h"
#include "core/text/file_bytes.h"
#include "core/workspace/assignments_json.h"
#include "core/workspace/fit_result_json.h"
#include "core/workspace/json_fields.h"
#include "core/workspace/settings_json.h"
#include "core/workspace/workspace.h"
#include "core/workspace/workspace_names.h"

namespace mw {

using namespace json_fields;
using namespace workspace_names;

namespace {

// Fills a workspace one part at a time. The method for a part looks up its own object in the
// document and returns early when there is none, which leaves the defaults of the fresh Workspace
// in place. A value that can be mended is changed and noted; one that cannot is thrown as
// BadValue, which parseWorkspace turns into a refusal of the whole file. `notes` refers to the
// caller's vector, which has to outlive the Reader.
struct Reader {
  std::vector<std::string>& notes;
  std::filesystem::path folder;  // the workspace's, absolute

  void note(std::string s) { notes.push_back(std::move(s)); }

  // Clamps v into lo..hi with a note naming where.
  template <class T>
  void clamp(T& v, T lo, T hi, std::string_view where) {
    // Both bounds are allowed values. A default inside its range passes without a note, so a key
    // missing from the file causes none.
    if (v >= lo && v <= hi) return;
    // The old value is copied because the note names both: a `data.scan` of -3 gives "`data.scan`
    // was -3, read as 0".
    const T was = v;
    v = std::clamp(v, lo, hi);
    note("`" + std::string(where) + "` was " + text(was) + ", read as " + text(v));
  }
  // The overloads of text let clamp build its note for whichever number type it is used with.
  static std::string text(double v) {
    // Without a precision, to_chars writes the shortest text that reads back to the same double.
    // That is at most 24 characters, as in -1.7976931348623157e+308, so 32 are enough and the
    // error code needs no check.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  }
  static std::string text(int v) { return std::to_string(v); }
  static std::string text(long v) { return std::to_string(v); }

  // A number that must be positive; one that is not keeps the default.
  void positive(double& v, double fallback, std::string_view where) {
    // A NaN fails the first test and an infinity the second, so both are replaced, as zero and
    // negative numbers are.
    if (v > 0.0 && std::isfinite(v)) return;
    // The note has to come before the assignment, while v still holds the value from the file.
    note("`" + std::string(where) + "` was " + text(v) + ", read as " + text(fallback));
    v = fallback;
  }

  void file(const Json& obj, std::string_view key, std::string_view where, FileRef& out) {
    // Clears everything first, the reader's own `resolved`, `found` and `changed` included, so a
    // workspace without this key names no file here.
    out = FileRef{};
    const Json* f = readObject(obj, key, where);
    if (f == nullptr) return;
    const std::string w = std::string(where);
    readString(*f, "path", at(w, "path"), out.path);
    // A path written by hand may be relative: it means the file from the workspace's folder.
    if (!out.path.empty() && !std::filesystem::path(out.path).is_absolute())
      out.path = (folder / out.path).lexically_normal().string();
    // Kept as written. Which of the two paths is opened is settled later by locateFiles, so a
    // workspace can be parsed without touching the files it names.
    readString(*f, "relative", at(w, "relative"), out.relative);
    // Starts at -1, the mark of an unknown stamp, so a missing `size` leaves the stamp unknown.
    std::int64_t size = -1;
    readInt64(*f, "size", at(w, "size"), size);
    std::string modified;
    readString(*f, "modified", at(w, "modified"), modified);
    // A stamp counts as known by its size alone, so without a size the time is not even parsed.
    // With a size, a time that cannot be parsed refuses the workspace, while a missing one leaves
    // modifiedNs at 0.
    if (size >= 0) {
      out.stamp.size = size;
      if (!modified.empty() && !parseIsoTime(modified, out.stamp.modifiedNs))
        throw BadValue{ErrorKind::WrongFormat, "`" + at(w, "modified") + "` is \"" + modified +
                                                   "\", not a time such as "
                                                   "\"2027-01-02T14:04:14Z\""};
    }
  }

  // Takes a colour in two forms: text such as "#FF0000", or a plain number. Text that is not a
  // colour is refused, because there is no nearest value to fall back on; a number outside the
  // range is clamped with a note.
  void color(const Json& obj, std::string_view key, std::string_view where, int& out) {
    const Json* v = member(obj, key);
    if (v == nullptr) return;
    if (v->is_string()) {
      if (!parseColor(v->get<std::string>(), out))
        throw BadValue{ErrorKind::WrongFormat, "`" + std::string(where) + "` is \"" +
                                                   v->get<std::string>() +
                                                   "\", not a colour such as \"#FF0000\""};
      return;
    }
    readInt(obj, key, where, out);
    clamp(out, 0, 0xFFFFFF, where);
  }

  void range(const Json& obj, std::string_view key, std::string_view where, double& lo,
             double& hi) {
    // Starts from the current bounds, so an element readNumbers does not write leaves its bound as
    // it was. The order of the two bounds is not checked here.
    std::array<double, 2> r{lo, hi};
    readNumbers(obj, key, where, r);
    lo = r[0];
    hi = r[1];
  }

  void data(const Json& doc, DataSetup& d) {
    const Json* o = readObject(doc, "data", "data");
    if (o == nullptr) return;
    file(*o, "file", "data.file", d.file);
    readInt(*o, "scan", "data.scan", d.scan);
    readInt(*o, "column", "data.column", d.column);
    readInt(*o, "line_limit", "data.line_limit", d.lineLimit);
    // 0 is allowed because it stands for a two-column file; columns count from 1. With the largest
    // int as upper bound, these three clamps act on the low side only: a `line_limit` of 0 becomes
    // 1.
    clamp(d.scan, 0, std::numeric_limits<int>::max(), "data.scan");
    clamp(d.column, 1, std::numeric_limits<int>::max(), "data.column");
    clamp(d.lineLimit, 1, std::numeric_limits<int>::max(), "data.line_limit");
  }

  void catalogs(const Json& doc, Workspace& w) {
    const Json* o = readObject(doc, "catalogs", "catalogs");
    if (o == nullptr) return;
    readNumber(*o, "partition_sum", "catalogs.partition_sum", w.partitionSum);
    const Json* slots = readArray(*o, "slots", "catalogs.slots");
    if (slots == nullptr) return;
    // The message spells out "ten", so it has to be changed together with kWorkspaceSlots.
    if (slots->size() > kWorkspaceSlots)
      note("`catalogs.slots` holds " + std::to_string(slots->size()) +
           " slots; the ten first are read");
    for (std::size_t k = 0; k < std::min<std::size_t>(slots->size(), kWorkspaceSlots); ++k) {
      const Json& s = (*slots)[k];
      const std::string where = at("catalogs.slots", k);
      CatalogSlotSetup& c = w.catalogs[k];
      // A null entry leaves its slot at the defaults but still takes up its place: in [null,
      // {...}] the object fills the second slot, not the first.
      if (s.is_null()) continue;
      if (!s.is_object()) wrongType(where, s, "an object");
      file(s, "file", at(where, "file"), c.file);
      // Needs the file read just above: the format comes from the absolute path or, when that is
      // empty, from the relative one. The line after it lets a `format` key overrule this choice,
      // so the order of the three steps matters.
      c.format = catalogFormatFromPath(c.file.path.empty() ? c.file.relative : c.file.path);
      readEnum(s, "format", at(where, "format"), kCatalogFormats, c.format);
      readNumber(s, "shift", at(where, "shift"), c.shift);
      readInt(s, "coarse", at(where, "coarse"), c.coarseExponent);
      readNumber(s, "fine", at(where, "fine"), c.fineIntensity);
      color(s, "color", at(where, "color"), c.color);
      readNumber(s, "line_width", at(where, "line_width"), c.lineWidth);
      readBool(s, "shown", at(where, "shown"), c.shown);
    }
  }

  void viewSettings(const Json& doc, ViewSettings& v) {
    const Json* o = readObject(doc, "view_settings", "view_settings");
    if (o == nullptr) return;
    readInt(*o, "derivative", "view_settings.derivative", v.conditioning.derivative);
    readInt(*o, "smoothing", "view_settings.smoothing", v.conditioning.smoothing);
    readNumber(*o, "temperature", "view_settings.temperature", v.temperature);
    readInt(*o, "measured_harmonic", "view_settings.measured_harmonic", v.measuredHarmonic);
    readInt(*o, "aliased_harmonic", "view_settings.aliased_harmonic", v.aliasedHarmonic);
    readNumber(*o, "harmonic_percent", "view_settings.harmonic_percent", v.harmonicPercent);
    readBool(*o, "scale_sticks_to_view", "view_settings.scale_sticks_to_view", v.scaleSticksToView);
    readBool(*o, "scale_simulation_to_view", "view_settings.scale_simulation_to_view",
             v.scaleSimulationToView);
    readEnum(*o, "simulation", "view_settings.simulation", kSimModes, v.simulation);
    readEnum(*o, "shape", "view_settings.shape", kShapes, v.shape);
    readInt(*o, "shape_derivative", "view_settings.shape_derivative", v.simulationDerivative);
    // The Gaussian, Lorentzian and Voigt shapes have orders 0, 1 and 2, so a 5 in the file is read
    // as 2.
    clamp(v.simulationDerivative, 0, 2, "view_settings.shape_derivative");
    readNumber(*o, "lorentz_width", "view_settings.lorentz_width", v.simulationLorentzWidth);
    readNumber(*o, "spacing", "view_settings.spacing", v.spacing);
    readInt(*o, "peak_width", "view_settings.peak_width", v.peakWidth);
    readNumber(*o, "threshold", "view_settings.threshold", v.threshold);
    readEnum(*o, "polarity", "view_settings.polarity", kPolarities, v.polarity);
    readBool(*o, "auto_threshold", "view_settings.auto_threshold", v.autoThreshold);
    readBool(*o, "fit_y_to_data", "view_settings.fit_y_to_data", v.fitYToData);

    // The largest int as upper bound leaves high values as written: a smoothing of 0 becomes 1,
    // while 1000000 stays 1000000 for the program to fit to its control.
    const int intMax = std::numeric_limits<int>::max();
    clamp(v.conditioning.derivative, 0, intMax, "view_settings.derivative");
    clamp(v.conditioning.smoothing, 1, intMax, "view_settings.smoothing");
    clamp(v.measuredHarmonic, 1, intMax, "view_settings.measured_harmonic");
    clamp(v.aliasedHarmonic, 1, intMax, "view_settings.aliased_harmonic");
    // The second argument is what a temperature of 0 or below is replaced with; the value the
    // struct started with is already overwritten by then.
    positive(v.temperature, 300.0, "view_settings.temperature");
    positive(v.spacing, 0.1, "view_settings.spacing");
    clamp(v.peakWidth, 3, 99, "view_settings.peak_width");
    // Comes after the clamp to 3..99, so adding one cannot leave the range: 4 becomes 5 and 98
    // becomes 99. A 100 was already clamped to 99, which is odd, so it gets one note and not two.
    if (v.peakWidth % 2 == 0) {
      // The detector fits an odd number of points about the middle one.
      note("`view_settings.peak_width` was " + std::to_string(v.peakWidth) + ", read as " +
           std::to_string(v.peakWidth + 1));
      ++v.peakWidth;
    }
  }

  ViewRange level(const Json& a, const std::string& where) {
    if (!a.is_array()) wrongType(where, a, "an array of four numbers");
    // A level of the wrong length is refused, not filled up, since there is no telling which of
    // its numbers is missing.
    if (a.size() != 4)
      throw BadValue{ErrorKind::WrongFormat,
                     "`" + where + "` should hold 4 numbers, not " + std::to_string(a.size())};
    // A null in the array keeps the number at its place here, so [null, 50, 0, 1] is read as 0,
    // 50, 0, 1.
    double v[4] = {0.0, 100.0, 0.0, 100.0};
    for (std::size_t i = 0; i < 4; ++i) {
      if (a[i].is_null()) continue;
      if (!a[i].is_number()) wrongType(at(where, i), a[i], "a number");
      v[i] = a[i].get<double>();
    }
    return {v[0], v[1], v[2], v[3]};
  }

  void view(const Json& doc, ViewState& v) {
    const Json* o = readObject(doc, "view", "view");
    if (o == nullptr) return;
    range(*o, "x_range", "view.x_range", v.range.xlo, v.range.xhi);
    range(*o, "y_range", "view.y_range", v.range.ylo, v.range.yhi);
    readEnum(*o, "scaling", "view.scaling", kScalings, v.scaling);
    if (const Json* back = readArray(*o, "zoom_back", "view.zoom_back")) {
      // Every level is parsed before any is dropped, so a malformed one refuses the workspace even
      // where it would not have been kept.
      for (std::size_t i = 0; i < back->size(); ++i)
        v.zoomBack.push_back(level((*back)[i], at("view.zoom_back", i)));
      // One less than the history holds, because the current range takes a level of its own.
      const std::size_t keep = ZoomHistory::kLevels - 1;
      if (v.zoomBack.size() > keep) {
        note("`view.zoom_back` holds " + std::to_string(v.zoomBack.size()) + " levels; the " +
             std::to_string(keep) + " deepest are read");
        // Drops levels from just after the first, so level 0 stays and the newest ones follow it.
        // With 52 levels and 49 to keep, the elements 1, 2 and 3 go, which leaves level 0 and the
        // last 48.
        v.zoomBack.erase(v.zoomBack.begin() + 1,
                         v.zoomBack.begin() + static_cast<long>(v.zoomBack.size() - keep + 1));
      }
    }
    if (const Json* cursors = readArray(*o, "cursors", "view.cursors")) {
      // Entries after the second are ignored without a note, as the view has two cursors. A null
      // entry keeps that cursor at its default.
      for (std::size_t i = 0; i < std::min<std::size_t>(cursors->size(), 2); ++i) {
        const Json& c = (*cursors)[i];
        const std::string where = at("view.cursors", i);
        if (c.is_null()) continue;
        if (!c.is_object()) wrongType(where, c, "an object");
        readNumber(c, "x", at(where, "x"), v.cursors[i].x);
        readNumber(c, "y", at(where, "y"), v.cursors[i].y);
      }
    }
  }

  void fit(const Json& doc, FitSetup& f) {
    const Json* o = readObject(doc, "fit", "fit");
    if (o == nullptr) return;
    readNumbers(*o, "baseline", "fit.baseline", f.baseline);
    readInt(*o, "baseline_terms", "fit.baseline_terms", f.baselineTerms);
    readEnum(*o, "line_shape", "fit.line_shape", kLineShapes, f.lineShape);
    readInt(*o, "derivative", "fit.derivative", f.derivative);
    readNumber(*o, "line_width", "fit.line_width", f.lineWidth);
    readNumber(*o, "lorentz_width", "fit.lorentz_width", f.lorentzWidth);
    readInt(*o, "max_iterations", "fit.max_iterations", f.maxIterations);
    readBool(*o, "fit_width", "fit.fit_width", f.fitWidth);
    readBool(*o, "per_line_width", "fit.per_line_width", f.perLineWidth);
    // Works on the same `fit` object and the same FitSetup as the reads around it, so the guesses
    // become part of the panel's values and not of the fit result.
    workspace_fit_result::readGuesses(*o, f);
    readBool(*o, "residual_pane", "fit.residual_pane", f.residualPane);
    // The upper bound is the number of baseline coefficients; 0 is allowed and means that none is
    // adjusted.
    clamp(f.baselineTerms, 0, 5, "fit.baseline_terms");
    clamp(f.derivative, 0, 2, "fit.derivative");
  }

  void loomisWood(const Json& doc, LoomisWoodSetup& l) {
    const Json* o = readObject(doc, "loomis_wood", "loomis_wood");
    if (o == nullptr) return;
    LoomisWoodSettings& s = l.settings;
    readNumber(*o, "width", "loomis_wood.width", s.widthMHz);
    readNumber(*o, "skip", "loomis_wood.skip", s.skipMHz);
    readNumber(*o, "offset", "loomis_wood.offset", s.offsetMHz);
    readNumber(*o, "amplitude", "loomis_wood.amplitude", s.amplitude);
    readNumber(*o, "arrow_step", "loomis_wood.arrow_step", l.arrowStep);
    readLong(*o, "pixel_width", "loomis_wood.pixel_width", s.pixelWidth);
    readLong(*o, "pixel_height", "loomis_wood.pixel_height", s.pixelHeight);
    readLong(*o, "max_columns", "loomis_wood.max_columns", s.maxColumns);
    readLong(*o, "max_rows", "loomis_wood.max_rows", s.maxRows);
  }

  // The "Series" dock. A first member or step that does not read as quantum numbers is
  // noted and left undefined, as the dock would refuse it.
  void series(const Json& doc, SeriesSetup& sr) {
    const Json* o = readObject(doc, "series", "series");
    if (o == nullptr) return;
    SeriesDefinition& d = sr.definition;
    readInt(*o, "slot", "series.slot", d.slot);
    // Slots count from 0 here, so the highest is kWorkspaceSlots - 1, which is 9.
    clamp(d.slot, 0, kWorkspaceSlots - 1, "series.slot");
    // Each pair ties a key to the address of the member it fills, so one body reads both and its
    // messages name the right key.
    for (const auto& [key, out] : {std::pair{"first", &d.first}, std::pair{"step", &d.step}}) {
      // Declared inside the loop so that the text of `first` cannot carry over when `step` is
      // missing.
      std::string text;
      readString(*o, key, at("series", key), text);
      if (text.empty()) continue;
      Result<QuantumPair> q = parseQuantumPair(text);
      if (!q) {
        note("`series." + std::string(key) + "`: " + q.error().message + "; left undefined");
        continue;
      }
      *out = std::move(*q);
    }
    readInt(*o, "m_min", "series.m_min", d.mMin);
    readInt(*o, "m_max", "series.m_max", d.mMax);
    if (d.mMax < d.mMin || static_cast<long>(d.mMax) - d.mMin + 1 > kMaxSeriesMembers) {
      const int was = d.mMax;
      d.mMax = d.mMin + std::clamp(was - d.mMin, 0, kMaxSeriesMembers - 1);
      note("`series.m_max` was " + text(was) + ", read as " + text(d.mMax));
    }
    if (const Json* f = readArray(*o, "frequencies", "series.frequencies")) {
      // The file's list replaces the one in the definition instead of being added to it.
      d.frequencies.clear();
      for (std::size_t i = 0; i < f->size(); ++i) {
        const Json& v = (*f)[i];
        // The type is checked before the limit, so an entry that is not a number refuses the
        // workspace even beyond the last frequency that is kept.
        if (!v.is_number()) wrongType(at("series.frequencies", i), v, "a number");
        if (d.frequencies.size() < static_cast<std::size_t>(kMaxSeriesMembers))
          d.frequencies.push_back(v.get<double>());
      }
      if (f->size() > static_cast<std::size_t>(kMaxSeriesMembers))
        note("`series.frequencies` holds " + std::to_string(f->size()) +
             " frequencies; the first " + std::to_string(kMaxSeriesMembers) + " were read");
    }
    readNumber(*o, "width", "series.width", sr.width);
    // 10.0 here and 0.05 for `series.error` below repeat the defaults of SeriesSetup and have to
    // be changed together with them.
    positive(sr.width, 10.0, "series.width");
    readString(*o, "fit", "series.fit", sr.fitShape);
    // An empty name already means no fit and needs no lookup. An unknown one is cleared to the
    // same state, after the note has quoted it.
    if (!sr.fitShape.empty() && !memberShapeNamed(sr.fitShape)) {
      note("`series.fit` was \"" + sr.fitShape + "\", read as no fit");
      sr.fitShape.clear();
    }
    readNumber(*o, "error", "series.error", sr.defaultError);
    positive(sr.defaultError, 0.05, "series.error");
    readBool(*o, "follow", "series.follow", sr.follow);
    readInt(*o, "follow_degree", "series.follow_degree", sr.followDegree);
    clamp(sr.followDegree, 0, 3, "series.follow_degree");
    readInt(*o, "top", "series.top", sr.top);
    // Bounded by the largest series allowed, not by the members of this one, so `top` may still
    // lie past the last member of a short series.
    clamp(sr.top, 0, kMaxSeriesMembers - 1, "series.top");
    readBool(*o, "shown", "series.shown", sr.shown);
  }

  void calculator(const Json& doc, CalculatorSetup& c) {
    const Json* o = readObject(doc, "calculator", "calculator");
    if (o == nullptr) return;
    if (const Json* buffers = readArray(*o, "buffers", "calculator.buffers")) {
      // Follows the rules of the catalog slots: null keeps the defaults of that buffer, and
      // another type is refused. Entries after the second are ignored without a note.
      for (std::size_t i = 0; i < std::min<std::size_t>(buffers->size(), 2); ++i) {
        const Json& b = (*buffers)[i];
        const std::string where = at("calculator.buffers", i);
        if (b.is_null()) continue;
        if (!b.is_object()) wrongType(where, b, "an object");
        CalcBufferSetup& s = c.buffers[i];
        readEnum(b, "source", at(where, "source"), kSources, s.source);
        readInt(b, "scan", at(where, "scan"), s.scan);
        readInt(b, "column", at(where, "column"), s.column);
        readNumbers(b, "polynomial", at(where, "polynomial"), s.coefficients);
        readNumber(b, "offset", at(where, "offset"), s.offset);
        readEnum(b, "operation", at(where, "operation"), kUnaryOps, s.unary);
        readNumber(b, "scalar", at(where, "scalar"), s.scalar);
      }
    }
    readEnum(*o, "operation", "calculator.operation", kBinaryOps, c.binary);
    readInt(*o, "show", "calculator.show", c.show);
  }

  void lines(const Json& doc, LineListSetup& l) {
    const Json* o = readObject(doc, "lines", "lines");
    if (o == nullptr) return;
    file(*o, "line_list_file", "lines.line_list_file", l.lineListFile);
    file(*o, "assignment_file", "lines.assignment_file", l.assignmentFile);
    readNumber(*o, "error_window", "lines.error_window", l.errorWindow);
    readNumber(*o, "intensity_threshold", "lines.intensity_threshold", l.intensityThreshold);
  }
};

// The workspace's version: its major number as written ("1" of "1.0"), or a refusal. A
// version written another way than "MAJOR.MINOR" ("1", a bare 1, "01.0") is read with a note.
struct Version {
  std::string major;  // digits, no leading zeros
  std::string note;   // how an odd form was read, or empty
};

// "0001" -> "1"; "" stays "".
std::string withoutLeadingZeros(std::string_view digits) {
  // A text of zeros alone has no other digit to find, and is cut to a single "0" so that
  // parseWorkspace can recognise major version 0.
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return digits.empty() ? "" : "0";
  return std::string(digits.substr(first));
}

bool allDigits(std::string_view s) {
  // Compares with '0' and '9' directly, so a sign, a space or a letter fails and the locale plays
  // no part. The test for empty text is needed because all_of is true for an empty range.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Version versionOf(const Json& doc) {
  const Json* v = member(doc, "version");
  if (v == nullptr)
    throw BadValue{ErrorKind::WrongFormat,
                   "is not a workspace this program can read: it has "
                   "no `version`"};
  // The second test takes a non-negative number held as a signed integer. A negative number or one
  // with a decimal point, such as a bare 1.0, falls through to the refusal at the end.
  if (v->is_number_unsigned() || (v->is_number_integer() && v->get<std::int64_t>() >= 0)) {
    const std::string major = std::to_string(v->get<std::uint64_t>());
    return {major, "`version` is the number " + major + ", not text such as \"" + major +
                       ".0\"; read as \"" + major + ".0\""};
  }
  if (v->is_string()) {
    const std::string s = v->get<std::string>();
    const std::size_t dot = s.find('.');
    // Without a dot, `dot` is npos and this is the whole text. Both views point into s, which
    // lives until the return.
    const std::string_view majorText = std::string_view(s).substr(0, dot);
    const std::string_view minorText =
        dot == std::string::npos ? std::string_view() : std::string_view(s).substr(dot + 1);
    // Text without a dot is accepted, but a dot has to have digits on both sides: "1." and "1.2.3"
    // are refused, as the minor part would be empty or "2.3".
    if (allDigits(majorText) && (dot == std::string::npos || allDigits(minorText))) {
      Version r{withoutLeadingZeros(majorText), {}};
      const std::string plain =
          r.major + "." + (dot == std::string::npos ? "0" : withoutLeadingZeros(minorText));
      // "01.0" gives "1.0", which differs from the text in the file and is noted; "1.0" gives
      // itself and is not.
      if (plain != s) r.note = "`version` is \"" + s + "\", read as \"" + plain + "\"";
      return r;
    }
    throw BadValue{ErrorKind::WrongFormat,
                   "has `version` \"" + s + "\", not a version such as \"1.0\""};
  }
  // Control has to leave through wrongType, as no Version is returned after it.
  wrongType("version", *v, "a version such as \"1.0\"");
}

// Whether the major version (digits without leading zeros) is above this program's.
bool newerThanThis(const std::string& major) {
  const std::string mine = std::to_string(kWorkspaceMajor);
  // Compares digits as text, so a major number too large for an int still works. It relies on
  // leading zeros being gone: the longer number is then the larger, as "10" against "1", and equal
  // lengths compare digit by digit.
  return major.size() > mine.size() || (major.size() == mine.size() && major > mine);
}

// The keys an object held twice, as one note.
std::string duplicatesNote(const std::vector<std::string>& keys) {
  // Reads keys[0], so the list must not be empty; parseWorkspace checks that first. Four keys give
  // the first by name and "3 other keys".
  if (keys.size() == 1) return "`" + keys[0] + "` is given more than once; the last value is read";
  return "`" + keys[0] + "` and " + std::to_string(keys.size() - 1) +
         " other keys are given more than once; the last value of each is read";
}

}  // namespace

Result<WorkspaceRead> parseWorkspace(std::string_view text, const std::string& workspacePath) {
  try {
    Result<TextBody> body = textBody(text);
    if (!body) return fail(body.error().kind, body.error().message, workspacePath);
    std::vector<std::string> duplicates;
    const Json doc = parseDocument(body->text, &duplicates);
    if (!doc.is_object())
      return fail(
          ErrorKind::WrongFormat,
          "is not an mwbench workspace: the document is " + typeName(doc) + ", not an object",
          workspacePath);
    // The format name is checked before the version, so some other program's JSON is reported as
    // not being a workspace and not as having a bad version.
    const Json* format = member(doc, "format");
    if (format == nullptr)
      return fail(ErrorKind::WrongFormat, "is not an mwbench workspace: it has no `format` name",
                  workspacePath);
    // The type is tested first, because get<std::string> throws on a value that is not a string.
    if (!format->is_string() || format->get<std::string>() != kWorkspaceFormat)
      return fail(
          ErrorKind::WrongFormat,
          "is not an mwbench workspace: its `format` is " +
              (format->is_string() ? "\"" + format->get<std::string>() + "\"" : typeName(*format)) +
              ", not \"" + std::string(kWorkspaceFormat) + "\"",
          workspacePath);
    // Nothing is read into a workspace until the major version is known to be one this reader
    // understands. The minor version is not compared, so a higher one is accepted.
    const Version version = versionOf(doc);
    if (newerThanThis(version.major))
      return fail(ErrorKind::NewerVersion,
                  "was saved by a newer mwbench (workspace version " + version.major +
                      "); this one reads version " + std::to_string(kWorkspaceMajor) +
                      " workspaces",
                  workspacePath);
    if (version.major == "0")
      return fail(ErrorKind::WrongFormat, "has workspace version 0, which never existed",
                  workspacePath);
    WorkspaceRead r;
    // The path is made absolute before its folder is taken: for a bare "a.mwb" the parent would
    // otherwise be empty, and relative file paths would stay relative.
    Reader rd{r.notes, std::filesystem::path(absolutePath(workspacePath)).parent_path()};
    Workspace& w = r.workspace;
    // Notes on the document as a whole go in before those on single values, since the parts below
    // append to the same list.
    if (body->byteOrderMark) rd.note(byteOrderMarkNote(true));
    if (!version.note.empty()) rd.note(version.note);
    if (!duplicates.empty()) rd.note(duplicatesNote(duplicates));
    rd.data(doc, w.data);
    rd.catalogs(doc, w);
    rd.viewSettings(doc, w.viewSettings);
    rd.view(doc, w.view);
    // Asks whether the object is there, which rd.view cannot report because it returns nothing and
    // leaves the default range in place.
    w.viewSaved = readObject(doc, "view", "view") != nullptr;
    if (const Json* a = readObject(doc, "appearance", "appearance"))
      w.appearance = settings_json::fromJson(*a, "appearance");
    rd.fit(doc, w.fit);
    // Has to follow rd.fit, because it is handed the w.fit filled there along with the result to
    // fill.
    if (const Json* f = readObject(doc, "fit", "fit"))
      workspace_fit_result::read(*f, w.fit, w.fitResult);
    rd.loomisWood(doc, w.loomisWood);
    rd.series(doc, w.series);
    rd.calculator(doc, w.calculator);
    rd.lines(doc, w.lines);
    workspace_assignments::read(doc, w.assignments, r.notes);
    return r;
  } catch (const BadValue& e) {
    // The half-filled workspace and the notes gathered so far are dropped, so a caller gets either
    // a complete workspace or an error that names the file.
    return fail(e.kind, e.message, workspacePath);
  }
}

Result<WorkspaceRead> readWorkspace(const std::string& path, const std::atomic<bool>* stop) {
  StreamLimit limit;
  limit.stop = stop;
  Result<FileBytes> bytes = readFileBytes(path, limit);
  if (!bytes) return Failed(bytes.error());
  Result<WorkspaceRead> r = parseWorkspace(bytes->view(), path);
  // Runs on success only, and with the same path as the parse, so files are looked for from the
  // folder that relative paths were resolved against.
  if (r) locateFiles(*r, path);
  return r;
}

}  // namespace mw
