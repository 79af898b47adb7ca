// Where the files a workspace names are: stamps, absolute and relative forms, and finding
// them again when the workspace is opened; plus the text forms of times and colours.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/workspace/workspace.h"
#include "core/workspace/workspace_names.h"

namespace mw {

namespace fs = std::filesystem;

// Anything but a regular file, an empty path and a failed stat included, gives a default stamp.
FileStamp fileStampOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // Seconds and the nanosecond remainder are joined in one 64-bit count: 5 s and 20 ns become
  // 5'000'000'020. The seconds are widened before the multiplication so that it is done in 64
  // bits.
  return {static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// The file need not exist, and `.` and `..` are folded as text without following symbolic links:
// /a/b/../c becomes /a/c. If the absolute form cannot be had, the path is normalised as given and
// may stay relative.
std::string absolutePath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) p = fs::path(path);
  return p.lexically_normal().string();
}

namespace {

// The folder of the workspace file, absolute.
fs::path folderOf(const std::string& workspacePath) {
  // An empty workspace path gives an empty folder, and relative references then stay relative to
  // the current folder.
  return fs::path(absolutePath(workspacePath)).parent_path();
}

}  // namespace

// The text starts with the verb because locate puts the path in front of it. stat follows symbolic
// links, so a link to a folder is called a folder and a dangling link is called missing.
std::string notAFileText(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return "is missing";
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
  if (S_ISFIFO(st.st_mode)) return "is a named pipe (FIFO), not a file";
  if (S_ISSOCK(st.st_mode)) return "is a socket, not a file";
  return "is not a regular file";
}

namespace {

// Folders, devices and pipes count as not found, so locate goes on to the relative form when the
// stored path holds one of them.
bool isRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string describeStamp(const FileStamp& s) {
  return std::to_string(s.size) + " bytes, modified " + workspace_names::isoTime(s.modifiedNs);
}

// Finds one file; `what` names it in the notes ("the data file", "catalog slot 3").
void locate(FileRef& f, const fs::path& folder, const std::string& what, bool noteMissing,
            std::vector<std::string>& notes) {
  // Results of an earlier search are dropped first, since the early returns below do not touch
  // them.
  f.resolved.clear();
  f.changed = false;
  if (f.empty()) {
    f.found = FileFound::None;
    return;
  }
  // A path written by hand may be relative: it is read from the workspace's folder too.
  const std::string atPath =
      f.path.empty() ? std::string()
                     : (fs::path(f.path).is_absolute() ? fs::path(f.path) : folder / f.path)
                           .lexically_normal()
                           .string();
  const std::string atRelative =
      f.relative.empty() ? std::string() : (folder / f.relative).lexically_normal().string();
  // The stored path wins when both files exist; the relative form serves a workspace moved
  // together with its data. With path /old/scan.dat, relative data/scan.dat and the workspace now
  // in /new, /old/scan.dat is tried first and /new/data/scan.dat second. An empty form fails the
  // test and is passed over.
  if (isRegularFile(atPath)) {
    f.resolved = atPath;
    f.found = FileFound::AtPath;
  } else if (isRegularFile(atRelative)) {
    f.resolved = atRelative;
    f.found = FileFound::Relative;
    // A workspace that names a file by its relative path alone has moved nothing.
    if (noteMissing && !atPath.empty())
      notes.push_back(what + ": " + atPath + " is not there; opened " + atRelative +
                      ", found from the workspace's folder");
  } else {
    // A missing file still gets a resolved path, so that the note and filesNamed can name it; the
    // relative form is used only when no path was stored.
    f.resolved = atPath.empty() ? atRelative : atPath;
    f.found = FileFound::Missing;
    if (noteMissing) notes.push_back(what + ": " + f.resolved + " " + notAFileText(f.resolved));
    return;
  }
  // Without a stamp from the time of saving there is nothing to compare, and changed stays false.
  if (!f.stamp.known()) return;
  const FileStamp now = fileStampOf(f.resolved);
  // The file may vanish between the search and this second stat; the known() test keeps that from
  // being reported as a change. A changed file stays resolved and found.
  if (now.known() && now != f.stamp) {
    f.changed = true;
    if (noteMissing)
      notes.push_back(what + ": " + f.resolved +
                      " has changed since the workspace was saved (then " + describeStamp(f.stamp) +
                      ", now " + describeStamp(now) + "); it is read as it is now");
  }
}

}  // namespace

// Belongs before filesNamed, which lists the resolved paths set here. Missing or changed files end
// up as notes and flags on the reference, not as a failure of the call.
void locateFiles(WorkspaceRead& r, const std::string& workspacePath) {
  const fs::path folder = folderOf(workspacePath);
  Workspace& w = r.workspace;
  locate(w.data.file, folder, "the data file", true, r.notes);
  for (int k = 0; k < kWorkspaceSlots; ++k)
    locate(w.catalogs[k].file, folder, "catalog slot " + std::to_string(k + 1), true, r.notes);
  // Line-list and assignment files are written to, not read: one that is not there yet is
  // created by the next write, which is nothing to warn about.
  locate(w.lines.lineListFile, folder, "the line-list file", false, r.notes);
  locate(w.lines.assignmentFile, folder, "the assignment file", false, r.notes);
}

