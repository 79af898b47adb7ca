// `info` and `export`: the spectrum data readers and the export writers without the GUI.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fail.h"
#include "cli/output.h"
#include "cli/plotted_column.h"
#include "core/formats/exports.h"
#include "core/formats/read_scan.h"
#include "core/text/file_bytes.h"

namespace mw::cli {

namespace {

struct DataOptions {
  std::string file;
  int scan = 1;
  int column = 1;
  int deriv = 0;
  int smooth = 1;
  int maxlines = 3000000;
  std::string format = "two-column";
  std::string out;
  bool json = false;
};

[[noreturn]] void fail(const std::string& file, const std::string& what) {
  failInput(file + ": " + what);
}

// The file's bytes; bad input when it cannot be read.
FileBytes loadFile(const std::string& path) {
  Result<FileBytes> bytes = readFileBytes(path);
  if (!bytes) failInput(bytes.error());
  return std::move(*bytes);
}

// The scan read, or bad input naming the file.
ScanRead scanOrFail(Result<ScanRead>&& r, const std::string& path) {
  if (!r) failInput(inFile(std::move(r), path).error());
  return std::move(*r);
}

// What `info` found, printed as text or as one JSON document at the end.
class InfoReport {
 public:
  InfoReport(const DataOptions& o, DataFormat fmt) : json_(o.json) {
    if (json_) {
      doc_["file"] = o.file;
      doc_["format"] = dataFormatName(fmt);
      doc_["scans"] = Json::array();
    } else {
      std::printf("file: %s\nformat: %s\n", o.file.c_str(), dataFormatName(fmt));
    }
  }

  void scanCount(int n) {
    if (!json_) std::printf("scans: %d\n", n);
  }

  void scan(const Scan& s) {
    if (json_) {
      doc_["scans"].push_back({{"scan", s.scanNumber},
                               {"points", s.npts},
                               {"columns", s.ncols},
                               {"start", s.start},
                               {"step", s.step},
                               {"header", s.header}});
      return;
    }
    std::printf("scan %d: %d points, %d %s, start %s, step %s, header \"%s\"\n", s.scanNumber,
                s.npts, s.ncols, s.ncols == 1 ? "column" : "columns", shortest(s.start).c_str(),
                shortest(s.step).c_str(), s.header.c_str());
  }

  void truncated(int maxlines) {
    if (json_)
      doc_["truncated_at_lines"] = maxlines;
    else
      std::printf("note: only the first %d lines were read (--maxlines)\n", maxlines);
  }

  void finish() {
    if (json_) printJson(doc_);
  }

 private:
  bool json_;
  Json doc_;
};

void runInfo(const DataOptions& o) {
  const FileBytes bytes = loadFile(o.file);
  const std::string_view text = bytes.view();
  const DataFormat fmt = dataFormatFromPath(o.file);
  InfoReport report(o, fmt);
  if (fmt == DataFormat::TwoColumn) {
    const ScanRead r = scanOrFail(readTwoColumn(text, o.maxlines), o.file);
    report.scanCount(1);
    report.scan(r.scan);
    if (r.truncated) report.truncated(o.maxlines);
    report.finish();
    return;
  }
  if (fmt == DataFormat::Scaled) {
    // Every line of a scaled file could head a scan; only the wanted one is shown.
    const ScanRead r = scanOrFail(readScaled(text, o.scan), o.file);
    report.scan(r.scan);
    report.finish();
    return;
  }
  // Multi-scan: every record in the file, in order, in one pass.
  int bad = 0;
  const int records = forEachMultiScan(text, [&](Result<ScanRead>&& r) {
    if (r) {
      report.scan(r->scan);
    } else {
      ++bad;
      std::fprintf(stderr, "mwbench-cli: %s: %s\n", o.file.c_str(), r.error().message.c_str());
    }
    return true;
  });
  if (records == 0)
    fail(o.file,
         "no scan record found (a date line holding \"DATE\", a header line and a "
         "parameter line)");
  report.scanCount(records);
  report.finish();
  if (bad > 0) failReported();
}

void runExport(const DataOptions& o) {
  const PlottedColumn plotted =
      readPlottedColumn(o.file, o.scan, o.column, o.deriv, o.smooth, o.maxlines);
  const Scan& s = plotted.read.scan;
  const std::span<const double> smooth = plotted.values;

  std::FILE* f = stdout;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(nullptr, &std::fclose);
  if (!o.out.empty()) {
    // Like the workbench's export: an existing file is appended to.
    owned.reset(std::fopen(o.out.c_str(), "ab"));
    if (!owned)
      fail(o.out, std::string("cannot open the file for writing: ") + std::strerror(errno));
    f = owned.get();
  }
  bool ok;
  if (o.format == "kelvra") {
    char date[32] = "", time[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%m/%d/%Y", &tm);
    std::strftime(time, sizeof time, "%H:%M:%S", &tm);
    ok = writeKelvraRecord(f, date, time, s.start, s.step, smooth);
  } else {
    ok = writeTwoColumnListing(f, s.start, s.step, smooth);
  }
  if (std::fflush(f) != 0) ok = false;
  if (owned && std::fclose(owned.release()) != 0) ok = false;
  if (!ok) fail(o.out.empty() ? "stdout" : o.out, "writing failed");
}

}  // namespace

void addDataCommands(CLI::App& app) {
  auto opt = std::make_shared<DataOptions>();

  CLI::App* info = app.add_subcommand(
      "info",
      "Read a spectrum data file and list its format and scans (points, columns, start, "
      "step, header)");
  info->add_option("FILE", opt->file,
                   "Data file (.lwa/.bwo/.hp multi-scan, .xsc scaled, "
                   "anything else two-column)")
      ->required();
  info->add_option("--scan", opt->scan, "Scan of a scaled file to show (default 1)");
  info->add_option("--maxlines", opt->maxlines,
                   "Most lines read from a two-column file, header included (default 3000000)");
  addJsonFlag(info, opt->json);
  info->callback([opt] { runInfo(*opt); });

  CLI::App* exp = app.add_subcommand(
      "export",
      "Write a scan's conditioned column as a two-column listing or a Kelvra-format "
      "record (appended to OUT when it exists)");
  exp->add_option("FILE", opt->file, "Data file")->required();
  exp->add_option("--scan", opt->scan, "Scan number, from 1 (multi-scan and scaled files)");
  exp->add_option("--column", opt->column, "Y column, from 1")->check(CLI::Range(1, 9));
  exp->add_option("--deriv", opt->deriv, "Second-difference distance D in points (0 = off)")
      ->check(CLI::Range(0, 100));
  exp->add_option("--smooth", opt->smooth, "Moving-average width S in points (1 = off)")
      ->check(CLI::Range(1, 51));
  exp->add_option("--format", opt->format, "two-column or kelvra")
      ->check(CLI::IsMember({"two-column", "kelvra"}));
  exp->add_option("-o,--output", opt->out, "Output file (appended to); default standard output");
  exp->add_option("--maxlines", opt->maxlines,
                  "Most lines read from a two-column file, header included (default 3000000)");
  exp->callback([opt] { runExport(*opt); });
}

}  // namespace mw::cli
