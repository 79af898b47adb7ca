/*
 * Presents an assignment table through a Qt model that only borrows the table and turns edits into
 * requests. A cell edit runs from the model's setData through requestField to ask, which stores
 * one Pending and emits committed(); sorting, Delete and Copy reach ask directly. Changed content
 * comes back through setTable or refresh, which both call the model's show and then test whether
 * the sort arrow still holds. Column positions depend on how many quantum columns the table has,
 * so they are resolved with assignmentColumnAt and not by fixed numbers.
 */
#include "gui/platform/assignment_table_view.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <algorithm>
#include <charconv>
#include <string>

namespace mw {

namespace {

// A number as the user typed it: blanks around it allowed, a decimal comma read as a point (a
// user's locale may put one there); the whole text must be the number.
bool parseTyped(const QString& text, double& out) {
  // std::from_chars accepts neither blanks nor a leading plus and knows only the decimal point,
  // hence the preparation here. Typed as " +1,5 ", the text becomes "+1.5" and gives 1.5. Typed as
  // "1,234.5", it becomes "1.234.5", parsing stops at the second point, and the text is refused
  // because its end was not reached.
  std::string s = text.trimmed().toStdString();
  for (char& c : s)
    if (c == ',') c = '.';
  if (s.empty()) return false;
  const char* b = s.data();
  if (*b == '+') ++b;
  const auto r = std::from_chars(b, s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The shortest text that reads back to v: what an edit starts from.
QString exactText(double v) {
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
  // the error code needs no test.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
}

}  // namespace

// Holds the table pointer together with the shape and blend numbers taken at the last show().
// rowCount() reads the live rows while columnCount() uses the stored q_, so a table that has
// changed has to be shown again to bring the two back into step.
class AssignmentTableModel : public QAbstractTableModel {
 public:
  AssignmentTableModel(AssignmentTableView* view) : QAbstractTableModel(view), view_(view) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->rows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : assignmentColumnCount(q_);
  }
  int quantumColumns() const { return q_; }
  const AssignmentTable* table() const { return table_; }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // These cases have to agree with setData, which accepts edits for the same three value columns
    // and check marks for Write.
    switch (assignmentColumnAt(index.column(), q_).column) {
      case AssignmentColumn::Observed:
      case AssignmentColumn::Uncertainty:
      case AssignmentColumn::Weight:
        return f | Qt::ItemIsEditable;
      case AssignmentColumn::Write:
        return f | Qt::ItemIsUserCheckable;
      default:
        return f;
    }
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!table_ || !index.isValid() || index.row() >= rowCount()) return {};
    const auto i = static_cast<std::size_t>(index.row());
    const AssignmentRow& r = table_->rows[i];
    const AssignmentColumnAt at = assignmentColumnAt(index.column(), q_);
    switch (role) {
      case Qt::DisplayRole:
        // Without display text the write column shows just its check box, which comes from
        // CheckStateRole below.
        if (at.column == AssignmentColumn::Write) return {};
        // The blends as of the last show(): a table changed since shows none until then.
        return QString::fromStdString(
            assignmentCellText(r, index.column(), q_, i < blends_.size() ? blends_[i] : 0));
      // Editing starts from the full value and not from the formatted cell text, so no digits are
      // lost when an editor is opened and closed unchanged. Because the value is a string, Qt's
      // default delegate opens a plain line edit, which lets input such as "1,5" get as far as
      // parseTyped.
      case Qt::EditRole:
        switch (at.column) {
          case AssignmentColumn::Observed:
            return exactText(r.observed);
          case AssignmentColumn::Uncertainty:
            return exactText(r.uncertainty);
          case AssignmentColumn::Weight:
            return exactText(r.weight);
          default:
            return {};
        }
      case Qt::CheckStateRole:
        if (at.column == AssignmentColumn::Write) return r.write ? Qt::Checked : Qt::Unchecked;
        return {};
      case Qt::ForegroundRole:
        // A row that is not written is shown greyed.
        if (!r.write) return QColor(Qt::gray);
        return {};
      case Qt::TextAlignmentRole:
        return at.column == AssignmentColumn::Origin ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                     : QVariant(Qt::AlignRight | Qt::AlignVCenter);
      default:
        return {};
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!table_ || !index.isValid() || index.row() >= rowCount()) return false;
    const auto row = static_cast<std::size_t>(index.row());
    const AssignmentColumn c = assignmentColumnAt(index.column(), q_).column;
    if (role == Qt::CheckStateRole && c == AssignmentColumn::Write) {
      // A request carries its value as one double whatever the field, so the check state travels
      // as 1.0 or 0.0. The box shows the new state only once the row itself has changed, since
      // data() reads r.write.
      view_->requestField(row, AssignmentField::Write, value.toInt() == Qt::Checked ? 1.0 : 0.0,
                          true);
      return true;
    }
    if (role != Qt::EditRole) return false;
    AssignmentField field;
    if (c == AssignmentColumn::Observed)
      field = AssignmentField::Observed;
    else if (c == AssignmentColumn::Uncertainty)
      field = AssignmentField::Uncertainty;
    else if (c == AssignmentColumn::Weight)
      field = AssignmentField::Weight;
    else
      return false;
    double v = 0.0;
    const bool ok = parseTyped(value.toString(), v);
    // The request goes out even when the text is no number, with ok false to mark it. The value
    // must then be ignored: "abc" leaves 0 in v, but "12x" leaves 12. Returning true means that a
    // request was made, not that the table has changed.
    view_->requestField(row, field, v, ok);
    return true;
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    const AssignmentColumnAt at = assignmentColumnAt(section, q_);
    switch (role) {
      case Qt::DisplayRole:
        return QString::fromStdString(assignmentColumnName(section, q_));
      case Qt::InitialSortOrderRole:
        return static_cast<int>(Qt::AscendingOrder);
      case Qt::ToolTipRole:
        switch (at.column) {
          case AssignmentColumn::Upper:
            return QString("Upper-state quantum number %1").arg(at.quantumIndex + 1);
          case AssignmentColumn::Lower:
            return QString("Lower-state quantum number %1").arg(at.quantumIndex + 1);
          case AssignmentColumn::Observed:
            return QString("The measured frequency written to .lin files (editable)");
          case AssignmentColumn::Calculated:
            return QString(
                "The catalog line where it is shown: its frequency plus the slot's "
                "shift");
          case AssignmentColumn::ObsMinusCalc:
            return QString("Observed less catalog frequency");
          case AssignmentColumn::Uncertainty:
            return QString("The uncertainty written to .lin files (editable)");
          case AssignmentColumn::Weight:
            return QString("Blend weight written after the uncertainty (editable)");
          case AssignmentColumn::Blend:
            return QString(
                "Rows of one number share one observed frequency: they are written "
                "as one blend, line after line");
          case AssignmentColumn::Write:
            return QString(
                "Checked rows are written by \"Append to .lin…\" and \"Save .lin "
                "As…\"");
          default:
            return {};
        }
      default:
        return {};
    }
  }

