// The undo history's steps as the Workbench owns them: each step's name for the Edit menu, the
// bench before and after it, and the appends it made to files. How steps are recorded and
// moved through is undo_history.h.
#pragma once

#include <QListWidget>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/text/append_undo.h"
#include "core/text/output_file.h"

namespace mw {

class Workbench;
struct BenchState;
class EditScope;

void goToStep(Workbench& wb, int position);
void nameStep(Workbench& wb, const QString& name);
void recordAppend(Workbench& wb, const Written& written);
void followBenchOutsideCommands(Workbench& wb);
void startHistory(Workbench& wb);

struct UndoStep {
  QString name;
  std::shared_ptr<const BenchState> before, after;
  std::vector<AppendedBytes> appends;  // files the step appended to
  std::vector<char> appendsTakenBack;  // per append: its bytes were cut off by the last undo
};

class UndoHistory {
 public:
  static constexpr int kDefaultLimit = 200;

  const std::deque<UndoStep>& steps() const { return steps_; }
  // Steps done: steps()[0 .. position()-1]; the rest can be redone.
  int position() const { return position_; }
  bool canUndo() const { return position_ > 0; }
  bool canRedo() const { return position_ < static_cast<int>(steps_.size()); }
  QString undoName() const;
  QString redoName() const;
  int limit() const { return limit_; }
  void setLimit(int steps);
  // The list of Edit > "History…" while it is open; showHistoryInMenu keeps it in step.
  QPointer<QListWidget> shownList;

 private:
  friend class EditScope;
  friend void goToStep(Workbench& wb, int position);
  friend void nameStep(Workbench& wb, const QString& name);
  friend void followBenchOutsideCommands(Workbench& wb);
  friend void startHistory(Workbench& wb);
  friend void recordAppend(Workbench& wb, const Written& written);
  std::deque<UndoStep> steps_;
  int position_ = 0;
  int limit_ = kDefaultLimit;
  // The bench as the last step or scope left it (null until the first scope).
  std::shared_ptr<const BenchState> current_;
  std::shared_ptr<const BenchState> before_;  // the bench when the outermost scope opened
  int depth_ = 0;                             // open scopes
  bool moved_ = false;  // the running command moved through the history: no step of its own
  QString name_;        // the running command's name for its step
  QString fallback_;    // the outermost scope's
  std::vector<AppendedBytes> appends_;  // appended by the running command
};

}  // namespace mw
