// The workspace as its JSON document, written through the one writer.
#include <cstdio>
#include <filesystem>

#include "core/text/output_file.h"
#include "core/workspace/assignments_json.h"
#include "core/workspace/fit_result_json.h"
#include "core/workspace/json_fields.h"
#include "core/workspace/settings_json.h"
#include "core/workspace/workspace.h"
#include "core/workspace/workspace_names.h"

namespace mw {

namespace fs = std::filesystem;
using json_fields::Json;
using json_fields::nameOf;
using json_fields::number;
using namespace workspace_names;

namespace {

// The low end comes first. View ranges go out in this two-number form, while zoom levels use the
// four-number form of levelJson.
Json rangePair(double lo, double hi) { return Json::array({number(lo), number(hi)}); }

// The four numbers carry no names, so their order (x low, x high, y low, y high) is part of the
// file format.
Json levelJson(const ViewRange& r) {
  return Json::array({number(r.xlo), number(r.xhi), number(r.ylo), number(r.yhi)});
}

// The length comes from the array's type, so the JSON array has N entries whatever their values,
// zeros included.
template <std::size_t N>
Json numbers(const std::array<double, N>& a) {
  Json out = Json::array();
  for (double v : a) out.push_back(number(v));
  return out;
}

// A file as the workspace at `folder` names it; with `stamped`, its size and time (as the
// caller recorded them, or as the file is now).
Json fileJson(const FileRef& f, const fs::path& folder, bool stamped) {
  // An empty reference becomes JSON null, so callers can assign the result directly and their
  // "file" key is still present.
  if (f.empty()) return nullptr;
  // A reference can be non-empty and still have no path. The absolute name then stays empty and
  // only the stored relative one can be written.
  const std::string abs = f.path.empty() ? std::string() : absolutePath(f.path);
  Json o = Json::object();
  o["path"] = abs.empty() ? Json(nullptr) : Json(abs);
  std::string rel = f.relative;
  // With a path known, the relative name is worked out afresh and the stored one dropped. The
  // computation is purely textual and never touches the disk: /a/data/s.dat seen from /a/work
  // gives ../data/s.dat. Where no relative form exists, such as across two drives, the result is
  // empty and is written as null.
  if (!abs.empty()) rel = fs::path(abs).lexically_relative(folder).string();
  o["relative"] = rel.empty() ? Json(nullptr) : Json(rel);
  if (stamped) {
    // A recorded stamp wins over the file's present one, so a file altered since it was recorded
    // is still saved with the recorded size and time. If neither is known, both keys are left out.
    const FileStamp s = f.stamp.known() ? f.stamp : fileStampOf(abs);
    if (s.known()) {
      o["size"] = s.size;
      o["modified"] = isoTime(s.modifiedNs);
    }
  }
  return o;
}

// Modes, shapes and polarities are written as names from their tables, not as enumerator values,
// so changing a name in a table changes the text of saved files.
Json viewSettingsJson(const ViewSettings& v) {
  Json o = Json::object();
  o["derivative"] = v.conditioning.derivative;
  o["smoothing"] = v.conditioning.smoothing;
  o["temperature"] = number(v.temperature);
  o["measured_harmonic"] = v.measuredHarmonic;
  o["aliased_harmonic"] = v.aliasedHarmonic;
  o["harmonic_percent"] = number(v.harmonicPercent);
  o["scale_sticks_to_view"] = v.scaleSticksToView;
  o["scale_simulation_to_view"] = v.scaleSimulationToView;
  o["simulation"] = nameOf(kSimModes, v.simulation);
  o["shape"] = nameOf(kShapes, v.shape);
  o["shape_derivative"] = v.simulationDerivative;
  o["lorentz_width"] = number(v.simulationLorentzWidth);
  o["spacing"] = number(v.spacing);
  o["peak_width"] = v.peakWidth;
  o["threshold"] = number(v.threshold);
  o["polarity"] = nameOf(kPolarities, v.polarity);
  o["auto_threshold"] = v.autoThreshold;
  o["fit_y_to_data"] = v.fitYToData;
  return o;
}

Json viewJson(const ViewState& v) {
  Json o = Json::object();
  o["x_range"] = rangePair(v.range.xlo, v.range.xhi);
  o["y_range"] = rangePair(v.range.ylo, v.range.yhi);
  o["scaling"] = nameOf(kScalings, v.scaling);
  Json back = Json::array();
  // Zoom levels keep the order of the history, as nothing else in the file records it.
  for (const ViewRange& r : v.zoomBack) back.push_back(levelJson(r));
  o["zoom_back"] = std::move(back);
  Json cursors = Json::array();
  // Each inner brace pair starts with a string, so the JSON library builds an object with "x" and
  // "y" rather than a nested array.
  for (const CursorPosition& c : v.cursors)
    cursors.push_back({{"x", number(c.x)}, {"y", number(c.y)}});
  o["cursors"] = std::move(cursors);
  return o;
}

Json calculatorJson(const CalculatorSetup& c) {
  Json o = Json::object();
  Json buffers = Json::array();
  for (const CalcBufferSetup& b : c.buffers) {
    Json j = Json::object();
    j["source"] = nameOf(kSources, b.source);
    j["scan"] = b.scan;
    j["column"] = b.column;
    j["polynomial"] = numbers(b.coefficients);
    j["offset"] = number(b.offset);
    j["operation"] = nameOf(kUnaryOps, b.unary);
    j["scalar"] = number(b.scalar);
    buffers.push_back(std::move(j));
  }
  o["buffers"] = std::move(buffers);
  // This "operation" is the binary one that joins the buffers; the key of the same name inside
  // each buffer holds that buffer's unary one.
  o["operation"] = nameOf(kBinaryOps, c.binary);
  o["show"] = c.show;
  return o;
}

// Each section is built as its own value and then moved into the document. The workspace path is
// used only for its folder, against which relative file names are formed, so saving the same
// workspace elsewhere can change those names.
Json workspaceDocument(const Workspace& w, const std::string& workspacePath) {
  const fs::path folder = fs::path(absolutePath(workspacePath)).parent_path();
  Json doc = Json::object();
  doc["format"] = kWorkspaceFormat;
  // The version is text because as a number a minor of 10 would be lost: "1.10" would read as 1.1.
  doc["version"] = std::to_string(kWorkspaceMajor) + "." + std::to_string(kWorkspaceMinor);

  Json data = Json::object();
  data["file"] = fileJson(w.data.file, folder, true);
  data["scan"] = w.data.scan;
  data["column"] = w.data.column;
  data["line_limit"] = w.data.lineLimit;
  doc["data"] = std::move(data);

  Json catalogs = Json::object();
  catalogs["partition_sum"] = number(w.partitionSum);
  Json slots = Json::array();
  // Slots carry no number of their own: the position in the array identifies them. Empty slots are
  // therefore written too, with a null file.
  for (const CatalogSlotSetup& s : w.catalogs) {
    Json j = Json::object();
    j["file"] = fileJson(s.file, folder, true);
    j["format"] = nameOf(kCatalogFormats, s.format);
    j["shift"] = number(s.shift);
    j["coarse"] = s.coarseExponent;
    j["fine"] = number(s.fineIntensity);
    j["color"] = colorText(s.color);
    j["line_width"] = number(s.lineWidth);
    j["shown"] = s.shown;
    slots.push_back(std::move(j));
  }
  catalogs["slots"] = std::move(slots);
  doc["catalogs"] = std::move(catalogs);

  doc["view_settings"] = viewSettingsJson(w.viewSettings);
  doc["view"] = viewJson(w.view);
  doc["appearance"] = settings_json::toJson(w.appearance);

  Json fit = Json::object();
  fit["baseline"] = numbers(w.fit.baseline);
  fit["baseline_terms"] = w.fit.baselineTerms;
  fit["line_shape"] = nameOf(kLineShapes, w.fit.lineShape);
  fit["derivative"] = w.fit.derivative;
  fit["line_width"] = number(w.fit.lineWidth);
  fit["lorentz_width"] = number(w.fit.lorentzWidth);
  fit["max_iterations"] = w.fit.maxIterations;
  fit["fit_width"] = w.fit.fitWidth;
  fit["per_line_width"] = w.fit.perLineWidth;
  fit["guesses"] = workspace_fit_result::guessesToJson(w.fit);
  fit["residual_pane"] = w.fit.residualPane;
  // Without fitted lines the "result" key is absent altogether, not null or empty.
  if (!w.fitResult.lines.empty()) fit["result"] = workspace_fit_result::toJson(w.fitResult);
  doc["fit"] = std::move(fit);

  const LoomisWoodSettings& lw = w.loomisWood.settings;
  doc["loomis_wood"] = {{"width", number(lw.widthMHz)},
                        {"skip", number(lw.skipMHz)},
                        {"offset", number(lw.offsetMHz)},
                        {"amplitude", number(lw.amplitude)},
                        {"arrow_step", number(w.loomisWood.arrowStep)},
                        {"pixel_width", lw.pixelWidth},
                        {"pixel_height", lw.pixelHeight},
                        {"max_columns", lw.maxColumns},
                        {"max_rows", lw.maxRows}};

  const SeriesSetup& sr = w.series;
  Json series = Json::object();
  series["slot"] = sr.definition.slot;
  // An empty upper half marks a pair that is not set. It is written as an empty string without
  // calling quantumPairText.
  series["first"] =
      sr.definition.first.upper.empty() ? std::string() : quantumPairText(sr.definition.first);
  series["step"] =
      sr.definition.step.upper.empty() ? std::string() : quantumPairText(sr.definition.step);
  series["m_min"] = sr.definition.mMin;
  series["m_max"] = sr.definition.mMax;
  Json freqs = Json::array();
  for (double f : sr.definition.frequencies) freqs.push_back(number(f));
  series["frequencies"] = std::move(freqs);
  series["width"] = number(sr.width);
  series["fit"] = sr.fitShape;
  series["error"] = number(sr.defaultError);
  series["follow"] = sr.follow;
  series["follow_degree"] = sr.followDegree;
  series["top"] = sr.top;
  series["shown"] = sr.shown;
  doc["series"] = std::move(series);

  doc["calculator"] = calculatorJson(w.calculator);

  Json lines = Json::object();
  // These two files are saved by name only; the data file and the catalogs also carry size and
  // time.
  lines["line_list_file"] = fileJson(w.lines.lineListFile, folder, false);
  lines["assignment_file"] = fileJson(w.lines.assignmentFile, folder, false);
  lines["error_window"] = number(w.lines.errorWindow);
  lines["intensity_threshold"] = number(w.lines.intensityThreshold);
  doc["lines"] = std::move(lines);
  doc["assignments"] = workspace_assignments::toJson(w.assignments);
  return doc;
}

// The dumped text with every array of plain values on one line ("[0.0, 600000.0, -1.0, 1.0]"
// rather than six lines). JSON strings hold no raw line feed, so a line feed is always
// layout.
std::string compactArrays(const std::string& text) {
  std::string out;
  // Layout is only ever removed or shortened, so the result never outgrows the input.
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out.push_back(c);
    if (inString) {
      // An escape is copied together with the character after it, so an escaped quote does not end
      // the string and a bracket behind it is not taken for an array.
      if (c == '\\' && i + 1 < text.size())
        out.push_back(text[++i]);
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '[') continue;
    // Find the end of this array; give up on it at a nested array or object.
    std::size_t j = i + 1;
    // This look-ahead only reads; nothing is copied until the array is known to be flat. It tracks
    // quotes itself, so a bracket inside a string element does not count.
    bool flat = true, quoted = false;
    for (; j < text.size(); ++j) {
      const char d = text[j];
      if (quoted) {
        if (d == '\\')
          ++j;
        else if (d == '"')
          quoted = false;
      } else if (d == '"') {
        quoted = true;
      } else if (d == '[' || d == '{') {
        flat = false;
        break;
      } else if (d == ']') {
        break;
      }
    }
    // Only the opening bracket has been copied so far, so the outer loop carries on right after it
    // and tries the inner arrays in turn. A list of zoom levels thus keeps one line per level,
    // each level compacted.
    if (!flat || j >= text.size()) continue;
    // Copy the elements with each run of layout (a line feed and its indent) as one space.
    quoted = false;
    for (std::size_t k = i + 1; k < j; ++k) {
      const char d = text[k];
      if (!quoted && (d == '\n' || d == ' ')) {
        while (k + 1 < j && (text[k + 1] == ' ' || text[k + 1] == '\n')) ++k;
        // No space goes after the opening bracket or before the closing one: "[", line feed,
        // "1.0,", line feed, "2.0", line feed, "]" becomes "[1.0, 2.0]".
        if (out.back() != '[' && k + 1 < j) out.push_back(' ');
        continue;
      }
      out.push_back(d);
      if (quoted && d == '\\' && k + 1 < j) {
        out.push_back(text[++k]);
      } else if (d == '"') {
        quoted = !quoted;
      }
    }
    out.push_back(']');
    // The closing bracket was added by hand, so the outer loop resumes with the character after
    // it.
    i = j;
  }
  return out;
}

}  // namespace

