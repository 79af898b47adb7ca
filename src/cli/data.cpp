// `info` and `export`: the spectrum data readers and the export writers without the GUI.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/fail.h"
#include "cli/long_job.h"
#include "cli/notes.h"
#include "cli/output.h"
#include "cli/plotted_column.h"
#include "cli/workspace_input.h"
#include "core/formats/exports.h"
#include "core/formats/read_scan.h"
#include "core/text/encoding.h"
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
  bool values = false;      // info: list the points of scan `scan`
  std::string inputFormat;  // info: the reader to use instead of the one the name implies
  std::string workspace;    // --workspace
};

// The workspace's data file, scan, column, conditioning and line limit for what was not
// given; FILE is needed without one.
void applyWorkspace(const CLI::App* cmd, DataOptions& o) {
  const Workspace* w = openWorkspace(o.workspace);
  if (w == nullptr) {
    if (o.file.empty()) failUsage("FILE is required (or --workspace W.mwb)");
    return;
  }
  fillScanOptions(cmd, *w, o);
}

[[noreturn]] void fail(const std::string& file, const std::string& what) {
  failInput(file + ": " + what);
}

// The file's bytes; bad input when it cannot be read.
// A stream (standard input, a pipe) stops at the line limit, said in a note.
FileBytes loadFile(const std::string& path, int maxlines) {
  LongJob job("reading " + readName(path));
  job.show("reading " + readName(path) + " (Ctrl+C stops)");
  StreamLimit limit{std::max(0, maxlines)};
  limit.stop = &job.stopFlag();
  Result<FileBytes> bytes = readFileBytes(path, limit);
  job.finish();
  if (!bytes && bytes.error().kind == ErrorKind::Stopped)
    failInterrupted("reading " + readName(path) + " stopped by Ctrl+C; nothing written");
  if (!bytes) failInput(bytes.error());
  if (bytes->cutAtLineLimit())
    noteLineLimit(path == "-" ? "standard input" : path, maxlines, "--maxlines");
  return std::move(*bytes);
}

// The scan read, or bad input naming the file.
ScanRead scanOrFail(Result<ScanRead>&& r) {
  if (!r) failInput(r.error());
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
                               {"points", s.pointCount},
                               {"columns", s.columnCount},
                               {"start", s.start},
                               {"step", s.step},
                               {"header", s.header}});
      return;
    }
    std::printf("scan %d: %d points, %d %s, start %s, step %s, header \"%s\"\n", s.scanNumber,
                s.pointCount, s.columnCount, s.columnCount == 1 ? "column" : "columns",
                shortest(s.start).c_str(), shortest(s.step).c_str(), s.header.c_str());
  }

  // The points of the scan: x and every y column.
  void values(const Scan& s) {
    const std::size_t n = static_cast<std::size_t>(s.pointCount);
    const int C = std::max(1, s.columnCount);
    if (s.xy.size() < n * static_cast<std::size_t>(C + 1)) return;  // readers fill every block
    if (json_) {
      Json& entry = doc_["scans"].back();
      entry["x"] = std::vector<double>(s.xy.begin(), s.xy.begin() + static_cast<long>(n));
      Json columns = Json::array();
      for (int c = 1; c <= C; ++c) {
        const auto first = s.xy.begin() + static_cast<long>(c * n);
        columns.push_back(std::vector<double>(first, first + static_cast<long>(n)));
      }
      entry["y"] = std::move(columns);
      return;
    }
    std::printf("values of scan %d: x, then y of column%s 1%s\n", s.scanNumber, C == 1 ? "" : "s",
                C == 1 ? "" : (" to " + std::to_string(C)).c_str());
    std::string line;
    for (std::size_t i = 0; i < n; ++i) {
      line = shortest(s.xy[i]);
      for (int c = 1; c <= C; ++c) {
        line += ' ';
        line += shortest(s.xy[c * n + i]);
      }
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), stdout);
    }
  }

  // Lines skipped, the line limit, a catalog's name: as fields of the JSON document.
  void readFields(const std::string& path, const ScanRead& r, int maxlines) {
    if (json_) addScanRead(doc_, path, r, maxlines);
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
  const DataFormat fmt = o.inputFormat == "multi-scan" ? DataFormat::MultiScan
                         : o.inputFormat == "scaled"   ? DataFormat::Scaled
                         : o.inputFormat.empty()       ? dataFormatFromPath(o.file)
                                                       : DataFormat::TwoColumn;
  InfoReport report(o, fmt);
  if (fmt == DataFormat::TwoColumn) {
    if (o.values && o.scan != 1) fail(o.file, "a two-column file holds one scan (--scan 1)");
    const ScanRead r = scanOrFail(loadScanAsLongJob(o.file, 1, o.maxlines, fmt));
    // The line limit is said on standard output below, as it always was.
    noteByteOrderMark(o.file, r.byteOrderMark);
    noteLooksLikeCatalog(o.file);
    noteSkippedLines(o.file, {r.skippedLines, r.firstSkippedLine, r.skippedWhy});
    report.readFields(o.file, r, o.maxlines);
    report.scanCount(1);
    report.scan(r.scan);
    if (o.values) report.values(r.scan);
    if (r.truncated) report.truncated(o.maxlines);
    report.finish();
    return;
  }
  if (fmt == DataFormat::Scaled) {
    // Every line of a scaled file could head a scan; only the wanted one is shown.
    const ScanRead r = scanOrFail(loadScanAsLongJob(o.file, o.scan, o.maxlines, fmt));
    noteByteOrderMark(o.file, r.byteOrderMark);
    report.scan(r.scan);
    if (o.values) report.values(r.scan);
    if (r.truncated) report.truncated(o.maxlines);  // a stream, cut at the line limit
    report.finish();
    return;
  }
  // Multi-scan: every record in the file, in order, in one pass.
  const FileBytes bytes = loadFile(o.file, o.maxlines);
  const std::string_view text = bytes.view();
  Result<TextBody> body = textBody(text);
  if (!body) fail(o.file, body.error().message);
  noteByteOrderMark(o.file, body->byteOrderMark);
  int bad = 0;
  bool listed = false;
  const int records = forEachMultiScan(
      text,
      [&](Result<ScanRead>&& r) {
        if (r) {
          noteRecords(o.file, r->notes);
          report.scan(r->scan);
          if (o.values && r->scan.scanNumber == o.scan) {
            report.values(r->scan);
            listed = true;
          }
        } else {
          ++bad;
          std::fprintf(stderr, "mwbench-cli: %s: %s\n", o.file.c_str(), r.error().message.c_str());
        }
        return true;
      },
      [&](const std::string& note) { noteRecords(o.file, {note}); });
  if (records == 0)
    fail(o.file,
         "no scan record found (a date line holding \"DATE\", a header line and a "
         "parameter line)");
  report.scanCount(records);
  report.finish();
  if (o.values && !listed)
    fail(o.file, "no readable scan " + std::to_string(o.scan) + " to list (" +
                     std::to_string(records) + " scan records)");
  if (bad > 0) failReported();
}