std::vector<InputFile> filesNamed(const Workspace& w, const std::string& workspacePath,
                                  bool readOnly) {
  std::vector<InputFile> out;
  const auto add = [&](const FileRef& f, const std::string& what) {
    const std::string role = what + " named by the workspace " + workspacePath;
    if (!f.resolved.empty()) out.push_back({f.resolved, role});
    // Both forms are listed when their texts differ, as with /old/a.dat found again at /new/a.dat,
    // so a caller that compares paths meets either one.
    if (!f.path.empty() && f.path != f.resolved) out.push_back({f.path, role});
  };
  add(w.data.file, "the data file");
  for (int k = 0; k < kWorkspaceSlots; ++k)
    add(w.catalogs[k].file, "the catalog of slot " + std::to_string(k + 1));
  // The two files left are the ones the program writes to, so a read-only list stops here.
  if (readOnly) return out;
  add(w.lines.lineListFile, "the line-list file");
  add(w.lines.assignmentFile, "the assignment file");
  return out;
}

namespace workspace_names {

std::string isoTime(std::int64_t ns) {
  std::int64_t secs = ns / 1'000'000'000;
  std::int64_t frac = ns % 1'000'000'000;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 ns gives secs 0 and
  // frac -1, corrected to secs -1 and frac 999'999'999, which prints as
  // 1969-12-31T23:59:59.999999999Z.
  if (frac < 0) {
    frac += 1'000'000'000;
    --secs;
  }
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (::gmtime_r(&t, &tm) == nullptr) return "1970-01-01T00:00:00Z";
  char buf[64];
  // A fraction is written with all nine digits, half a second as .500000000, so parseIsoTime gets
  // back the exact count.
  if (frac == 0)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%09lldZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<long long>(frac));
  return buf;
}

namespace {

// Reads exactly n digits at text[pos]; false when they are not all digits.
bool digits(std::string_view text, std::size_t& pos, int n, int& out) {
  // Checked before the loop so that each text[pos] is in range. On a bad character pos and out are
  // left part-way, so the caller must give up, as parseIsoTime does.
  if (pos + static_cast<std::size_t>(n) > text.size()) return false;
  out = 0;
  for (int i = 0; i < n; ++i) {
    const char c = text[pos++];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Advances pos only on a match, and the bounds test makes a call at the end of the text a plain
// mismatch.
bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

// Takes the form isoTime writes, with a fraction of one or more digits: `T` and `Z` are capital,
// and offsets and spaces are refused. ns is set only on success.
bool parseIsoTime(std::string_view text, std::int64_t& ns) {
  std::size_t p = 0;
  int year, mon, day, hour, min, sec;
  if (!digits(text, p, 4, year) || !expect(text, p, '-') || !digits(text, p, 2, mon) ||
      !expect(text, p, '-') || !digits(text, p, 2, day) || !expect(text, p, 'T') ||
      !digits(text, p, 2, hour) || !expect(text, p, ':') || !digits(text, p, 2, min) ||
      !expect(text, p, ':') || !digits(text, p, 2, sec))
    return false;
  // Second 60 is let through as a leap second; timegm carries it into the next minute.
  if (mon < 1 || mon > 12 || day < 1 || day > 31 || hour > 23 || min > 59 || sec > 60) return false;
  std::int64_t frac = 0;
  if (p < text.size() && text[p] == '.') {
    ++p;
    int n = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
      // Digits after the ninth are passed over without rounding: .1234567899 gives 123'456'789.
      if (n < 9) {
        frac = frac * 10 + (text[p] - '0');
        ++n;
      }
      ++p;
    }
    if (n == 0) return false;
    // Brings a short fraction to nanoseconds: .25 leaves frac 25 and n 2, and seven more factors
    // of ten make 250'000'000.
    for (; n < 9; ++n) frac *= 10;
  }
  if (!expect(text, p, 'Z') || p != text.size()) return false;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_sec = sec;
  // timegm takes the fields as UTC, where mktime would apply the local time zone. Its -1 is not
  // treated as an error, being also the last second of 1969.
  const std::time_t t = ::timegm(&tm);
  // Nanoseconds since 1970 in 64 bits reach the years 1677 to 2262, as file times do.
  constexpr std::int64_t kMaxSeconds = 9'223'372'035;
  // Has to precede the multiplication, which could overflow. The limit leaves room for any
  // fraction: 9'223'372'035.999999999 s still fits in 64 bits.
  if (t < -kMaxSeconds || t > kMaxSeconds) return false;
  ns = static_cast<std::int64_t>(t) * 1'000'000'000 + frac;
  return true;
}

std::string colorText(int rgb) {
  char buf[16];
  // The mask keeps 24 bits, so the text has exactly the seven characters parseColor asks for; -1
  // gives #FFFFFF.
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
  return buf;
}

// Takes hex digits of either case, and leaves rgb untouched when it returns false.
bool parseColor(std::string_view text, int& rgb) {
  if (text.size() != 7 || text[0] != '#') return false;
  int v = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    // Each digit shifts the earlier ones up by four bits: #00001F ends as 1 * 16 + 15 = 31.
    v = v * 16 + d;
  }
  rgb = v;
  return true;
}

}  // namespace workspace_names

}  // namespace mw
