/*
 * Drives a two-buffer calculator whose runs turn an earlier state and a set of inputs into a new
 * state. A run fills each buffer from its source, applies that buffer's unary operation, combines
 * the buffers point by point and records the grids. Several tests feed one run's state into the
 * next, because kept buffers, old results and stored values only show across runs. Tests of
 * refused runs call runCalculator on a state in place and compare it with a copy taken before.
 */
#include "core/calc/calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "result_support.h"

namespace mw {
namespace {

// Each point is computed from its index, not by repeated addition, so no rounding builds up and
// the tests can compare exactly for steps such as 0.5 and 0.25.
std::vector<double> ramp(int n, double first, double step) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = first + i * step;
  return v;
}

BufferScan scanOf(std::vector<double> values, double start, double step) {
  BufferScan s;
  s.values = std::move(values);
  s.start = start;
  s.step = step;
  // Counts s.values, not the parameter: values was moved from above and its size can no longer be
  // relied on.
  s.declaredN = static_cast<int>(s.values.size());
  s.declaredC = 1;
  return s;
}

// Uses EXPECT because ASSERT returns without a value and would not compile in a function that
// returns a state. After a failure the caller gets the earlier state back and its remaining checks
// still run.
CalculatorState run(const CalculatorState& before, const CalculatorInputs& in) {
  Result<CalculatorState> r = calculate(before, in);
  EXPECT_TRUE(r) << messageOf(r);
  return r ? *r : before;
}

TEST(Calculator, NoneGivesBuffer1AfterItsUnaryWhateverBuffer2Holds) {
  CalculatorInputs in;
  in.buffer1.scan = scanOf(ramp(2048, 1.0, 0.5), 100000.0, 0.1);
  in.buffer1.unary = UnaryOp::Multiply;
  in.buffer1.scalar = -2.0;
  // Only 10 points against 2048 in buffer 1: if buffer 2 took part without a binary operation, the
  // result would be cut to 10.
  in.buffer2.scan = scanOf(ramp(10, 7.0, 1.0), 5.0, 1.0);
  const CalculatorState st = run({}, in);
  ASSERT_EQ(st.result.size(), 2048u);
  // Samples every 97th point. Exact equality holds because multiples of 0.5 and their product with
  // -2 are represented without rounding.
  for (std::size_t i = 0; i < 2048; i += 97) EXPECT_EQ(st.result[i], -2.0 * (1.0 + 0.5 * i)) << i;
  EXPECT_EQ(st.grids[kGridResult], (GridRecord{100000.0, 0.1, 2048, 1, 0.0}));
  EXPECT_EQ(st.grids[kGridBuffer1], st.grids[kGridResult]);
  // Buffer 2 is not used in the result, yet its own grid row is still filled in.
  EXPECT_EQ(st.grids[kGridBuffer2], (GridRecord{5.0, 1.0, 10, 1, 0.0}));
}

TEST(Calculator, BinaryOperationsWorkPointByPointOverTheShorterBuffer) {
  struct Case {
    BinaryOp op;
    double want;  // for a = 6, b = 3
  } cases[] = {
      {BinaryOp::Subtract, 3}, {BinaryOp::Add, 9}, {BinaryOp::Multiply, 18}, {BinaryOp::Divide, 2}};
  for (const Case& c : cases) {
    CalculatorInputs in;
    in.binary = c.op;
    in.buffer1.scan = scanOf(std::vector<double>(1000, 6.0), 200.0, 0.5);
    // Length, start and step all differ from buffer 1, so the checks can tell which buffer each
    // property of the result came from.
    in.buffer2.scan = scanOf(std::vector<double>(800, 3.0), 900.0, 2.0);
    const CalculatorState st = run({}, in);
    ASSERT_EQ(st.result.size(), 800u);
    EXPECT_EQ(st.result.front(), c.want);
    EXPECT_EQ(st.result.back(), c.want);
    // The grid of buffer 1, not of buffer 2.
    EXPECT_EQ(st.grids[kGridResult].start, 200.0);
    EXPECT_EQ(st.grids[kGridResult].step, 0.5);
  }
  // Index by index, not aligned by frequency.
  CalculatorInputs in;
  in.binary = BinaryOp::Subtract;
  in.buffer1.scan = scanOf(ramp(1000, 0.0, 1.0), 200.0, 0.5);
  in.buffer2.scan = scanOf(ramp(800, 0.0, 0.25), 900.0, 2.0);
  const CalculatorState st = run({}, in);
  ASSERT_EQ(st.result.size(), 800u);
  // Point 799 is 799 in buffer 1 and 799 * 0.25 = 199.75 in buffer 2. Matching by frequency could
  // not give this: buffer 1 covers 200 to 699.5, while buffer 2 begins at 900.
  EXPECT_EQ(st.result[799], 799.0 - 199.75);
}

TEST(Calculator, EmptyBuffer2KeepsThePreviousResultAtBuffer1sLength) {
  CalculatorState st;
  // Three old values against five points in buffer 1, so the test sees both the kept part and the
  // part added to reach the new length.
  st.result = {5.0, 6.0, 7.0};
  CalculatorInputs in;
  in.binary = BinaryOp::Add;
  in.buffer1.scan = scanOf(ramp(5, 1.0, 1.0), 0.0, 1.0);
  in.buffer2.source = BufferSource::Stored;  // nothing stored: buffer 2 is empty
  st = run(st, in);
  // Not recomputed: the old values stay, the new points are defined (0), not stale.
  EXPECT_EQ(st.result, (std::vector<double>{5.0, 6.0, 7.0, 0.0, 0.0}));
  EXPECT_TRUE(st.buffer2.empty());
}

TEST(Calculator, PolynomialSourceRunsFromTheLowEdgeMinusX0) {
  CalculatorInputs in;
  in.buffer1.source = BufferSource::Polynomial;
  // Coefficients go from the constant term upwards, so this is 1 + 2t. With t = 0, 0.25, 0.5 and
  // 0.75 it gives 1, 1.5, 2 and 2.5; the high edge, t = 1, is not a point of the buffer.
  in.buffer1.coefficients = {1, 2, 0, 0, 0};
  in.rangeLow = 100;
  in.rangeHigh = 101;
  in.spacing = 0.25;
  CalculatorState st = run({}, in);
  EXPECT_EQ(st.buffer1, (std::vector<double>{1, 1.5, 2, 2.5}));
  EXPECT_EQ(st.result, st.buffer1);
  EXPECT_EQ(st.grids[kGridResult], (GridRecord{100, 0.25, 4, 1, 0.0}));

  // Now t^2 + 0.5 t^4. At index 0, t = -1 gives 1 + 0.5; at index 2, t = -0.5 gives 0.25 + 0.5 *
  // 0.0625. The even powers hide the sign of t, but not its size.
  in.buffer1.coefficients = {0, 0, 1, 0, 0.5};
  in.buffer1.offset = 1.0;  // t = i*0.25 - 1
  st = run({}, in);
  EXPECT_DOUBLE_EQ(st.buffer1[0], 1.0 + 0.5);
  EXPECT_DOUBLE_EQ(st.buffer1[2], 0.25 + 0.5 * 0.0625);
}

TEST(Calculator, SimulationSourceCopiesOnlySimulatedPoints) {
  std::vector<double> sim = ramp(500, 1.0, 1.0);
  CalculatorInputs in;
  in.buffer1.source = BufferSource::Simulation;
  in.rangeLow = 100.5;
  in.rangeHigh = 200.2;  // the span 99.7 is cut to 99 MHz: 396 points at 0.25
  in.spacing = 0.25;
  in.simulation = sim;
  CalculatorState st = run({}, in);
  ASSERT_EQ(st.buffer1.size(), 396u);
  // The simulation is copied from its start: index 395 holds 396, and the 104 simulated points
  // beyond the buffer are left out.
  EXPECT_EQ(st.buffer1[395], 396.0);
  EXPECT_EQ(st.grids[kGridResult], (GridRecord{100.5, 0.25, 396, 1, 0.0}));

  // A simulation shorter than the buffer (the range was widened since): the rest is 0.
  std::vector<double> shortSim(100, 3.0);
  in.simulation = shortSim;
  // Continues from the state of the run before, where these points held 101 to 396. The zeros
  // therefore prove that old simulation values are cleared, not merely that a new buffer starts at
  // zero.
  st = run(st, in);
  ASSERT_EQ(st.buffer1.size(), 396u);
  EXPECT_EQ(st.buffer1[99], 3.0);
  EXPECT_EQ(st.buffer1[100], 0.0);
  EXPECT_EQ(st.buffer1[395], 0.0);

  // Before any simulation: 396 zeros.
  in.simulation = {};
  st = run(st, in);
  EXPECT_EQ(st.buffer1, std::vector<double>(396, 0.0));
}

// The count is the whole-number part of the span divided by the spacing: 99.7 becomes 99, and 99 /
// 0.25 = 396. A span of 0.9 becomes 0 and gives no points, as do a zero or negative spacing,
// reversed edges and an edge that is NaN.
TEST(Calculator, GeneratedSourcesWithoutASensibleGridAreEmpty) {
  struct Case {
    double low, high, spacing;
    long want;
  } cases[] = {{100.5, 200.2, 0.25, 396}, {100, 101, 0.0, 0},    {100, 101, -0.25, 0},
               {101, 100, 0.25, 0},       {100, 100.9, 0.25, 0}, {100, NAN, 0.25, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(generatedPoints(c.low, c.high, c.spacing), c.want) << c.low << " " << c.spacing;
}

TEST(Calculator, AnOversizedGeneratedBufferIsRefusedAndNothingChanges) {
  CalculatorState before;
  before.buffer1 = {1, 2, 3};
  before.result = {4, 5, 6};
  CalculatorState st = before;
  CalculatorInputs in;
  in.buffer2.source = BufferSource::Polynomial;
  in.binary = BinaryOp::Add;
  in.rangeLow = 0;
  in.rangeHigh = 150000;
  // 150000 / 0.001 asks for 150 million points. The request is made for buffer 2, and buffer 1 and
  // the result must still come through the refusal unchanged.
  in.spacing = 0.001;
  Result<void> r = runCalculator(in, st);
  EXPECT_EQ(failureOf(r), ErrorKind::TooLarge);
  EXPECT_EQ(st.buffer1, before.buffer1);
  EXPECT_EQ(st.result, before.result);
}

// A value that is not a finite number could be written but never read back: the run is
// refused, naming the operation and the first point, and the calculator keeps what it had.
TEST(Calculator, AResultThatIsNotFiniteIsRefusedAndNothingChanges) {
  struct Case {
    const char* what;
    CalculatorInputs in;
    // A fragment that must occur in the error message. Messages count points from 1 and give the
    // index from 0, so point 117 is index 116.
    const char* says;
  };
  std::vector<Case> cases;
  {
    CalculatorInputs in;  // 2, 3, 4 ... times 1e308: inf from the first point
    in.buffer1.scan = scanOf(ramp(8, 2.0, 1.0), 240000.0, 0.1);
    in.buffer1.unary = UnaryOp::Multiply;
    // The first value already fails: 2 * 1e308 is above the largest double, about 1.8e308.
    in.buffer1.scalar = 1e308;
    cases.push_back({"*X overflow", in, "buffer 1 *X (X = 1e+308) gives inf at point 1 (index 0)"});
  }
  {
    CalculatorInputs in;  // 1e307 + 2e308 overflows only at its fourth point (1e308)
    in.buffer1.scan = scanOf({1, 2, 3, 1e308, 5}, 0.0, 1.0);
    in.buffer1.unary = UnaryOp::Add;
    // At the fourth value 1e308 + 1.7e308 = 2.7e308 is too large, while 1, 2 and 3 vanish in the
    // rounding of 1.7e308 and stay finite.
    in.buffer1.scalar = 1.7e308;
    cases.push_back({"+X overflow", in, "buffer 1 +X (X = 1.7e+308) gives inf at point 4"});
  }
  {
    CalculatorInputs in;  // 1e300 t^4 passes the largest double (1.8e308) from t = 116
    in.buffer1.source = BufferSource::Polynomial;
    // 115^4 is about 1.75e8, so 1.75e308 still fits; 116^4 is about 1.81e8 and its product does
    // not.
    in.buffer1.coefficients = {0, 0, 0, 0, 1e300};
    in.rangeLow = 0;
    in.rangeHigh = 200;
    in.spacing = 1;
    cases.push_back(
        {"polynomial", in, "the polynomial of buffer 1 gives inf at point 117 (index 116)"});
  }
  {
    CalculatorInputs in;  // 1e200 * 1e200
    in.buffer1.scan = scanOf({1, 1e200, 3}, 0.0, 1.0);
    in.buffer2.scan = scanOf({1, 1e200, 3}, 0.0, 1.0);
    in.binary = BinaryOp::Multiply;
    cases.push_back({"product", in, "buffer 1 * buffer 2 gives inf at point 2 (index 1)"});
  }
  {
    CalculatorInputs in;  // -1e308 - 1e308
    in.buffer1.scan = scanOf({-1e308}, 0.0, 1.0);
    in.buffer2.scan = scanOf({1e308}, 0.0, 1.0);
    in.binary = BinaryOp::Subtract;
    cases.push_back({"difference", in, "buffer 1 - buffer 2 gives -inf at point 1"});
  }
  for (const Case& c : cases) {
    // Every field set here gets values that the run would replace, so a state written before the
    // finite check would show up in the comparisons below.
    CalculatorState before;
    before.buffer1 = {1, 2, 3};
    before.unary1 = {2, 4, 6};
    before.result = {4, 5, 6};
    before.grids[kGridResult] = {7.0, 0.5, 3, 1, 0.0};
    CalculatorState st = before;
    Result<void> r = runCalculator(c.in, st);
    ASSERT_EQ(failureOf(r), ErrorKind::NotFinite) << c.what;
    EXPECT_NE(r.error().message.find(c.says), std::string::npos)
        << c.what << ": " << r.error().message;
    EXPECT_EQ(st.buffer1, before.buffer1) << c.what;
    EXPECT_EQ(st.buffer2, before.buffer2) << c.what;
    EXPECT_EQ(st.unary1, before.unary1) << c.what;
    EXPECT_EQ(st.result, before.result) << c.what;
    EXPECT_EQ(st.grids, before.grids) << c.what;
  }
}

TEST(Calculator, LogOfNonPositiveValuesAndDivisionByZeroGiveZero) {
  CalculatorInputs in;
  // The log of -1 and of 0 is replaced by 0, which keeps these points finite and the run from
  // being refused; the third value gives log(e) = 1.
  in.buffer1.scan = scanOf({-1.0, 0.0, std::exp(1.0)}, 0, 1);
  in.buffer1.unary = UnaryOp::Log;
  CalculatorState st;
  st.result = {9, 9, 9};  // an earlier result must not show through
  st = run(st, in);
  ASSERT_EQ(st.result.size(), 3u);
  EXPECT_EQ(st.result[0], 0.0);
  EXPECT_EQ(st.result[1], 0.0);
  EXPECT_DOUBLE_EQ(st.result[2], 1.0);

  in.buffer1.unary = UnaryOp::Add;
  in.buffer1.scalar = 1.0;
  in.buffer2.scan = scanOf({2.0, 0.0, -0.5}, 0, 1);
  in.binary = BinaryOp::Divide;
  st = run(st, in);
  // Adding 1 turns buffer 1 into 0, 1 and e + 1. The divisors 2, 0 and -0.5 then give 0, 0 for the
  // division by zero, and -2 * (e + 1).
  EXPECT_EQ(st.result, (std::vector<double>{0.0, 0.0, -2.0 * (std::exp(1.0) + 1.0)}));
}

TEST(Calculator, StoredSourceGivesBackTheStoredValuesAndGrid) {
  CalculatorInputs in;
  in.buffer1.scan = scanOf({1, 2, 3}, 300.0, 0.5);
  in.buffer1.unary = UnaryOp::Multiply;
  in.buffer1.scalar = 10;
  CalculatorState st = run({}, in);
  // Keeps the result together with its grid, after the unary operation: 10, 20, 30 and not the
  // scan's 1, 2, 3.
  storeResult(st);
  EXPECT_EQ(st.stored, (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(st.grids[kGridStored], (GridRecord{300.0, 0.5, 3, 1, 0.0}));

  // A polynomial run moves row 4, then "Stored" brings the stored grid back.
  CalculatorInputs poly;
  poly.buffer1.source = BufferSource::Polynomial;
  poly.rangeLow = 1;
  poly.rangeHigh = 3;
  poly.spacing = 1;
  st = run(st, poly);
  EXPECT_EQ(st.grids[kGridResult].start, 1.0);
  // Fresh inputs carry no unary operation, so the stored values come back as they are and are not
  // multiplied by 10 a second time.
  CalculatorInputs stored;
  stored.buffer1.source = BufferSource::Stored;
  st = run(st, stored);
  EXPECT_EQ(st.buffer1, (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(st.result, st.buffer1);
  EXPECT_EQ(st.grids[kGridResult], (GridRecord{300.0, 0.5, 3, 1, 0.0}));
}

TEST(Calculator, StoredBuffer1WithNothingStoredAndAFailedScanLoadKeepTheBuffer) {
  CalculatorInputs in;
  in.buffer1.scan = scanOf({4, 5}, 50.0, 2.0);
  CalculatorState st = run({}, in);
  for (BufferSource src : {BufferSource::Stored, BufferSource::Scan}) {
    CalculatorInputs again;
    again.buffer1.source = src;  // nothing stored / the loader read nothing
    again.buffer1.unary = UnaryOp::Add;
    again.buffer1.scalar = 1;
    // Both turns start from st, not from the turn before. The kept values 4 and 5 are the ones
    // before the unary operation, so adding 1 gives 5 and 6 each time.
    const CalculatorState after = run(st, again);
    EXPECT_EQ(after.buffer1, (std::vector<double>{4, 5}));
    EXPECT_EQ(after.result, (std::vector<double>{5, 6}));
    EXPECT_EQ(after.grids[kGridResult], (GridRecord{50.0, 2.0, 2, 1, 0.0}));
  }
}

TEST(Calculator, FilterResultTakesTheScansGridAndExportsNeverReadPastTheResult) {
  CalculatorState st;
  const std::vector<double> filtered{1, 2, 3};
  setFilteredResult(st, filtered, 240000.0, 0.05);
  EXPECT_EQ(st.result, filtered);
  EXPECT_EQ(st.grids[kGridResult], (GridRecord{240000.0, 0.05, 3, 1, 0.0}));

  // The requested count is limited to the range 0 to 3, the length of the result: 5 gives 3 points
  // and -1 gives none.
  const struct {
    long npts;
    std::size_t want;
  } cases[] = {{5, 3}, {3, 3}, {2, 2}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(resultPointsForExport(st, c.npts).size(), c.want) << c.npts;
}

}  // namespace
}  // namespace mw
