/*
 * Runs the calculator as a pipeline: load both buffers, apply their unary operations, combine them
 * point by point, then store. Until the last step the loaded buffers may only point into the
 * CalculatorState, and each check for size or finiteness returns before anything there is written.
 * Lengths drive the flow: the result length is fixed first, and both unary arrays are sized to it
 * so the binary step can index them without bounds checks. Storing or replacing the result happens
 * between runs and affects later ones through the stored values and grid rows.
 */
#include "core/calc/calculator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace mw {

long generatedPoints(double low, double high, double spacing) {
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(spacing)) return 0;
  if (!(spacing > 0.0) || !(high > low)) return 0;
  // The span is cut to whole MHz before dividing, so a range of 0.9 MHz gives 0 points even at 0.1
  // MHz spacing. A difference that overflows to infinity passes through to the cap below.
  const double n = std::trunc(std::trunc(high - low) / spacing);
  if (!(n >= 1.0)) return 0;
  // Beyond any sensible count; runCalculator refuses it before allocating.
  if (n > 4.0e18) return static_cast<long>(4.0e18);
  return static_cast<long>(n);
}

long resultLength(long n1, long n2, BinaryOp binary) {
  // Lengths 100 and 60 give 60 with a binary operation and 100 without one. An empty buffer 2
  // leaves 100, the length to which runCalculator then fits the previous result.
  if (binary != BinaryOp::None && n2 != 0 && n2 < n1) return n2;
  return n1;
}

std::vector<double> polynomialBuffer(const std::array<double, 5>& c, double offset, double spacing,
                                     long n) {
  // A negative n must become 0 before the cast, which would otherwise turn it into a huge unsigned
  // size.
  std::vector<double> out(static_cast<std::size_t>(std::max(0L, n)));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) * spacing - offset;
    // Nested form of the polynomial, without separate powers: for c = {1, 2, 3, 0, 0} and t = 2 it
    // is 1 + 2 * (2 + 2 * 3) = 17.
    out[i] = c[0] + t * (c[1] + t * (c[2] + t * (c[3] + t * c[4])));
  }
  return out;
}

void applyUnary(UnaryOp op, double scalar, std::span<const double> in, std::span<double> out) {
  const std::size_t n = std::min(in.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double v = in[i];
    switch (op) {
      case UnaryOp::None:
        out[i] = v;
        break;
      case UnaryOp::Log:
        // A NaN also fails this comparison and so gives kUndefinedValue.
        out[i] = v > 0.0 ? std::log(v) : kUndefinedValue;
        break;
      case UnaryOp::Multiply:
        out[i] = v * scalar;
        break;
      case UnaryOp::Add:
        out[i] = v + scalar;
        break;
    }
  }
  // Needed when the output is longer than the buffer: with no binary operation, 100 points in
  // buffer 1 and 60 in buffer 2 leave 40 values to fill in buffer 2's unary array.
  std::fill(out.begin() + static_cast<long>(n), out.end(), kUndefinedValue);
}

void applyBinary(BinaryOp op, std::span<const double> a, std::span<const double> b,
                 std::span<double> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    switch (op) {
      case BinaryOp::None:
        out[i] = a[i];
        break;
      case BinaryOp::Subtract:
        out[i] = a[i] - b[i];
        break;
      case BinaryOp::Add:
        out[i] = a[i] + b[i];
        break;
      case BinaryOp::Multiply:
        out[i] = a[i] * b[i];
        break;
      case BinaryOp::Divide:
        // Only an exact zero is caught here. A tiny divisor can still overflow to infinity, which
        // runCalculator finds afterwards and refuses.
        out[i] = b[i] != 0.0 ? a[i] / b[i] : kUndefinedValue;
        break;
    }
  }
}