  // Shows the table again: cells changed in place keep the view (selection, scroll, an editor
  // closing); rows or columns added or taken away reset it.
  void show(const AssignmentTable* table) {
    // The table may be changed in place behind the same pointer, so comparing pointers is not
    // enough and rowCount() already gives the new number. shownRows_ remembers the old one: with 5
    // rows shown and 6 now present, the shape differs and the model is reset.
    const int rows = table ? static_cast<int>(table->rows.size()) : 0;
    const int q = table ? table->quantumColumns() : 0;
    const bool sameShape = table == table_ && rows == shownRows_ && q == q_;
    if (!sameShape) beginResetModel();
    table_ = table;
    q_ = q;
    shownRows_ = rows;
    // Worked out once per show for the whole table, so that painting a cell only has to look its
    // number up.
    blends_ = table ? blendGroups(*table) : std::vector<int>{};
    if (!sameShape) {
      endResetModel();
    } else if (rows > 0) {
      emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
  }

 private:
  AssignmentTableView* view_;
  const AssignmentTable* table_ = nullptr;
  // Quantum columns of the table last shown; it changes only inside show(), within a reset,
  // because column indices are resolved against it.
  int q_ = 0;
  int shownRows_ = 0;
  std::vector<int> blends_;
};

// The model is a child of the view, so Qt deletes it along with the view.
AssignmentTableView::AssignmentTableView(QWidget* parent)
    : QTableView(parent), model_(new AssignmentTableModel(this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  QHeaderView* h = horizontalHeader();
  h->setSectionsClickable(true);
  h->setSortIndicatorShown(true);
  // Section -1 means no arrow: nothing has been sorted yet.
  h->setSortIndicator(-1, Qt::AscendingOrder);
  h->setStretchLastSection(false);
  // Qt's own sorting is not switched on, so a header click only moves the arrow, and this handler
  // turns that into a Sort request. The request names the kind of column and its quantum index,
  // because a bare section number means something else once the number of quantum columns changes.
  // Section -1 is the arrow being removed and asks for nothing.
  connect(h, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
    if (section < 0) return;
    Pending p;
    p.kind = Request::Sort;
    p.column = assignmentColumnAt(section, model_->quantumColumns());
    p.ascending = order == Qt::AscendingOrder;
    ask(p);
  });
  // Widths are set on a reset only, so a refresh that keeps the table's shape also keeps the
  // widths a user has dragged.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    // Widths from the font: a table may hold many thousand rows, too many to measure.
    const QFontMetrics fm(font());
    const int pad = 2 * fm.horizontalAdvance(' ') + 10;
    for (int c = 0; c < model_->columnCount(); ++c) {
      const AssignmentColumn k = assignmentColumnAt(c, model_->quantumColumns()).column;
      const char* sample = k == AssignmentColumn::Upper || k == AssignmentColumn::Lower ? "-99"
                           : k == AssignmentColumn::Weight ? "9.9999e-99"
                           : k == AssignmentColumn::Origin ? "peak finder"
                           : k == AssignmentColumn::Slot || k == AssignmentColumn::Blend ||
                                   k == AssignmentColumn::Write
                               ? "99"
                           : k == AssignmentColumn::Tag ? "-999999"
                                                        : "999999.9999";
      const int header =
          fm.horizontalAdvance(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
      // The wider of heading and sample decides; a cell text longer than its sample does not widen
      // the column.
      horizontalHeader()->resizeSection(c, std::max(header, fm.horizontalAdvance(sample)) + pad);
    }
  });
  model_->show(nullptr);
}

