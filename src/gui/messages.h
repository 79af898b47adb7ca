// The user-facing messages and file prompts every command shares; all go through the
// workbench's Dialogs, so a test answers them and a run without a user never waits on them.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace mw {

struct Error;
class Workbench;

// A message under title.
void showMessage(Workbench& wb, const QString& title, const QString& text);
// An error's text (it names the file and what is wrong) under title.
void showError(Workbench& wb, const QString& title, const Error& error);
// The save dialog of the commands that append to a file (a new name creates it), starting at
// startPath and listing pattern (typeList: the types offered, may be empty); false when
// cancelled.
bool selectAppendFile(Workbench& wb, const std::string& startPath, const QString& pattern,
                      const QString& typeList, QString& chosen);

// The status line's notice for a data file or catalog of which only the first maxLines lines
// were read.
void showLineLimitNotice(Workbench& wb, const std::string& path, int maxLines);
// The status line's notice of what a read left out or read as 0 (notes: sentences, empty ones
// left out), after the line-limit notice when the limit cut the file; cleared when there is
// nothing to say.
void showReadNotice(Workbench& wb, const std::string& path, const std::vector<std::string>& notes,
                    bool truncated, int maxLines);

// What a command wrote and where, on the status line: "<count> <noun> <written to|appended to>
// NAME" (noun given in the singular and plural, "line"/"lines"), the file named by its name;
// `appended` says whether the file held something before. `more` follows as it stands
// (" (now 3 scans)", ". y written in full ...").
struct WriteReport {
  long count = 0;
  QString one, many;  // "line", "lines"
  bool appended = false;
  QString more;
};
void showWritten(Workbench& wb, const std::string& path, const WriteReport& r);
// A file the command wrote whole (a workspace, a figure): "<what> written to NAME".
void showWrittenWhole(Workbench& wb, const QString& what, const std::string& path);
// The name the status line gives a written file: its name alone ("lines.txt"), or "standard
// output".
QString writtenName(const std::string& path);
// True when path names a file that holds something: what follows is appended to it.
bool holdsSomething(const std::string& path);

}  // namespace mw