namespace {

// These sources take their length from the range and spacing, so the point limit applies to them
// alone.
bool generates(BufferSource s) {
  return s == BufferSource::Simulation || s == BufferSource::Polynomial;
}

// The values of a generated ("Simulation" or "Polynomial") buffer of n points.
std::vector<double> generatedBuffer(const BufferSettings& b, const CalculatorInputs& in, long n) {
  if (b.source == BufferSource::Polynomial)
    return polynomialBuffer(b.coefficients, b.offset, in.spacing, n);
  std::vector<double> out(static_cast<std::size_t>(n), kUndefinedValue);
  const std::size_t copied = std::min(out.size(), in.simulation.size());
  std::copy_n(in.simulation.begin(), copied, out.begin());
  return out;
}

// The point count is the number of values actually held, not the scan's declared N.
GridRecord scanGrid(const BufferScan& s) {
  return {s.start, s.step, static_cast<long>(s.values.size()), s.declaredC, 0.0};
}

// One buffer as loaded from its source, before anything is stored: either the values it
// keeps (a "Scan" source with no scan read, "Stored" with nothing stored) or new ones, and
// the grid rows the load sets.
struct LoadedBuffer {
  // Not owned: points into the CalculatorState passed to loadBuffer, so that vector must stay
  // unchanged until the buffer is stored. Null means `values` holds the data.
  const std::vector<double>* kept = nullptr;
  std::vector<double> values;
  std::optional<GridRecord> grid;        // row 1 or 2
  std::optional<GridRecord> resultGrid;  // row 4 (buffer 1 only)
  std::span<const double> view() const {
    return kept ? std::span<const double>(*kept) : std::span<const double>(values);
  }
};

// Loads one buffer from its source. `first` is buffer 1, which also sets the result's grid.
LoadedBuffer loadBuffer(const BufferSettings& b, const CalculatorInputs& in, long generated,
                        bool first, const CalculatorState& st) {
  LoadedBuffer out;
  const std::vector<double>& buf = first ? st.buffer1 : st.buffer2;
  switch (b.source) {
    case BufferSource::Scan:
      if (b.scan) {
        out.values = b.scan->values;
        out.grid = scanGrid(*b.scan);
      } else {
        out.kept = &buf;
      }
      // A newly read grid is not in row 1 yet, since rows are written only once the run is
      // accepted, so it is taken from the load itself.
      if (first) out.resultGrid = out.grid ? *out.grid : st.grids[kGridBuffer1];
      break;
    case BufferSource::Simulation:
    case BufferSource::Polynomial:
      // Leaves `grid` unset, so rows 1 and 2 go on describing the last scan loaded even though the
      // buffer now holds generated values.
      out.values = generatedBuffer(b, in, generated);
      if (first) out.resultGrid = GridRecord{in.rangeLow, in.spacing, generated, 1, 0.0};
      break;
    case BufferSource::Stored:
      // Buffer 2 may become empty here; a binary operation then has no second operand and the
      // previous result is kept.
      if (!first || !st.stored.empty()) {
        out.kept = &st.stored;
        if (first) out.resultGrid = st.grids[kGridStored];
      } else {
        out.kept = &buf;
      }
      break;
  }
  return out;
}

const char* unaryName(UnaryOp op) {
  switch (op) {
    case UnaryOp::Log:
      return "log";
    case UnaryOp::Multiply:
      return "*X";
    case UnaryOp::Add:
      return "+X";
    case UnaryOp::None:
      break;
  }
  return "none";
}

const char* binaryName(BinaryOp op) {
  switch (op) {
    case BinaryOp::Subtract:
      return "buffer 1 - buffer 2";
    case BinaryOp::Add:
      return "buffer 1 + buffer 2";
    case BinaryOp::Multiply:
      return "buffer 1 * buffer 2";
    case BinaryOp::Divide:
      return "buffer 1 / buffer 2";
    case BinaryOp::None:
      break;
  }
  return "buffer 1";
}

// Index of the first value that is not a finite number, or -1.
long firstNotFinite(std::span<const double> v) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!std::isfinite(v[i])) return static_cast<long>(i);
  return -1;
}

Failed notFinite(const std::string& step, long i, double v) {
  char text[320];
  std::snprintf(text, sizeof text,
                "%s gives %g at point %ld (index %ld), not a finite number: no result is kept, "
                "as it could not be written and read back",
                step.c_str(), v, i + 1, i);
  return fail(ErrorKind::NotFinite, text);
}

}  // namespace