// The dump is indented with spaces because compactArrays recognises only line feeds and spaces as
// layout. Characters outside ASCII stay as UTF-8 instead of being escaped.
std::string workspaceJson(const Workspace& w, const std::string& workspacePath) {
  // A file name that is not UTF-8 (which JSON text must be) has its bad bytes replaced
  // rather than the save failing; the reopened workspace then reports that file missing.
  return compactArrays(workspaceDocument(w, workspacePath)
                           .dump(2, ' ', false, Json::error_handler_t::replace)) +
         "\n";
}

// The path serves twice, as the destination and as the base for relative file names. The whole
// text is built before writeOutput is called, so an exception while building it leaves the output
// untouched.
Result<Written> writeWorkspace(const Workspace& w, const std::string& path) {
  const std::string text = workspaceJson(w, path);
  return writeOutput(path, WriteMode::Replace, [&](std::FILE* f) {
    // With an item size of 1 the return value counts bytes, so a short write gives false.
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}

// File references are compared through their own sameSaved, not with ==. The data, catalog and
// line fields are listed one by one, so a field added to those sections must be added here too, or
// workspaces differing only in it count as the same.
bool sameSaved(const Workspace& a, const Workspace& b) {
  if (!a.data.file.sameSaved(b.data.file) || a.data.scan != b.data.scan ||
      a.data.column != b.data.column || a.data.lineLimit != b.data.lineLimit)
    return false;
  // Slots are compared by position, so the same catalogs in swapped slots count as a difference.
  for (int k = 0; k < kWorkspaceSlots; ++k) {
    const CatalogSlotSetup &x = a.catalogs[k], &y = b.catalogs[k];
    if (!x.file.sameSaved(y.file) || x.format != y.format || x.shift != y.shift ||
        x.coarseExponent != y.coarseExponent || x.fineIntensity != y.fineIntensity ||
        x.color != y.color || x.lineWidth != y.lineWidth || x.shown != y.shown)
      return false;
  }
  // Numbers are compared exactly, without a tolerance. The sections compared whole with == rely on
  // their own operators to cover each field that is saved.
  return a.partitionSum == b.partitionSum && a.viewSettings == b.viewSettings && a.view == b.view &&
         a.appearance == b.appearance && a.fit == b.fit && a.fitResult == b.fitResult &&
         a.loomisWood == b.loomisWood && a.series == b.series && a.calculator == b.calculator &&
         a.lines.lineListFile.sameSaved(b.lines.lineListFile) &&
         a.lines.assignmentFile.sameSaved(b.lines.assignmentFile) &&
         a.lines.errorWindow == b.lines.errorWindow &&
         a.lines.intensityThreshold == b.lines.intensityThreshold && a.assignments == b.assignments;
}

}  // namespace mw
