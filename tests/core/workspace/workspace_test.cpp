#include "core/workspace/workspace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

std::string freshDir(const std::string& name) {
  const std::string d = test::tempDir() + "/" + name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

void writeFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file as a workspace saves it.
FileRef ref(const std::string& path, const std::string& relative, FileStamp stamp = {}) {
  FileRef f;
  f.path = path;
  f.relative = relative;
  f.stamp = stamp;
  return f;
}

// A workspace with every field away from its default; files under dir.
Workspace everythingSet(const std::string& dir) {
  Workspace w;
  w.data.file.path = dir + "/data/scan.lwa";
  w.data.file.relative = "data/scan.lwa";
  w.data.file.stamp = {12345, 1'798'000'000'123'456'789};
  w.data.scan = 3;
  w.data.column = 2;
  w.data.lineLimit = 123456;
  for (int k = 0; k < kWorkspaceSlots; ++k) {
    CatalogSlotSetup& c = w.catalogs[k];
    c.shift = 0.1 * (k + 1);
    c.coarseExponent = k - 3;
    c.fineIntensity = 1e-300 * (k + 1);
    c.color = 0x010203 * (k + 1);
    c.lineWidth = 0.05 + k;
    c.shown = k % 2 == 0;
  }
  w.catalogs[0].file = ref(dir + "/cats/a.cat", "cats/a.cat", {10, 1'000'000'000});
  w.catalogs[0].format = CatalogFormat::Catalog;
  w.catalogs[4].file = ref(dir + "/cats/b.out", "cats/b.out", {20, -5});
  w.catalogs[4].format = CatalogFormat::Tolvane;
  w.catalogs[9].file =
      ref("/elsewhere/c.par", fs::path("/elsewhere/c.par").lexically_relative(dir).string(), {});
  w.catalogs[9].format = CatalogFormat::Parameter;
  w.partitionSum = 299792.458;
  ViewSettings& v = w.viewSettings;
  v.conditioning = {4, 7};
  v.temperature = 77.25;
  v.measuredHarmonic = 2;
  v.aliasedHarmonic = 3;
  v.harmonicPercent = 33.3;
  v.scaleSticksToView = true;
  v.scaleSimulationToView = true;
  v.simulation = SimMode::Cutoff;
  v.shape = SimShape::Lorentzian;
  v.spacing = 0.001;
  v.peakWidth = 9;
  v.threshold = -1e-300;
  v.polarity = PeakPolarity::Valleys;
  v.autoThreshold = true;
  v.fitYToData = true;
  w.view.range = {299792.458, 299800.1, -0.1, 1e-300};
  w.view.zoomBack = {{0, 600000, -1, 1}, {200000.5, 400000.25, -0.5, 0.5}};
  w.view.scaling = ScalingMode::Manual;
  w.view.cursors = {CursorPosition{299793.1, 0.001}, CursorPosition{299799.9, -0.002}};
  w.appearance.set("scan_color", 6684672.0);
  w.appearance.set("font", std::string("DejaVu Sans"));
  w.appearance.set("grid", true);
  w.appearance.set("comment", std::string("CH3OH, 300 K, \"quoted\" \\ and ü"));
  w.appearance.set("x_axis_label", std::string("Frequency / MHz"));
  w.appearance.set("tiny", 5e-324);
  w.fit.baseline = {0.1, -0.2, 3e-5, 4e-9, 299792.458};
  w.fit.baselineTerms = 3;
  w.fit.lineShape = LineShape::SecondDerivativeGaussian;
  w.fit.lineWidth = 0.123;
  w.fit.maxIterations = 250;
  w.fit.fitWidth = true;
  w.loomisWood.settings = {12.5, 8.25, 0.1, 2000, 3, 4, 500, 600};
  w.loomisWood.arrowStep = 0.5;
  w.series.definition = {3, {{2, 0, 2}, {1, 0, 1}}, {{1, 0, 1}, {1, 0, 1}}, -2, 37, {}};
  w.series.width = 4.25;
  w.series.fitShape = "d1voigt";
  w.series.defaultError = 0.002;
  w.series.follow = true;
  w.series.followDegree = 3;
  w.series.top = 7;
  w.series.shown = true;
  w.calculator.buffers[0] = {BufferSource::Polynomial, 2,  3, {1, 0.1, 0.01, 1e-3, 1e-4}, 0.7,
                             UnaryOp::Multiply,        2.5};
  w.calculator.buffers[1] = {BufferSource::Stored, 4, 1, {}, -3, UnaryOp::Log, -1e10};
  w.calculator.binary = BinaryOp::Divide;
  w.calculator.show = 4;
  w.lines.lineListFile = ref(dir + "/out/lines.txt", "out/lines.txt", {});
  w.lines.assignmentFile = ref(dir + "/out/fit.lin", "out/fit.lin", {});
  w.lines.errorWindow = 0.05;
  w.lines.intensityThreshold = -9.5;
  AssignmentRow a;
  a.quantumCount = 3;
  a.upper = {5, 1, 4, kNoQuantumNumber, kNoQuantumNumber, kNoQuantumNumber};
  a.lower = {4, kNoQuantumNumber, -13, kNoQuantumNumber, kNoQuantumNumber, kNoQuantumNumber};
  a.observed = 299792.4581;
  a.calculated = 299792.5;
  a.catalogFrequency = 299792.3;
  a.shift = 0.2;
  a.uncertainty = 0.05;
  a.weight = 1e-300;
  a.logIntensity = -6.25;
  a.tag = 32003;
  a.slot = 7;
  a.origin = AssignmentOrigin::Series;
  a.layout = LineScale::Harmonic;
  a.write = false;
  a.pairedFrequency = 299792.45;
  w.assignments.rows = {a, AssignmentRow{}};
  return w;
}

// Every value of a fully set workspace reads back exactly, numbers such as 0.1, 1e-300, 5e-324
// and 299792.458 bit for bit, and the text written again is the same text.
TEST(Workspace, EverythingRoundTripsExactly) {
  const std::string dir = freshDir("ws-round");
  const Workspace w = everythingSet(dir);
  const std::string path = dir + "/bench.mwb";
  ASSERT_TRUE(writeWorkspace(w, path));
  Result<WorkspaceRead> r = readWorkspace(path);
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_TRUE(sameSaved(r->workspace, w));
  // A few of them spelled out, so a comparison that missed a field would still be caught.
  EXPECT_EQ(r->workspace.partitionSum, 299792.458);
  EXPECT_EQ(r->workspace.viewSettings.threshold, -1e-300);
  EXPECT_EQ(r->workspace.catalogs[2].fineIntensity, 3e-300);
  EXPECT_EQ(r->workspace.appearance.number("tiny"), 5e-324);
  EXPECT_EQ(r->workspace.appearance.text("comment"), w.appearance.text("comment"));
  EXPECT_EQ(r->workspace.view.zoomBack, w.view.zoomBack);
  EXPECT_EQ(r->workspace.view.cursors[1].x, 299799.9);
  EXPECT_EQ(r->workspace.data.file.stamp.modifiedNs, 1'798'000'000'123'456'789);
  EXPECT_EQ(r->workspace.catalogs[4].file.stamp.modifiedNs, -5);
  ASSERT_EQ(r->workspace.assignments.rows.size(), 2u);
  EXPECT_EQ(r->workspace.assignments.rows[0], w.assignments.rows[0]);
  EXPECT_EQ(r->workspace.assignments.rows[0].lower[1], kNoQuantumNumber);
  // The appearance keeps its order.
  ASSERT_EQ(r->workspace.appearance.entries().size(), 6u);
  EXPECT_EQ(r->workspace.appearance.entries()[1].first, "font");
  EXPECT_EQ(workspaceJson(r->workspace, path), workspaceJson(w, path));
  // The files are missing here, each said once; the line-list files are not warned about.
  EXPECT_EQ(r->workspace.data.file.found, FileFound::Missing);
  EXPECT_EQ(r->notes.size(), 4u) << ::testing::PrintToString(r->notes);
}

// The relative form is computed from where the workspace is written, so a folder moved as a
// whole still finds its files; a file whose size changed is found and said to have changed.
TEST(Workspace, FilesAreFoundByTheirRelativePathWhenMoved) {
  const std::string dir = freshDir("ws-move");
  writeFile(dir + "/a/data/scan.lwa", "1 2\n3 4\n");
  writeFile(dir + "/a/cats/x.cat", "catalog\n");
  Workspace w;
  w.data.file.path = dir + "/a/data/scan.lwa";
  w.catalogs[1].file.path = dir + "/a/cats/x.cat";
  w.catalogs[2].file.path = dir + "/a/cats/gone.cat";
  fs::create_directories(dir + "/a/ws");
  ASSERT_TRUE(writeWorkspace(w, dir + "/a/ws/bench.mwb"));
  const std::string text = test::slurp(dir + "/a/ws/bench.mwb");
  EXPECT_NE(text.find("\"relative\": \"../data/scan.lwa\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"size\": 8"), std::string::npos) << text;

  fs::rename(dir + "/a", dir + "/b");
  writeFile(dir + "/b/cats/x.cat", "catalog, longer now\n");
  Result<WorkspaceRead> r = readWorkspace(dir + "/b/ws/bench.mwb");
  ASSERT_TRUE(r) << messageOf(r);
  const Workspace& got = r->workspace;
  EXPECT_EQ(got.data.file.found, FileFound::Relative);
  EXPECT_EQ(got.data.file.resolved, dir + "/b/data/scan.lwa");
  EXPECT_FALSE(got.data.file.changed);
  EXPECT_EQ(got.catalogs[1].file.found, FileFound::Relative);
  EXPECT_TRUE(got.catalogs[1].file.changed);
  EXPECT_EQ(got.catalogs[2].file.found, FileFound::Missing);
  EXPECT_EQ(got.catalogs[3].file.found, FileFound::None);
  // Moved data, moved catalog, its change, the missing catalog.
  ASSERT_EQ(r->notes.size(), 4u) << ::testing::PrintToString(r->notes);
  EXPECT_NE(r->notes[2].find("has changed since the workspace was saved"), std::string::npos);
  EXPECT_NE(r->notes[3].find("catalog slot 3"), std::string::npos);
  EXPECT_NE(r->notes[3].find("is missing"), std::string::npos);

  // Written by hand: a relative path is the file from the workspace's folder, and a file named
  // by its relative form alone is found without a word.
  writeFile(dir + "/b/ws/hand.mwb", R"({"format": "mwbench-workspace", "version": "1.0",
      "data": {"file": {"path": "../data/scan.lwa"}},
      "catalogs": {"slots": [{"file": {"relative": "../cats/x.cat"}}]}})");
  Result<WorkspaceRead> hand = readWorkspace(dir + "/b/ws/hand.mwb");
  ASSERT_TRUE(hand) << messageOf(hand);
  EXPECT_EQ(hand->workspace.data.file.path, dir + "/b/data/scan.lwa");
  EXPECT_EQ(hand->workspace.data.file.found, FileFound::AtPath);
  EXPECT_EQ(hand->workspace.catalogs[0].file.found, FileFound::Relative);
  EXPECT_EQ(hand->workspace.catalogs[0].file.resolved, dir + "/b/cats/x.cat");
  EXPECT_TRUE(hand->notes.empty()) << ::testing::PrintToString(hand->notes);
}

// A workspace stopped at any byte (a full disk, a copy broken off) is named as cut short,
// wherever the cut falls: inside a key, a string, a number or a literal as well as between
// values. Half of all cuts fell inside a string and were called "not valid JSON" at the
// last line.
TEST(Workspace, AFileCutAtAnyByteIsCutShort) {
  const std::string dir = freshDir("ws-cut");
  const std::string good = workspaceJson(everythingSet(dir), dir + "/x.mwb");
  const std::string path = dir + "/cut.mwb";
  const std::size_t whole = good.find_last_not_of(" \n") + 1;
  for (std::size_t n = 1; n < whole; ++n) {
    writeFile(path, good.substr(0, n));
    Result<WorkspaceRead> r = readWorkspace(path);
    ASSERT_EQ(failureOf(r), ErrorKind::WrongFormat) << n;
    ASSERT_NE(messageOf(r).find("is cut short"), std::string::npos)
        << "cut after " << n << " bytes: " << messageOf(r);
  }
}

// Each bad file gets a message naming the file and what is wrong.
TEST(Workspace, BadFilesAreRefusedWithWhatIsWrong) {
  const std::string dir = freshDir("ws-bad");
  const std::string good = workspaceJson(everythingSet(dir), dir + "/x.mwb");
  const std::string head = R"({"format": "mwbench-workspace", "version": "1.0", )";
  struct Case {
    const char* name;
    std::string text;
    ErrorKind kind;
    const char* says;
  } cases[] = {
      {"empty", "", ErrorKind::WrongFormat, "is empty"},
      {"truncated", good.substr(0, good.size() / 2), ErrorKind::WrongFormat, "is cut short"},
      {"not-json", "format = mwbench\n", ErrorKind::WrongFormat, "is not valid JSON at line 1"},
      {"bad-line", "{\n  \"format\": \"mwbench-workspace\",\n  oops\n}", ErrorKind::WrongFormat,
       "at line 3, column 3"},
      {"array", "[1, 2]", ErrorKind::WrongFormat, "the document is an array, not an object"},
      {"no-format", R"({"version": "1.0"})", ErrorKind::WrongFormat, "has no `format` name"},
      {"other-format", R"({"format": "qtiplot", "version": "1.0"})", ErrorKind::WrongFormat,
       "its `format` is \"qtiplot\""},
      {"no-version", R"({"format": "mwbench-workspace"})", ErrorKind::WrongFormat,
       "has no `version`"},
      {"future", R"({"format": "mwbench-workspace", "version": "2.0", "data": 5})",
       ErrorKind::NewerVersion, "newer mwbench (workspace version 2)"},
      {"future-number", R"({"format": "mwbench-workspace", "version": 7})", ErrorKind::NewerVersion,
       "version 7"},
      {"bad-version", R"({"format": "mwbench-workspace", "version": "one"})",
       ErrorKind::WrongFormat, "not a version such as"},
      {"string-number", head + R"("view_settings": {"temperature": "300"}})",
       ErrorKind::WrongFormat, "`view_settings.temperature` should be a number, not a string"},
      {"range-element", head + R"("view": {"x_range": [1, true]}})", ErrorKind::WrongFormat,
       "`view.x_range[1]` should be a number, not true or false"},
      {"range-length", head + R"("view": {"x_range": [1, 2, 3]}})", ErrorKind::WrongFormat,
       "`view.x_range` should hold 2 numbers, not 3"},
      {"fraction-int", head + R"("data": {"scan": 1.5}})", ErrorKind::WrongFormat,
       "`data.scan` should be a whole number"},
      {"bad-enum", head + R"("view_settings": {"simulation": "maybe"}})", ErrorKind::WrongFormat,
       "\"maybe\", which is not one of \"none\", \"full\" or \"cutoff\""},
      {"bad-color", head + R"("catalogs": {"slots": [{"color": "red"}]}})", ErrorKind::WrongFormat,
       "`catalogs.slots[0].color` is \"red\""},
      {"bad-object", head + R"("data": [1]})", ErrorKind::WrongFormat,
       "`data` should be an object, not an array"},
      {"bad-setting", head + R"("appearance": {"grid": [true]}})", ErrorKind::WrongFormat,
       "`appearance.grid` should be a string, a number or true/false"},
      {"bad-time", head + R"("data": {"file": {"path": "/x", "size": 3, "modified": "noon"}}})",
       ErrorKind::WrongFormat, "`data.file.modified` is \"noon\""},
      {"deep", std::string(100, '[') + std::string(100, ']'), ErrorKind::WrongFormat,
       "nested more than 64 levels"},
      {"huge-number", head + R"("partition_sum": 1e999})", ErrorKind::WrongFormat,
       "a number too large for a double"},
      {"bad-quantum", head + R"("assignments": {"rows": [{"upper": [1, "2"]}]}})",
       ErrorKind::WrongFormat, "`assignments.rows[0].upper[1]` should be an integer, not a string"},
      {"bad-origin", head + R"("assignments": {"rows": [{"origin": "guess"}]}})",
       ErrorKind::WrongFormat, "`assignments.rows[0].origin` is \"guess\""},
      // The parser takes a NUL for the end of the text: what follows it is not the workspace.
      {"nul-then-garbage", head + std::string(R"("data": null})") + std::string(1, '\0') + "xyz",
       ErrorKind::WrongFormat, "is not valid JSON at line 1, column 64: it holds a NUL byte"},
      {"trailing-comma", head + R"("data": null,})", ErrorKind::WrongFormat,
       "is not valid JSON at line 1, column 64"},
      {"int-too-small", head + R"("catalogs": {"slots": [{"coarse": -2147483649}]}})",
       ErrorKind::WrongFormat, "`catalogs.slots[0].coarse` is -2147483649, too small"},
      {"huge-version", R"({"format": "mwbench-workspace", "version": "18446744073709551617.0"})",
       ErrorKind::NewerVersion, "(workspace version 18446744073709551617)"},
      {"version-zero", R"({"format": "mwbench-workspace", "version": "00.3"})",
       ErrorKind::WrongFormat, "version 0, which never existed"},
      {"far-time",
       head + R"("data": {"file": {"path": "/x", "size": 3, "modified": "9999-01-01T00:00:00Z"}}})",
       ErrorKind::WrongFormat, "`data.file.modified` is \"9999-01-01T00:00:00Z\""},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.name + ".mwb";
    writeFile(path, c.text);
    Result<WorkspaceRead> r = readWorkspace(path);
    ASSERT_EQ(failureOf(r), c.kind) << c.name << ": " << messageOf(r);
    EXPECT_EQ(r.error().path, path) << c.name;
    EXPECT_NE(r.error().message.find(c.says), std::string::npos)
        << c.name << ": " << r.error().message;
  }
  // Cut anywhere (inside a key, a string, a number or a literal such as `null`), a workspace
  // is said to be cut short, not to be bad JSON somewhere.
  const std::size_t closing = good.rfind('}');
  for (std::size_t cut = 1; cut < closing; cut += 7) {
    Result<WorkspaceRead> r = parseWorkspace(good.substr(0, cut), "w.mwb");
    ASSERT_FALSE(r) << cut;
    EXPECT_NE(r.error().message.find("is cut short"), std::string::npos)
        << "cut at " << cut << ": " << r.error().message;
  }
  Result<WorkspaceRead> missing = readWorkspace(dir + "/none.mwb");
  EXPECT_EQ(failureOf(missing), ErrorKind::CannotOpen);
  EXPECT_NE(messageOf(missing).find(dir + "/none.mwb"), std::string::npos);
}

// A newer minor version's extra keys are skipped; missing keys keep their defaults; the values
// nothing could use are clamped with a note each, the rest come back as written.
TEST(Workspace, UnknownKeysAreSkippedAndUnusableValuesClamped) {
  const std::string text = R"({
    "format": "mwbench-workspace", "version": "1.7", "added_later": {"x": [1, 2]},
    "data": {"scan": -2, "column": 0, "line_limit": 0, "new_key": "ignored"},
    "view_settings": {"peak_width": 8, "smoothing": 0, "measured_harmonic": 0,
                      "temperature": -4, "spacing": 0, "threshold": null, "harmonic_percent": 1e9},
    "catalogs": {"slots": [{"color": 16777216, "shift": -1e300}, null, {"format": "parameter"}]},
    "fit": {"baseline_terms": 9, "max_iterations": -3}
  })";
  Result<WorkspaceRead> r = parseWorkspace(text, "w.mwb");
  ASSERT_TRUE(r) << messageOf(r);
  const Workspace& w = r->workspace;
  EXPECT_EQ(w.data.scan, 0);
  EXPECT_EQ(w.data.column, 1);
  EXPECT_EQ(w.data.lineLimit, 1);
  EXPECT_EQ(w.viewSettings.peakWidth, 9);
  EXPECT_EQ(w.viewSettings.conditioning.smoothing, 1);
  EXPECT_EQ(w.viewSettings.measuredHarmonic, 1);
  EXPECT_EQ(w.viewSettings.temperature, 300.0);
  EXPECT_EQ(w.viewSettings.spacing, 0.1);
  EXPECT_EQ(w.viewSettings.threshold, 0.0);        // null: the default
  EXPECT_EQ(w.viewSettings.harmonicPercent, 1e9);  // the program's control clamps it
  EXPECT_EQ(w.catalogs[0].color, 0xFFFFFF);
  EXPECT_EQ(w.catalogs[0].shift, -1e300);
  EXPECT_EQ(w.catalogs[2].format, CatalogFormat::Parameter);
  EXPECT_EQ(w.fit.baselineTerms, 5);
  EXPECT_EQ(w.fit.maxIterations, -3);
  EXPECT_EQ(w.view, ViewState{});
  const std::vector<std::string> expected = {
      "`data.scan` was -2, read as 0",
      "`data.column` was 0, read as 1",
      "`data.line_limit` was 0, read as 1",
      "`catalogs.slots[0].color` was 16777216, read as 16777215",
      "`view_settings.smoothing` was 0, read as 1",
      "`view_settings.measured_harmonic` was 0, read as 1",
      "`view_settings.temperature` was -4, read as 300",
      "`view_settings.spacing` was 0, read as 0.1",
      "`view_settings.peak_width` was 8, read as 9",
      "`fit.baseline_terms` was 9, read as 5",
  };
  EXPECT_EQ(r->notes, expected);
}

