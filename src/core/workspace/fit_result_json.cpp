/*
 * Compares fit results, and converts them and the starting guesses of a fit to and from JSON. NaN
 * marks a value the fit could not give; it travels as null and comes back as NaN, and the
 * comparison treats two NaNs as equal, so such a value does not make a reloaded result look
 * different. The readers reset their target and then fill it field by field, throwing BadValue on
 * input that breaks a rule, so after an exception the target may be partly filled. The fit setup
 * has to be read before the result, which borrows its shape and derivative when it names none.
 */
#include "core/workspace/fit_result_json.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/workspace/workspace_names.h"

namespace mw {

namespace {
// NaN equals NaN: an error the data did not determine is the same unknown on both sides.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace

// With a plain comparison a result holding an undetermined error would differ even from itself, so
// floating-point values go through same(). A field added to FitResult or FitResultLine needs a
// place here too, or a change in it goes unnoticed.
bool FitResult::operator==(const FitResult& o) const {
  // The loop indexes both lists with the same i, so their sizes must agree first.
  if (lines.size() != o.lines.size()) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FitResultLine &a = lines[i], &b = o.lines[i];
    if (!same(a.centre, b.centre) || !same(a.centreError, b.centreError) ||
        !same(a.amplitude, b.amplitude) || !same(a.amplitudeError, b.amplitudeError) ||
        !same(a.gaussianWidth, b.gaussianWidth) ||
        !same(a.gaussianWidthError, b.gaussianWidthError) ||
        !same(a.lorentzWidth, b.lorentzWidth) || !same(a.lorentzWidthError, b.lorentzWidthError))
      return false;
  }
  // The vector's own == would compare elements with plain ==, and one NaN in a curve would make
  // two equal curves differ.
  auto sameAll = [](const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!same(a[i], b[i])) return false;
    return true;
  };
  return scanFile == o.scanFile && scanNumber == o.scanNumber && same(width, o.width) &&
         same(widthError, o.widthError) && same(lorentzWidth, o.lorentzWidth) &&
         same(lorentzWidthError, o.lorentzWidthError) && hasGaussianWidth == o.hasGaussianWidth &&
         hasLorentzWidth == o.hasLorentzWidth && widthFitted == o.widthFitted &&
         perLineWidth == o.perLineWidth && same(mean, o.mean) && same(sigma, o.sigma) &&
         same(mse, o.mse) && smoothWidth == o.smoothWidth && sameAll(curveX, o.curveX) &&
         sameAll(curveLines, o.curveLines) && sameAll(curveResidual, o.curveResidual) &&
         sameAll(curveBaseline, o.curveBaseline) && lineShape == o.lineShape &&
         derivative == o.derivative && linesAlone == o.linesAlone;
}

