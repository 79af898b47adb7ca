#include "gui/undo_history.h"

#include <QAction>
#include <QFileInfo>
#include <QSignalBlocker>
#include <map>

#include "gui/bench_state.h"
#include "gui/messages.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

QString fileNameOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).fileName();
}

// A step that appended to files: after an undo each append is taken back while its bytes are
// still there; a file changed since is left alone and the reason said.
void takeBackAppends(Workbench& wb, UndoStep& s) {
  s.appendsTakenBack.assign(s.appends.size(), 0);
  QStringList refused;
  for (std::size_t i = s.appends.size(); i-- > 0;) {
    const Result<void> r = takeBackAppend(s.appends[i]);
    if (r)
      s.appendsTakenBack[i] = 1;
    else
      refused << QString::fromStdString(r.error().text());
  }
  if (!refused.isEmpty()) showMessage(wb, "Undo " + s.name, refused.join('\n'));
}

void appendAgainAll(Workbench& wb, UndoStep& s) {
  QStringList refused;
  for (std::size_t i = 0; i < s.appends.size(); ++i) {
    if (i >= s.appendsTakenBack.size() || !s.appendsTakenBack[i]) continue;
    const Result<void> r = appendAgain(s.appends[i]);
    if (r)
      s.appendsTakenBack[i] = 0;
    else
      refused << QString::fromStdString(r.error().text());
  }
  if (!refused.isEmpty()) showMessage(wb, "Redo " + s.name, refused.join('\n'));
}

}  // namespace

// Puts the state after `to` steps on the bench, from the state after `from` steps.
void goToStep(Workbench& wb, int to) {
  UndoHistory& h = wb.history();
  std::deque<UndoStep>& steps = h.steps_;
  const int from = h.position();
  if (to == from || to < 0 || to > static_cast<int>(steps.size())) return;
  const std::shared_ptr<const BenchState> now = captureBenchState(wb, nullptr);
  const std::shared_ptr<const BenchState> targetState =
      to == 0 ? steps.front().before : steps[to - 1].after;
  const BenchState& target = *targetState;
  // The view goes back with a step only when the step itself moved it (an opened scan).
  bool viewMoved = false;
  for (int k = std::min(from, to); k < std::max(from, to); ++k)
    viewMoved = viewMoved || !sameView(*steps[k].before, *steps[k].after);
  restoreBenchState(wb, *now, target, viewMoved);
  if (to < from)
    for (int k = from - 1; k >= to; --k) takeBackAppends(wb, steps[k]);
  else
    for (int k = from; k < to; ++k) appendAgainAll(wb, steps[k]);
  h.position_ = to;
  // Inside the Undo command's own scope: it records no step of its own, and takes the bench as
  // it is when the scope ends (after the command's redraw), sharing what it can with the
  // target. Outside any scope the bench is taken now.
  h.moved_ = true;
  h.current_ = h.depth_ > 0 ? targetState : captureBenchState(wb, &target);
  showHistoryInMenu(wb);
  const QString name = to < from ? steps[to].name : steps[to - 1].name;
  wb.statusLine().showNotice((to < from ? "Undone: " : "Redone: ") + name);
}

QString UndoHistory::undoName() const {
  return canUndo() ? steps_[static_cast<std::size_t>(position_ - 1)].name : QString();
}

QString UndoHistory::redoName() const {
  return canRedo() ? steps_[static_cast<std::size_t>(position_)].name : QString();
}

void UndoHistory::setLimit(int steps) {
  limit_ = std::max(1, steps);
  while (static_cast<int>(steps_.size()) > limit_) {
    steps_.pop_front();
    position_ = std::max(0, position_ - 1);
  }
}

EditScope::EditScope(Workbench& wb, const QString& fallbackName) : wb_(wb) {
  UndoHistory& h = wb.history();
  if (h.depth_++ > 0) return;
  outer_ = true;
  h.name_.clear();
  h.fallback_ = fallbackName;
  h.appends_.clear();
  h.moved_ = false;
  // The bench as the last command (or a change outside any command) left it: a control the
  // user changed holds its new value already when its command starts.
  h.before_ = h.current_ ? h.current_ : captureBenchState(wb, nullptr);
}

