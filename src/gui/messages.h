// The user-facing messages and file prompts every command shares; all go through the
// workbench's Dialogs, so a test answers them and a run without a user never waits on them.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace mw {

struct Error;
struct FileRequest;
class Workbench;

// The kinds of file dialog, each starting in a folder of its own, kept between runs.
enum class FileKind { Data, Catalog, Lines, Export, Workspace, Figure };

// A message under title.
void showMessage(Workbench& wb, const QString& title, const QString& text);
// An error's text (it names the file and what is wrong) under title.
void showError(Workbench& wb, const QString& title, const Error& error);
// The folder of the data file: the one loaded, else the last one opened (empty when none).
QString dataFileFolder(Workbench& wb);
// Where a dialog of the kind starts: `last` (the file the same dialog last chose in this run)
// when given, else the folder the kind last used, in this run or an earlier one; a save dialog
// with neither starts in the data file's folder.
QString dialogStart(Workbench& wb, FileKind kind, const QString& last, bool forSaving);
// The file dialog of req, starting where dialogStart says when req names no start; a file
// chosen makes its folder the kind's (kept for the next run). Answers as Dialogs::selectFile.
int chooseFile(Workbench& wb, FileKind kind, FileRequest req, QString& path);
// The save dialog of the commands that append to a file (a new name creates it), starting at
// `last` or as dialogStart says and listing pattern (typeList: the types offered, may be
// empty); false when cancelled.
bool selectAppendFile(Workbench& wb, FileKind kind, const std::string& last, const QString& pattern,
                      const QString& typeList, QString& chosen);

// Refuses a write aimed at a file the bench has open (the data file, a catalog, and the
// workspace unless this is the workspace's own save) as the CLI refuses an output that is one
// of its inputs: the same device and inode (through symbolic and hard links), or for a file
// not yet there the same path once links are resolved. True when refused, the message shown
// under title naming both files; false when the write may go on.
bool refuseWriteOverOpenFile(Workbench& wb, const QString& title, const std::string& path,
                             bool workspaceSave = false);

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