Result<void> runCalculator(const CalculatorInputs& in, CalculatorState& st) {
  // Everything is computed aside first and checked, so a refused run leaves the calculator
  // as it was.
  const long generated = generatedPoints(in.rangeLow, in.rangeHigh, in.spacing);
  // A huge range is no obstacle when neither buffer is generated, because the count is then not
  // used.
  const bool anyGenerated = generates(in.buffer1.source) || generates(in.buffer2.source);
  if (anyGenerated && generated > kMaxCalculatorPoints) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "the calculator buffer would have %ld points (%.6g MHz at %.6g MHz spacing), "
                  "more than the %ld allowed: use a larger point spacing or a narrower range",
                  generated, in.rangeHigh - in.rangeLow, in.spacing, kMaxCalculatorPoints);
    return fail(ErrorKind::TooLarge, text);
  }

  LoadedBuffer b1 = loadBuffer(in.buffer1, in, generated, true, st);
  // Buffer 2 is loaded even when no binary operation uses it: the panel can still show it.
  LoadedBuffer b2 = loadBuffer(in.buffer2, in, generated, false, st);
  const std::span<const double> v1 = b1.view(), v2 = b2.view();
  const BufferSettings* settings[2] = {&in.buffer1, &in.buffer2};
  const LoadedBuffer* loaded[2] = {&b1, &b2};
  for (int k = 0; k < 2; ++k) {
    // A polynomial can overflow; scans, simulations and stored results are finite.
    if (settings[k]->source != BufferSource::Polynomial) continue;
    const std::span<const double> v = loaded[k]->view();
    if (const long i = firstNotFinite(v); i >= 0)
      return notFinite("the polynomial of buffer " + std::to_string(k + 1), i, v[i]);
  }

  const long n1 = static_cast<long>(v1.size());
  const long n2 = static_cast<long>(v2.size());
  const long nres = resultLength(n1, n2, in.binary);
  const auto count = static_cast<std::size_t>(nres);

  std::vector<double> unary1(count, kUndefinedValue), unary2(count, kUndefinedValue);
  // Only the first `count` values are processed, so a buffer point beyond the result length cannot
  // make the unary check below fail.
  if (n1 != 0) applyUnary(in.buffer1.unary, in.buffer1.scalar, v1, unary1);
  if (n2 != 0) applyUnary(in.buffer2.unary, in.buffer2.scalar, v2, unary2);
  std::vector<double>* unary[2] = {&unary1, &unary2};
  for (int k = 0; k < 2; ++k) {
    const std::vector<double>& u = *unary[k];
    if (const long i = firstNotFinite(u); i >= 0) {
      char x[48];
      std::snprintf(x, sizeof x, " (X = %g)", settings[k]->scalar);
      return notFinite("buffer " + std::to_string(k + 1) + " " + unaryName(settings[k]->unary) +
                           (settings[k]->unary == UnaryOp::Log ? "" : x),
                       i, u[i]);
    }
  }

  // Buffer 1 with 100 points, an empty buffer 2 and a previous result of 80 values give those 80
  // followed by 20 zeros. An empty buffer 1 makes the length 0, so the result becomes empty.
  const bool computable = n1 != 0 && (in.binary == BinaryOp::None || n2 != 0);
  std::vector<double> result;
  if (computable) {
    result.assign(count, kUndefinedValue);
    // Dividing {5, 7, 9} by {1, 0} has length 2 and gives {5, 0}: the third point is dropped and
    // the zero divisor yields kUndefinedValue.
    applyBinary(in.binary, unary1, unary2, result);
    if (const long i = firstNotFinite(result); i >= 0)
      return notFinite(binaryName(in.binary), i, result[i]);
  } else {
    // Not recomputed: the previous result, cut or extended to the new length.
    result.assign(st.result.begin(),
                  st.result.begin() + static_cast<long>(std::min(count, st.result.size())));
    result.resize(count, kUndefinedValue);
  }

  // Accepted: store it all.
  auto store = [](LoadedBuffer& b, std::vector<double>& into) {
    // New values are moved in. Values kept in another vector, the stored result, are copied
    // because they must remain there, and a buffer that keeps its own contents is left alone.
    if (!b.kept)
      into = std::move(b.values);
    else if (b.kept != &into)
      into = *b.kept;
  };
  // Neither call writes to st.stored, so both buffers can take the stored result in the same run.
  store(b1, st.buffer1);
  store(b2, st.buffer2);
  if (b1.grid) st.grids[kGridBuffer1] = *b1.grid;
  if (b2.grid) st.grids[kGridBuffer2] = *b2.grid;
  // Row 4 is updated even when the result was not recomputed, so its point count can come from
  // buffer 1's new grid while older values remain.
  if (b1.resultGrid) st.grids[kGridResult] = *b1.resultGrid;
  st.unary1 = std::move(unary1);
  st.unary2 = std::move(unary2);
  st.result = std::move(result);
  return {};
}

Result<CalculatorState> calculate(const CalculatorState& before, const CalculatorInputs& in) {
  // The run works on a full copy, so `before` stays unchanged and a failed run discards the copy.
  CalculatorState after = before;
  if (Result<void> r = runCalculator(in, after); !r) return Failed(std::move(r.error()));
  return after;
}

void storeResult(CalculatorState& st) {
  // This is a copy, so later runs can replace the result without changing what a "Stored" source
  // loads.
  st.stored = st.result;
  st.grids[kGridStored] = st.grids[kGridResult];
}

void setFilteredResult(CalculatorState& st, std::span<const double> values, double start,
                       double step) {
  // `values` must not point into st.result, because assigning a vector from its own elements is
  // undefined. The buffers are untouched, so the next run that computes a result replaces this
  // one.
  st.result.assign(values.begin(), values.end());
  st.grids[kGridResult] = {start, step, static_cast<long>(values.size()), 1, 0.0};
}

std::span<const double> resultPointsForExport(const CalculatorState& st, long npts) {
  // A negative npts counts as 0 and gives an empty span. The span returned refers to st.result and
  // is valid only until that vector is changed or destroyed.
  const std::size_t n = std::min(st.result.size(), static_cast<std::size_t>(std::max(0L, npts)));
  return std::span<const double>(st.result).first(n);
}

}  // namespace mw