// A workspace written in a form this program never writes is read, with a note saying how.
TEST(Workspace, OddFormsAreReadWithANote) {
  const std::string format = R"({"format": "mwbench-workspace", )";
  struct Case {
    const char* name;
    std::string text;
    std::string note;
  } cases[] = {
      {"duplicate",
       format + R"("version": "1.0", "view_settings": {"smoothing": 3, "smoothing": 5}})",
       "`view_settings.smoothing` is given more than once; the last value is read"},
      {"duplicates",
       format + R"("version": "1.0", "a": 1, "a": 2, "fit": {"b": [], "b": {}, "b": 3}})",
       "`a` and 2 other keys are given more than once; the last value of each is read"},
      {"bare-number", format + R"("version": 1})",
       "`version` is the number 1, not text such as \"1.0\"; read as \"1.0\""},
      {"major-only", format + R"("version": "1"})", "`version` is \"1\", read as \"1.0\""},
      {"leading-zero", format + R"("version": "01.0"})", "`version` is \"01.0\", read as \"1.0\""},
  };
  for (const Case& c : cases) {
    Result<WorkspaceRead> r = parseWorkspace(c.text, "/x/w.mwb");
    ASSERT_TRUE(r) << c.name << ": " << messageOf(r);
    EXPECT_EQ(r->notes, std::vector<std::string>{c.note}) << c.name;
  }
  // The last of a key given twice is the one read, in the first one's place.
  Result<WorkspaceRead> twice = parseWorkspace(cases[0].text, "/x/w.mwb");
  EXPECT_EQ(twice->workspace.viewSettings.conditioning.smoothing, 5);
}

