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

}  // namespace mw
