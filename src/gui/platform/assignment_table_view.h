// The assignment table as the "Assignments" dock shows it: one row per assignment, one headed
// column per quantum number of each state, then observed and catalog MHz, obs - calc,
// uncertainty, weight, blend, slot, tag, origin and the write check box.
//
// The view never changes the table it shows. What the user asks of it (a cell edited, the
// write box clicked, a header clicked to sort, Delete or Ctrl+C pressed) is kept as the view's
// request and announced by committed(); the command bound to the view reads request(), makes
// the edit on the document and shows the table again (refresh()).
#pragma once

#include <QTableView>
#include <vector>

#include "core/lines/assignment_table.h"

namespace mw {

class AssignmentTableModel;

class AssignmentTableView : public QTableView {
  Q_OBJECT

 public:
  enum class Request { None, SetField, Sort, DeleteSelected, CopySelected };
  struct Pending {
    Request kind = Request::None;
    std::size_t row = 0;  // SetField
    AssignmentField field = AssignmentField::Observed;
    double value = 0.0;
    bool valid = true;          // SetField: false when the typed text is not a number
    AssignmentColumnAt column;  // Sort
    bool ascending = true;
  };

  explicit AssignmentTableView(QWidget* parent = nullptr);
  ~AssignmentTableView() override;

  // The table shown (it must outlive the view, or be replaced first); refresh() after every
  // change of it.
  void setTable(const AssignmentTable* table);
  void refresh();

  // The last request; taken (reset to None) by the command that acts on it.
  Pending takeRequest();
  const Pending& request() const { return pending_; }

  // The rows selected, ascending.
  std::vector<std::size_t> selectedRowIndices() const;
  // Column c of the model for the table's kind of column (the first one for quantum numbers
  // not shown); -1 when there is none.
  int columnOf(AssignmentColumn column, int quantumIndex = 0) const;

  // What a request of the user sets; public so that the model can make them.
  void requestField(std::size_t row, AssignmentField field, double value, bool valid);

 signals:
  void committed();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ask(Pending p);
  void followSortIndicator();
  AssignmentTableModel* model_;
  Pending pending_;
};

}  // namespace mw