// An object of many keys: the known ones read, the unknown ones skipped, the appearance's
// names in their order (a reader that looks every earlier key over takes minutes on these).
TEST(Workspace, ManyKeysAreReadInTheirOrder) {
  std::string text = R"({"format": "mwbench-workspace", "version": "1.0", )";
  const int n = 100000;
  for (int i = 0; i < n; ++i)
    text += "\"unknown" + std::to_string(i) + "\": [" + std::to_string(i) + "], ";
  text += R"("appearance": {)";
  for (int i = 0; i < n; ++i)
    text += "\"k" + std::to_string(n - i) + "\": " + std::to_string(i) + ", ";
  text += R"("last": "x"}, "data": {"scan": 4}})";
  Result<WorkspaceRead> r = parseWorkspace(text, "/x/w.mwb");
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_TRUE(r->notes.empty()) << ::testing::PrintToString(r->notes);
  EXPECT_EQ(r->workspace.data.scan, 4);
  const auto& entries = r->workspace.appearance.entries();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(n + 1));
  EXPECT_EQ(entries.front().first, "k" + std::to_string(n));
  EXPECT_EQ(entries[n - 1].first, "k1");
  EXPECT_EQ(r->workspace.appearance.number("k1"), n - 1.0);
  EXPECT_EQ(r->workspace.appearance.text("last"), "x");
  // Written and read again, the same.
  Result<WorkspaceRead> again = parseWorkspace(workspaceJson(r->workspace, "/x/w.mwb"), "/x/w.mwb");
  ASSERT_TRUE(again) << messageOf(again);
  EXPECT_EQ(again->workspace.appearance, r->workspace.appearance);
}