EditScope::~EditScope() {
  UndoHistory& h = wb_.history();
  --h.depth_;
  if (!outer_) return;
  std::shared_ptr<const BenchState> before = std::move(h.before_);
  if (h.moved_) {  // an undo, redo or history jump: nothing of its own to record
    h.moved_ = false;
    h.current_ = captureBenchState(wb_, h.current_.get());
    return;
  }
  std::shared_ptr<const BenchState> after = captureBenchState(wb_, before.get());
  h.current_ = after;
  if (h.appends_.empty()) {
    if (sameDocument(*before, *after)) return;
    // The peak finder followed a new view: the lists changed with the view, which is no step.
    if (!sameView(*before, *after) && sameBesidesFoundPeaks(*before, *after)) return;
  }
  UndoStep s;
  s.name = h.name_;
  if (s.name.isEmpty()) s.name = h.fallback_;
  if (s.name.isEmpty()) s.name = describeChange(*before, *after);
  if (s.name.isEmpty()) s.name = "Change";
  s.before = std::move(before);
  s.after = std::move(after);
  s.appends = std::move(h.appends_);
  h.appends_.clear();
  h.steps_.erase(h.steps_.begin() + h.position_, h.steps_.end());
  h.steps_.push_back(std::move(s));
  h.position_ = static_cast<int>(h.steps_.size());
  h.setLimit(h.limit_);
  showHistoryInMenu(wb_);
}

void nameStep(Workbench& wb, const QString& name) { wb.history().name_ = name; }

void followBenchOutsideCommands(Workbench& wb) {
  UndoHistory& h = wb.history();
  if (h.depth_ > 0 || !h.current_) return;  // in a command, or the bench is still being built
  h.current_ = captureBenchState(wb, h.current_.get());
}

void startHistory(Workbench& wb) { wb.history().current_ = captureBenchState(wb, nullptr); }

void recordAppend(Workbench& wb, const Written& written) {
  Result<AppendedBytes> a = appendedBy(written);
  if (!a) return;  // a stream, or a file already changed again: nothing to take back
  const std::string& path = written.path;
  UndoHistory& h = wb.history();
  if (h.name_.isEmpty()) h.name_ = "Append to " + fileNameOf(path);
  if (h.depth_ > 0) {
    h.appends_.push_back(std::move(*a));
    return;
  }
  // Outside any command: a step of the append alone.
  EditScope scope(wb, {});
  h.name_ = "Append to " + fileNameOf(path);
  h.appends_.push_back(std::move(*a));
}

bool undoStep(Workbench& wb) {
  UndoHistory& h = wb.history();
  if (!h.canUndo()) return false;
  goToStep(wb, h.position() - 1);
  return true;
}

bool redoStep(Workbench& wb) {
  UndoHistory& h = wb.history();
  if (!h.canRedo()) return false;
  goToStep(wb, h.position() + 1);
  return true;
}

QStringList historyNames(const UndoHistory& h) {
  QStringList names{"Start"};
  for (const UndoStep& s : h.steps()) names << s.name;
  return names;
}

void showHistoryInMenu(Workbench& wb) {
  UndoHistory& h = wb.history();
  if (QListWidget* list = h.shownList) {
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(historyNames(h));
    list->setCurrentRow(h.position());
  }
  if (QAction* u = wb.menuItem("EUNDO")) {
    u->setText(h.canUndo() ? "Undo " + h.undoName() : QString("Undo"));
    u->setEnabled(h.canUndo());
  }
  if (QAction* r = wb.menuItem("EREDO")) {
    r->setText(h.canRedo() ? "Redo " + h.redoName() : QString("Redo"));
    r->setEnabled(h.canRedo());
  }
}

QString commandStepName(const QString& key) {
  static const std::map<QString, QString> names = {
      {"RestoreDefaults", "Restore Defaults"},
      {"convert2picks", "Peaklist to Picks"},
      {"Plot_picks", "Check Marks"},
      {"Change_LABEL", "Label Switch"},
      {"Mark_Lines", "Mark Lines"},
      {"Mark_Harmonic_Lines", "Mark Harmonic Lines"},
      {"Toggle_Checks", "Checks"},
      {"Toggle_Checks2", "Checks"},
      {"Make_Table_Assignments", "Assignments"},
      {"Make_Harmonic_Assignments", "Harmonic Assignments"},
      {"erase_graphs", "Erase"},
      {"FITBASE", "Fit Baseline"},
      {"FITLINES", "Fit Lines"},
      {"ZeroParms", "Zero Parameters"},
      {"FitLinesToList", "Fitted Lines to List"},
      {"Math", "Calculator"},
      {"STORE_MATH", "Store Result"},
      {"FFTGO", "FFT"},
      {"IFFTGO", "FFT Filter"},
      {"SM", "Line Limit"},
  };
  auto it = names.find(key);
  return it == names.end() ? QString() : it->second;
}

}  // namespace mw
