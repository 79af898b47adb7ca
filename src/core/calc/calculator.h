// The spectrum calculator: two operand buffers, each filled from one of four sources and
// passed through a unary operation, combined point by point into a result. Element i of
// buffer 1 meets element i of buffer 2; grids are never aligned or resampled, and the result
// takes the grid of buffer 1.
//
// The whole pipeline is one function of the settings and the previous state (runCalculator),
// so the panel, the CLI and the tests compute the same thing. Qt-free.
//
// Values the arithmetic leaves undefined are 0 (kUndefinedValue): the logarithm of a value
// <= 0, a quotient with a zero divisor, simulation points beyond those simulated, buffer
// points of a "Simulation" source before any simulation exists. A 0 is finite, so it plots,
// exports and reads back like any other value; no element ever holds memory of an earlier run.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/calc/buffer_scan.h"
#include "core/result.h"

namespace mw {

inline constexpr double kUndefinedValue = 0.0;

// The most points a "Simulation" or "Polynomial" buffer may have (the simulation grid's
// limit): a range of 150 GHz at 0.001 MHz would be 150,000,000 points, 1.2 GB per array.
inline constexpr long kMaxCalculatorPoints = 50'000'000;

// Where a buffer's values come from; the values are the positions of the source ring.
enum class BufferSource { Scan = 0, Simulation = 1, Stored = 2, Polynomial = 3 };
// The unary operation on a buffer: none, natural logarithm, times X, plus X.
enum class UnaryOp { None = 0, Log = 1, Multiply = 2, Add = 3 };
// The binary operation of the two buffers: none (buffer 1 alone), -, +, *, /.
enum class BinaryOp { None = 0, Subtract = 1, Add = 2, Multiply = 3, Divide = 4 };

// The grid of a spectrum held by the calculator: point i lies at start + i*step (MHz).
// `spare` is carried along with the record and never interpreted.
struct GridRecord {
  double start = 0.0;  // MHz
  double step = 0.0;   // MHz
  long points = 0;
  int columns = 0;
  double spare = 0.0;
  bool operator==(const GridRecord&) const = default;
};

// Rows of the grid records.
enum GridRow : int {
  kGridBuffer1 = 1,  // the scan last loaded into buffer 1
  kGridBuffer2 = 2,  // the scan last loaded into buffer 2
  kGridStored = 3,   // the stored result
  kGridResult = 4,   // the result
};

// Everything the calculator keeps between runs. A buffer or result count is its vector's
// size. Row 0 of `grids` is unused.
struct CalculatorState {
  std::vector<double> buffer1, buffer2;
  std::vector<double> unary1, unary2;  // the buffers after their unary operations
  std::vector<double> result;
  std::vector<double> stored;
  std::array<GridRecord, 5> grids{};
  bool operator==(const CalculatorState&) const = default;
};

// One buffer's settings.
struct BufferSettings {
  BufferSource source = BufferSource::Scan;
  UnaryOp unary = UnaryOp::None;
  double scalar = -1.0;                  // the X of "*X" and "+X"
  std::array<double, 5> coefficients{};  // c0..c4 of the "Polynomial" source
  double offset = 0.0;                   // x0 of the polynomial, MHz
  // The "Scan" source: the scan the loader just read for this buffer, or nothing when it
  // read none (not a multi-scan file, no such scan); the buffer then keeps what it held.
  std::optional<BufferScan> scan;
};

// The inputs of one run besides the previous state.
struct CalculatorInputs {
  BufferSettings buffer1, buffer2;
  BinaryOp binary = BinaryOp::None;
  double rangeLow = 0.0, rangeHigh = 0.0;  // the displayed range X1..X2, MHz
  double spacing = 0.0;                    // the simulation's point spacing, MHz
  // The simulated spectrum (points at rangeLow + i*spacing while the range and spacing are
  // unchanged); empty before any simulation.
  std::span<const double> simulation;
};

// Points of a "Simulation" or "Polynomial" buffer: trunc(trunc(high - low) / spacing), so a
// span of 99.7 MHz at 0.25 MHz gives 396. 0 when spacing <= 0, high <= low or a value is not
// finite (nothing sensible can be laid out).
long generatedPoints(double low, double high, double spacing);

// The result's length: buffer 1's, or buffer 2's when a binary operation is chosen and
// buffer 2 is shorter but not empty.
long resultLength(long n1, long n2, BinaryOp binary);

// The polynomial c0 + c1 t + ... + c4 t^4 with t = i*spacing - offset, for i < n.
std::vector<double> polynomialBuffer(const std::array<double, 5>& c, double offset, double spacing,
                                     long n);

// out[i] = op(in[i]) for i < out.size() (and < in.size(); the rest is kUndefinedValue);
// log of a value <= 0 gives kUndefinedValue.
void applyUnary(UnaryOp op, double scalar, std::span<const double> in, std::span<double> out);

// out[i] = a[i] op b[i] for i < out.size(); "none" copies a; a zero divisor gives
// kUndefinedValue. a and b must hold at least out.size() values (b only when op != None).
void applyBinary(BinaryOp op, std::span<const double> a, std::span<const double> b,
                 std::span<double> out);

// One whole run of the calculator, in place: both buffers loaded from their sources, their
// unary operations, the binary operation and the result's grid record (row 4).
//
//  - "Scan": the buffer takes the loaded scan (if any) and its grid row (1 or 2); buffer 1
//    then copies row 1 into row 4.
//  - "Simulation": n = generatedPoints(...) points, the first min(n, simulated) copied from the
//    simulation and the rest kUndefinedValue; buffer 1 sets row 4 = (X1, spacing, n, 1).
//  - "Stored": buffer 1 takes the stored result and row 3 into row 4 only when something is
//    stored (otherwise buffer 1 and row 4 stay); buffer 2 takes it even when empty.
//  - "Polynomial": n points of polynomialBuffer; buffer 1 sets row 4 = (X1, spacing, n, 1).
//  - When an operation's buffer is empty (buffer 1 for any operation, buffer 2 for a binary
//    one) the result is not recomputed: it keeps its previous values, cut or extended with
//    kUndefinedValue to the new length.
//
// Fails with TooLarge, changing nothing, when a generated buffer would pass
// kMaxCalculatorPoints (the message says to widen the spacing or narrow the range).
// Fails with NotFinite, changing nothing, when a polynomial buffer, a unary operation or the
// binary operation gives a value that is not a finite number (an overflow to inf, inf - inf):
// the message names the operation and the first such point.
Result<void> runCalculator(const CalculatorInputs& in, CalculatorState& state);

// The same as a pure function: the state after one run from `before`.
Result<CalculatorState> calculate(const CalculatorState& before, const CalculatorInputs& in);

// Stores the result: stored = result, row 3 = row 4.
void storeResult(CalculatorState& state);

// The FFT filter's output becomes the result. It lies on the filtered scan's x values, so row
// 4 becomes (start, step, n, 1) of that scan (MHz) and the result is drawn where the scan is,
// not from x = 0.
void setFilteredResult(CalculatorState& state, std::span<const double> values, double start,
                       double step);

// The result's points that an export on the displayed scan's grid writes: the first
// min(npts, result size), so a result shorter than the scan is never read past its end.
std::span<const double> resultPointsForExport(const CalculatorState& state, long npts);

}  // namespace mw