// Zoom levels past the history's depth: level 0 and the deepest ones are kept.
// The series dock's values: quantum numbers as typed, a list of frequencies, and what cannot
// be used noted and left out.
TEST(Workspace, SeriesDefinitionsReadAndUnusableOnesAreNoted) {
  const std::string dir = freshDir("ws-series");
  Workspace w;
  w.series.definition.frequencies = {100.5, 0.1, 299792.458};
  ASSERT_TRUE(writeWorkspace(w, dir + "/list.mwb"));
  Result<WorkspaceRead> back = readWorkspace(dir + "/list.mwb");
  ASSERT_TRUE(back) << messageOf(back);
  EXPECT_EQ(back->workspace.series, w.series);
  const std::string text = R"({
    "format": "mwbench-workspace", "version": "1.1",
    "series": {"slot": 12, "first": "2 0 : 1", "step": "1 : 1", "m_min": 5, "m_max": 900,
               "width": -1, "fit": "squiggle", "follow_degree": 7}
  })";
  Result<WorkspaceRead> r = parseWorkspace(text, "w.mwb");
  ASSERT_TRUE(r) << messageOf(r);
  const SeriesSetup& s = r->workspace.series;
  EXPECT_EQ(s.definition.slot, 9);
  EXPECT_TRUE(s.definition.first.upper.empty());
  EXPECT_EQ(s.definition.step, (QuantumPair{{1}, {1}}));
  EXPECT_EQ(s.definition.mMax, 5 + kMaxSeriesMembers - 1);
  EXPECT_EQ(s.width, 10.0);
  EXPECT_EQ(s.fitShape, "");
  EXPECT_EQ(s.followDegree, 3);
  ASSERT_EQ(r->notes.size(), 6u) << ::testing::PrintToString(r->notes);
  EXPECT_NE(r->notes[1].find("`series.first`"), std::string::npos) << r->notes[1];
}