AssignmentTableView::~AssignmentTableView() = default;

void AssignmentTableView::setTable(const AssignmentTable* table) {
  // The model must have the new table first, since followSortIndicator reads the rows and the
  // column layout from it.
  model_->show(table);
  followSortIndicator();
}
void AssignmentTableView::refresh() {
  // The same table again, so a change that kept its shape only repaints.
  const QModelIndex current = currentIndex();
  model_->show(model_->table());
  // A reset clears the current index, so it is put back by position if that row still exists.
  // After a sort this is the same row number, which may now hold another assignment.
  if (current.isValid() && current.row() < model_->rowCount()) setCurrentIndex(current);
  followSortIndicator();
}

void AssignmentTableView::followSortIndicator() {
  // The header's arrow says the rows are in its column's order: once they are not (an undo
  // of the sort, an edit, rows added), it goes.
  QHeaderView* h = horizontalHeader();
  const int section = h->sortIndicatorSection();
  if (section < 0 || section >= model_->columnCount()) return;
  const AssignmentTable* t = model_->table();
  const AssignmentColumnAt c = assignmentColumnAt(section, model_->quantumColumns());
  // sortEdit gives the edit that would put the rows in the arrow's order. An empty one means they
  // already are in that order, so the arrow may stay.
  if (t &&
      sortEdit(*t, c.column, c.quantumIndex, h->sortIndicatorOrder() == Qt::AscendingOrder).empty())
    return;
  // Taking the arrow away is no wish of the user, so the header stays silent while it happens.
  const QSignalBlocker quiet(h);
  h->setSortIndicator(-1, Qt::AscendingOrder);
}

AssignmentTableView::Pending AssignmentTableView::takeRequest() {
  // Hands a request out once: a second call returns kind None until ask() has stored another.
  Pending p = pending_;
  pending_ = Pending{};
  return p;
}

std::vector<std::size_t> AssignmentTableView::selectedRowIndices() const {
  std::vector<std::size_t> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows())
    rows.push_back(static_cast<std::size_t>(i.row()));
  // The selection model lists rows in the order of its ranges, not of the table, so they are
  // sorted to keep the ascending order callers are promised.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int AssignmentTableView::columnOf(AssignmentColumn column, int quantumIndex) const {
  for (int c = 0; c < model_->columnCount(); ++c) {
    const AssignmentColumnAt at = assignmentColumnAt(c, model_->quantumColumns());
    // The quantum index counts only for Upper and Lower, where several columns share one kind, and
    // it starts at 0: Upper with index 1 is the column whose tool tip says quantum number 2. For
    // other kinds it is ignored.
    if (at.column == column &&
        (column != AssignmentColumn::Upper && column != AssignmentColumn::Lower ||
         at.quantumIndex == quantumIndex))
      return c;
  }
  return -1;
}

void AssignmentTableView::requestField(std::size_t row, AssignmentField field, double value,
                                       bool valid) {
  Pending p;
  p.kind = Request::SetField;
  p.row = row;
  p.field = field;
  p.value = value;
  p.valid = valid;
  ask(p);
}

void AssignmentTableView::keyPressEvent(QKeyEvent* e) {
  // While a cell editor is open, Copy and Delete are left to normal handling, as they concern the
  // text being typed. Otherwise both are caught here, before the base class, which would answer
  // Copy with the current cell alone and not the selected rows.
  if (state() != QAbstractItemView::EditingState) {
    if (e->matches(QKeySequence::Copy)) {
      ask({Request::CopySelected});
      return;
    }
    if (e->key() == Qt::Key_Delete) {
      ask({Request::DeleteSelected});
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

void AssignmentTableView::ask(Pending p) {
  // Only one request is held, and a newer one replaces it. It has to be stored before the signal,
  // because a directly connected receiver reads it while emit is still running.
  pending_ = p;
  emit committed();
}

}  // namespace mw