void runExport(const DataOptions& o) {
  refuseOutputOverInputs(o.out, withWorkspace({o.file}, o.workspace));
  const PlottedColumn plotted =
      readPlottedColumn(o.file, o.scan, o.column, o.deriv, o.smooth, o.maxlines);
  const Scan& s = plotted.read.scan;
  const std::span<const double> smooth = plotted.values;

  if (o.json && o.out.empty()) {
    // The plotted values themselves, at full precision, instead of an export file's text.
    Json doc;
    doc["file"] = o.file;
    doc["scan"] = s.scanNumber;
    doc["column"] = o.column;
    doc["points"] = smooth.size();
    doc["start"] = s.start;
    doc["step"] = s.step;
    doc["x"] = std::vector<double>(s.xy.begin(), s.xy.begin() + static_cast<long>(smooth.size()));
    doc["y"] = std::vector<double>(smooth.begin(), smooth.end());
    addScanRead(doc, o.file, plotted.read, o.maxlines);
    printJson(doc);
    return;
  }

  // The workbench's export writers: appended to an existing file, whole or not at all; the
  // listing at the scan's own x (a scan off its even grid is written where its points are).
  const std::span<const double> x(s.xy.data(), smooth.size());
  Result<Exported> written;
  if (o.format == "kelvra") {
    const DateTimeText now = currentDateTime();
    written = exportKelvra(o.out, now.date, now.time, s.start, s.step, smooth);
  } else {
    written = exportTwoColumn(o.out, x, smooth);
  }
  noteExported(o.out, written);
  if (o.json) {
    // The file holds the export format; standard output says what went into it.
    Json doc;
    doc["file"] = o.file;
    doc["output"] = o.out;
    doc["format"] = o.format;
    addScanRead(doc, o.file, plotted.read, o.maxlines);
    doc["scan"] = s.scanNumber;
    doc["column"] = o.column;
    doc["points"] = smooth.size();
    doc["start"] = s.start;
    doc["step"] = s.step;
    printJson(doc);
  }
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
                   "anything else two-column; - for standard input; or the workspace's)");
  info->add_option("--scan", opt->scan,
                   "Scan of a scaled file to show, and the scan whose points --values lists "
                   "(default 1)");
  info->add_flag("--values", opt->values,
                 "Also list the scan's points: x and the y of every column, numbers that read "
                 "back exactly");
  info->add_option("--format", opt->inputFormat,
                   "Read FILE as two-column, multi-scan or scaled whatever its name (standard "
                   "input, - , reads as two-column without it)")
      ->check(CLI::IsMember({"two-column", "multi-scan", "scaled"}));
  info->add_option("--maxlines,--max-lines", opt->maxlines,
                   "Most lines read from a two-column file, header included (default 3000000)");
  addJsonFlag(info, opt->json);
  addWorkspaceOption(info, opt->workspace);
  info->callback([info, opt] {
    applyWorkspace(info, *opt);
    runInfo(*opt);
  });

  CLI::App* exp = app.add_subcommand(
      "export",
      "Write a scan's conditioned column as a two-column listing or a Kelvra-format "
      "record (appended to OUT when it exists)");
  exp->add_option("FILE", opt->file, "Data file (or the workspace's)");
  exp->add_option("--scan", opt->scan, "Scan number, from 1 (multi-scan and scaled files)");
  exp->add_option("--column", opt->column, "Y column, from 1")->check(CLI::Range(1, 9));
  exp->add_option("--deriv", opt->deriv, "Second-difference distance D in points (0 = off)")
      ->check(CLI::Range(0, 100));
  exp->add_option("--smooth", opt->smooth, "Moving-average width S in points (1 = off)")
      ->check(CLI::Range(1, 51));
  exp->add_option("--format", opt->format, "two-column or kelvra")
      ->check(CLI::IsMember({"two-column", "kelvra"}));
  exp->add_option("-o,--output", opt->out, "Output file (appended to); default standard output");
  exp->add_option("--maxlines,--max-lines", opt->maxlines,
                  "Most lines read from a two-column file, header included (default 3000000)");
  exp->add_flag("--json", opt->json,
                "Print one JSON document: the x and y values themselves, or with -o what was "
                "written (the file keeps its export format)");
  addWorkspaceOption(exp, opt->workspace);
  exp->callback([exp, opt] {
    applyWorkspace(exp, *opt);
    runExport(*opt);
  });
}

}  // namespace mw::cli