TEST(Workspace, TooManyZoomLevelsKeepTheWholeViewAndTheDeepest) {
  Workspace w;
  for (int k = 0; k < 60; ++k) w.view.zoomBack.push_back({0.0, 1000.0 - k, 0.0, 1.0});
  Result<WorkspaceRead> r = parseWorkspace(workspaceJson(w, "/tmp/w.mwb"), "/tmp/w.mwb");
  ASSERT_TRUE(r) << messageOf(r);
  const auto& back = r->workspace.view.zoomBack;
  ASSERT_EQ(back.size(), static_cast<std::size_t>(ZoomHistory::kLevels - 1));
  EXPECT_EQ(back.front().xhi, 1000.0);
  EXPECT_EQ(back[1].xhi, 1000.0 - 12);
  EXPECT_EQ(back.back().xhi, 1000.0 - 59);
  ASSERT_EQ(r->notes.size(), 1u);
}

// A save that fails part-way (a file-size limit, as a full disk would) keeps the old workspace.
TEST(Workspace, AFailedSaveKeepsTheOldFile) {
  const std::string dir = freshDir("ws-fail");
  const std::string path = dir + "/bench.mwb";
  Workspace small;
  ASSERT_TRUE(writeWorkspace(small, path));
  const std::string old = test::slurp(path);
  Workspace big = everythingSet(dir);
  big.appearance.set("long", std::string(100000, 'x'));
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = 8192;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const Result<Written> r = writeWorkspace(big, path);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(failureOf(r), ErrorKind::CannotWrite);
  EXPECT_NE(r.error().text().find(path), std::string::npos);
  EXPECT_EQ(test::slurp(path), old);
  EXPECT_TRUE(readWorkspace(path));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The settings map on its own: the form the remembered settings share with the workspace.
TEST(SettingsMap, KeepsOrderAndKindsThroughItsJson) {
  SettingsMap m;
  m.set("b", 0.1);
  m.set("a", std::string("text"));
  m.set("c", false);
  m.set("b", 2.0);  // in its place
  Result<SettingsMap> back = parseSettingsJson(settingsJson(m), "s.json");
  ASSERT_TRUE(back) << messageOf(back);
  EXPECT_EQ(*back, m);
  EXPECT_EQ(back->entries().front().first, "b");
  EXPECT_EQ(back->number("b"), 2.0);
  EXPECT_EQ(back->flag("b"), std::nullopt);
  EXPECT_EQ(failureOf(parseSettingsJson("[]", "s.json")), ErrorKind::WrongFormat);
  EXPECT_EQ(failureOf(parseSettingsJson(R"({"a": {}})", "s.json")), ErrorKind::WrongFormat);
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// The example in docs/workspace.md is a workspace this reader takes as it stands.
TEST(Workspace, TheDocumentedExampleReads) {
  const std::string doc = test::slurp(test::sourceDir() + "/docs/workspace.md");
  const std::size_t start = doc.find("```json\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = doc.find("```", start + 8);
  ASSERT_NE(end, std::string::npos);
  Result<WorkspaceRead> r = parseWorkspace(doc.substr(start + 8, end - start - 8), "/x/doc.mwb");
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_TRUE(r->notes.empty()) << ::testing::PrintToString(r->notes);
  EXPECT_EQ(r->workspace.catalogs[0].shift, 0.25);
  EXPECT_EQ(r->workspace.view.zoomBack.size(), 1u);
  EXPECT_EQ(r->workspace.calculator.binary, BinaryOp::Subtract);
  EXPECT_EQ(r->workspace.appearance.text("comment"), "CH3OH band 7, 200 K");
}

// A path the workspace names that holds a folder, a device or a named pipe is said to be that,
// not "missing": the user would look for a file that is plainly there.
TEST(Workspace, NamesWhatStandsWhereAFileWasExpected) {
  const std::string dir = test::tempDir() + "/not-a-file";
  std::filesystem::create_directories(dir + "/folder");
  const std::string fifo = dir + "/pipe";
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* text;
  } cases[] = {
      {dir + "/folder", "is a folder, not a file"},
      {fifo, "is a named pipe (FIFO), not a file"},
      {"/dev/null", "is a device, not a file"},
      {dir + "/absent.lwa", "is missing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(notAFileText(c.path), c.text) << c.path;
    // The workspace's note says the same of its data file.
    const std::string ws = test::writeTemp(
        "not-a-file.mwb",
        R"({"format":"mwbench-workspace","version":"1.1","data":{"file":{"path":")" + c.path +
            R"("}}})");
    Result<WorkspaceRead> r = readWorkspace(ws);
    ASSERT_TRUE(r) << r.error().message;
    bool said = false;
    for (const std::string& n : r->notes)
      said = said || n.find(c.path + " " + c.text) != std::string::npos;
    EXPECT_TRUE(said) << c.path;
  }
}

}  // namespace
}  // namespace mw