namespace workspace_fit_result {

using namespace json_fields;

namespace {

// Each value keeps its place, undetermined ones included, so the curves stay aligned point by
// point.
Json numberList(const std::vector<double>& v) {
  Json a = Json::array();
  for (double x : v) a.push_back(number(x));
  return a;
}

// A number, or null for a value the fit could not give (NaN).
void readValue(const Json& obj, std::string_view key, const std::string& where, double& out) {
  // Absent and null differ: an absent key leaves out at the value it had, while null sets NaN. The
  // null is caught here before readNumber sees it.
  const auto it = obj.find(key);
  if (it != obj.end() && it->is_null()) {
    out = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  readNumber(obj, key, at(where, key), out);
}

void readList(const Json& obj, std::string_view key, const std::string& where,
              std::vector<double>& out) {
  out.clear();
  const Json* a = readArray(obj, key, at(where, key));
  if (a == nullptr) return;
  out.reserve(a->size());
  for (std::size_t i = 0; i < a->size(); ++i) {
    const Json& v = (*a)[i];
    // Skipping a null would shift the later points against curve_x and make the list too short for
    // the length check in read.
    if (v.is_null()) {
      out.push_back(std::numeric_limits<double>::quiet_NaN());
      continue;
    }
    if (!v.is_number()) wrongType(at(at(where, key), i), v, "a number");
    out.push_back(v.get<double>());
  }
}

}  // namespace

Json toJson(const FitResult& r) {
  // A result without lines counts as no fit; read turns the null back into an empty result.
  if (r.lines.empty()) return Json(nullptr);
  Json o = Json::object();
  o["scan_file"] = r.scanFile;
  o["scan_number"] = r.scanNumber;
  Json lines = Json::array();
  for (const FitResultLine& l : r.lines) {
    Json line = {{"centre", number(l.centre)},
                 {"centre_error", number(l.centreError)},
                 {"amplitude", number(l.amplitude)},
                 {"amplitude_error", number(l.amplitudeError)}};
    // Widths of single lines are stored only when the lines have their own; otherwise the shared
    // widths further down speak for all of them. The reader needs no such test, because absent
    // keys leave a line's defaults.
    if (r.perLineWidth) {
      line["gaussian_width"] = number(l.gaussianWidth);
      line["gaussian_width_error"] = number(l.gaussianWidthError);
      line["lorentz_width"] = number(l.lorentzWidth);
      line["lorentz_width_error"] = number(l.lorentzWidthError);
    }
    lines.push_back(std::move(line));
  }
  o["lines"] = std::move(lines);
  o["per_line_width"] = r.perLineWidth;
  o["width"] = number(r.width);
  o["width_error"] = number(r.widthError);
  o["lorentz_width"] = number(r.lorentzWidth);
  o["lorentz_width_error"] = number(r.lorentzWidthError);
  o["has_gaussian_width"] = r.hasGaussianWidth;
  o["has_lorentz_width"] = r.hasLorentzWidth;
  o["width_fitted"] = r.widthFitted;
  o["mean"] = number(r.mean);
  o["sigma"] = number(r.sigma);
  o["mse"] = number(r.mse);
  o["smooth_width"] = r.smoothWidth;
  o["curve_x"] = numberList(r.curveX);
  o["curve_lines"] = numberList(r.curveLines);
  o["curve_residual"] = numberList(r.curveResidual);
  // Left out when there is no baseline; readList gives an empty list for the absent key, so the
  // round trip still compares equal.
  if (!r.curveBaseline.empty()) o["curve_baseline"] = numberList(r.curveBaseline);
  o["line_shape"] = nameOf(workspace_names::kLineShapes, r.lineShape);
  o["derivative"] = r.derivative;
  o["lines_alone"] = r.linesAlone;
  return o;
}

void read(const Json& fit, const FitSetup& setup, FitResult& r) {
  // Resetting first keeps an earlier result from surviving the early returns below.
  r = FitResult{};
  // A result written before it named its shape was fitted with the panel's.
  r.lineShape = setup.lineShape;
  r.derivative = setup.derivative;
  if (member(fit, "result") == nullptr) return;  // absent or null: no fit kept
  const std::string where = "fit.result";
  const Json* o = readObject(fit, "result", where);
  if (o == nullptr) return;
  readString(*o, "scan_file", at(where, "scan_file"), r.scanFile);
  readInt(*o, "scan_number", at(where, "scan_number"), r.scanNumber);
  const Json* lines = readArray(*o, "lines", at(where, "lines"));
  if (lines != nullptr)
    for (std::size_t i = 0; i < lines->size(); ++i) {
      const std::string place = at(at(where, "lines"), i);
      const Json& j = (*lines)[i];
      if (!j.is_object()) wrongType(place, j, "an object");
      // A fresh line for each entry, so a key left out gives the default and not the previous
      // line's value.
      FitResultLine l;
      readValue(j, "centre", place, l.centre);
      readValue(j, "centre_error", place, l.centreError);
      readValue(j, "amplitude", place, l.amplitude);
      readValue(j, "amplitude_error", place, l.amplitudeError);
      readValue(j, "gaussian_width", place, l.gaussianWidth);
      readValue(j, "gaussian_width_error", place, l.gaussianWidthError);
      readValue(j, "lorentz_width", place, l.lorentzWidth);
      readValue(j, "lorentz_width_error", place, l.lorentzWidthError);
      r.lines.push_back(l);
    }
  readValue(*o, "width", where, r.width);
  readValue(*o, "width_error", where, r.widthError);
  readValue(*o, "lorentz_width", where, r.lorentzWidth);
  readValue(*o, "lorentz_width_error", where, r.lorentzWidthError);
  readBool(*o, "has_gaussian_width", at(where, "has_gaussian_width"), r.hasGaussianWidth);
  readBool(*o, "has_lorentz_width", at(where, "has_lorentz_width"), r.hasLorentzWidth);
  readBool(*o, "width_fitted", at(where, "width_fitted"), r.widthFitted);
  readBool(*o, "per_line_width", at(where, "per_line_width"), r.perLineWidth);
  readValue(*o, "mean", where, r.mean);
  readValue(*o, "sigma", where, r.sigma);
  readValue(*o, "mse", where, r.mse);
  readInt(*o, "smooth_width", at(where, "smooth_width"), r.smoothWidth);
  // The four lists are read before any lengths are compared, since each is measured against
  // curve_x. curve_lines must always match it, while the residual and the baseline may also be
  // empty.
  readList(*o, "curve_x", where, r.curveX);
  readList(*o, "curve_lines", where, r.curveLines);
  readList(*o, "curve_residual", where, r.curveResidual);
  readList(*o, "curve_baseline", where, r.curveBaseline);
  readEnum(*o, "line_shape", at(where, "line_shape"), workspace_names::kLineShapes, r.lineShape);
  readInt(*o, "derivative", at(where, "derivative"), r.derivative);
  // The test also covers a derivative taken over from the setup, not just one named in the result.
  if (r.derivative < 0 || r.derivative > 2)
    throw BadValue{
        ErrorKind::WrongFormat,
        "`fit.result.derivative` is " + std::to_string(r.derivative) + ", which is not 0, 1 or 2"};
  // Has to come after `lines`, because the indices are checked against the number of lines read.
  // An absent key leaves the list empty.
  if (const Json* alone = readArray(*o, "lines_alone", at(where, "lines_alone")))
    for (std::size_t i = 0; i < alone->size(); ++i) {
      const Json& v = (*alone)[i];
      const std::string place = at(at(where, "lines_alone"), i);
      if (!v.is_number_integer()) wrongType(place, v, "a whole number");
      const long long k = v.get<long long>();
      // The indices must rise strictly, which also excludes duplicates: with four lines [0, 2, 3]
      // passes, [2, 2] and [3, 1] fail at the second entry and [4] at the first. The comparison is
      // made in long long, so a huge value is refused before the cast to int could change it.
      if (k < 0 || k >= static_cast<long long>(r.lines.size()) ||
          (!r.linesAlone.empty() && k <= r.linesAlone.back()))
        throw BadValue{ErrorKind::WrongFormat,
                       "`" + place + "` is " + std::to_string(k) +
                           ", which is not a line of `fit.result.lines` after the one before"};
      r.linesAlone.push_back(static_cast<int>(k));
    }
  // The curves are drawn point by point against curve_x: a curve of another length is no
  // curve of this fit.
  if (r.curveLines.size() != r.curveX.size() ||
      (!r.curveResidual.empty() && r.curveResidual.size() != r.curveX.size()) ||
      (!r.curveBaseline.empty() && r.curveBaseline.size() != r.curveX.size()))
    throw BadValue{ErrorKind::WrongFormat,
                   "`fit.result` curves differ in length from `fit.result.curve_x`"};
}

Json guessesToJson(const FitSetup& f) {
  // null and an empty array mean different things: null leaves the guesses to the peak finder,
  // while [] records a steered fit that has no guesses.
  if (!f.guessesSteered) return Json(nullptr);
  Json a = Json::array();
  for (const FitGuessSetup& g : f.guesses)
    a.push_back({{"centre", number(g.centre)},
                 {"amplitude", number(g.amplitude)},
                 {"gaussian_width", number(g.gaussianWidth)},
                 {"lorentz_width", number(g.lorentzWidth)},
                 {"hold_centre", g.holdCentre},
                 {"hold_amplitude", g.holdAmplitude},
                 {"hold_gaussian_width", g.holdGaussianWidth},
                 {"hold_lorentz_width", g.holdLorentzWidth}});
  return a;
}

void readGuesses(const Json& fit, FitSetup& f) {
  // Both fields are reset before the early returns, so guesses of an earlier setup cannot remain
  // beside a cleared flag.
  f.guessesSteered = false;
  f.guesses.clear();
  if (member(fit, "guesses") == nullptr) return;  // absent or null: the peak finder's
  const std::string where = "fit.guesses";
  const Json* a = readArray(fit, "guesses", where);
  if (a == nullptr) return;
  // Set once the array is known to exist, whatever its length, so that [] comes back as steered.
  f.guessesSteered = true;
  for (std::size_t i = 0; i < a->size(); ++i) {
    const std::string place = at(where, i);
    const Json& j = (*a)[i];
    if (!j.is_object()) wrongType(place, j, "an object");
    // Starts from the defaults for each entry, so an omitted hold flag or width is not inherited
    // from the guess before it.
    FitGuessSetup g;
    readNumber(j, "centre", at(place, "centre"), g.centre);
    readNumber(j, "amplitude", at(place, "amplitude"), g.amplitude);
    readNumber(j, "gaussian_width", at(place, "gaussian_width"), g.gaussianWidth);
    readNumber(j, "lorentz_width", at(place, "lorentz_width"), g.lorentzWidth);
    readBool(j, "hold_centre", at(place, "hold_centre"), g.holdCentre);
    readBool(j, "hold_amplitude", at(place, "hold_amplitude"), g.holdAmplitude);
    readBool(j, "hold_gaussian_width", at(place, "hold_gaussian_width"), g.holdGaussianWidth);
    readBool(j, "hold_lorentz_width", at(place, "hold_lorentz_width"), g.holdLorentzWidth);
    f.guesses.push_back(g);
  }
}

}  // namespace workspace_fit_result
}  // namespace mw
