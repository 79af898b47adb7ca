#include "core/calc/calculator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mw {

long generatedPoints(double low, double high, double spacing) {
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(spacing)) return 0;
  if (!(spacing > 0.0) || !(high > low)) return 0;
  const double n = std::trunc(std::trunc(high - low) / spacing);
  if (!(n >= 1.0)) return 0;
  // Beyond any sensible count; runCalculator refuses it before allocating.
  if (n > 4.0e18) return static_cast<long>(4.0e18);
  return static_cast<long>(n);
}

long resultLength(long n1, long n2, BinaryOp binary) {
  if (binary != BinaryOp::None && n2 != 0 && n2 < n1) return n2;
  return n1;
}

std::vector<double> polynomialBuffer(const std::array<double, 5>& c, double offset, double spacing,
                                     long n) {
  std::vector<double> out(static_cast<std::size_t>(std::max(0L, n)));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) * spacing - offset;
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
        out[i] = b[i] != 0.0 ? a[i] / b[i] : kUndefinedValue;
        break;
    }
  }
}

namespace {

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

GridRecord scanGrid(const BufferScan& s) {
  return {s.start, s.step, static_cast<long>(s.values.size()), s.declaredC, 0.0};
}

// Loads one buffer from its source. `first` is buffer 1, which also sets the result's grid.
void loadBuffer(const BufferSettings& b, const CalculatorInputs& in, long generated, bool first,
                CalculatorState& st) {
  std::vector<double>& buf = first ? st.buffer1 : st.buffer2;
  const int row = first ? kGridBuffer1 : kGridBuffer2;
  switch (b.source) {
    case BufferSource::Scan:
      if (b.scan) {
        buf = b.scan->values;
        st.grids[row] = scanGrid(*b.scan);
      }
      if (first) st.grids[kGridResult] = st.grids[kGridBuffer1];
      break;
    case BufferSource::Simulation:
    case BufferSource::Polynomial:
      buf = generatedBuffer(b, in, generated);
      if (first) st.grids[kGridResult] = {in.rangeLow, in.spacing, generated, 1, 0.0};
      break;
    case BufferSource::Stored:
      if (!first) {
        buf = st.stored;
      } else if (!st.stored.empty()) {
        buf = st.stored;
        st.grids[kGridResult] = st.grids[kGridStored];
      }
      break;
  }
}

}  // namespace

Result<void> runCalculator(const CalculatorInputs& in, CalculatorState& st) {
  // Checked before anything changes, so a refused run leaves the calculator as it was.
  const long generated = generatedPoints(in.rangeLow, in.rangeHigh, in.spacing);
  const bool anyGenerated = generates(in.buffer1.source) || generates(in.buffer2.source);
  if (anyGenerated && generated > kMaxCalculatorPoints) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "the calculator buffer would have %ld points (%.6g MHz at %.6g MHz spacing), "
                  "more than the %ld allowed: use a larger point spacing or a narrower range",
                  generated, in.rangeHigh - in.rangeLow, in.spacing, kMaxCalculatorPoints);
    return fail(ErrorKind::TooLarge, text);
  }

  loadBuffer(in.buffer1, in, generated, true, st);
  // Buffer 2 is loaded even when no binary operation uses it: the panel can still show it.
  loadBuffer(in.buffer2, in, generated, false, st);

  const long n1 = static_cast<long>(st.buffer1.size());
  const long n2 = static_cast<long>(st.buffer2.size());
  const long nres = resultLength(n1, n2, in.binary);
  const auto count = static_cast<std::size_t>(nres);

  st.unary1.assign(count, kUndefinedValue);
  st.unary2.assign(count, kUndefinedValue);
  if (n1 != 0) applyUnary(in.buffer1.unary, in.buffer1.scalar, st.buffer1, st.unary1);
  if (n2 != 0) applyUnary(in.buffer2.unary, in.buffer2.scalar, st.buffer2, st.unary2);

  const bool computable = n1 != 0 && (in.binary == BinaryOp::None || n2 != 0);
  if (computable) {
    st.result.assign(count, kUndefinedValue);
    applyBinary(in.binary, st.unary1, st.unary2, st.result);
  } else {
    // Not recomputed: the previous result, cut or extended to the new length.
    st.result.resize(count, kUndefinedValue);
  }
  return {};
}

Result<CalculatorState> calculate(const CalculatorState& before, const CalculatorInputs& in) {
  CalculatorState after = before;
  if (Result<void> r = runCalculator(in, after); !r) return Failed(std::move(r.error()));
  return after;
}

void storeResult(CalculatorState& st) {
  st.stored = st.result;
  st.grids[kGridStored] = st.grids[kGridResult];
}

void setFilteredResult(CalculatorState& st, std::span<const double> values, double start,
                       double step) {
  st.result.assign(values.begin(), values.end());
  st.grids[kGridResult] = {start, step, static_cast<long>(values.size()), 1, 0.0};
}

std::span<const double> resultPointsForExport(const CalculatorState& st, long npts) {
  const std::size_t n = std::min(st.result.size(), static_cast<std::size_t>(std::max(0L, npts)));
  return std::span<const double>(st.result).first(n);
}

}  // namespace mw
