/*
 * Shows catalog lines through a table model that owns the rows and the slot colours. A refill is a
 * pair of calls: beginRefill opens a model reset and hands out the row vector to rewrite,
 * endRefill takes the colours and closes the reset, on which the view reads everything anew. The
 * widget's own queries count rows and columns from 1, the model from 0; both use the same text and
 * color functions, so a query gives what is drawn.
 */
#include "gui/platform/catalog_table_view.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>

namespace mw {

class CatalogTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    // With no rows this still reports 1, which gives the blank line; data() returns nothing for
    // it, as row 0 is not below size 0.
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(rows_.size()));
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : CatalogTable::kColumns;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const CatalogTableRow& r = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return text(r, index.column());
    // fromRgb ignores the alpha bits, so a plain 0xRRGGBB value comes out opaque.
    if (role == Qt::ForegroundRole) return QColor::fromRgb(static_cast<QRgb>(color(r)));
    if (role == Qt::TextAlignmentRole)
      return index.column() == 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                 : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Vertical) return section + 1;
    // The order must match the cases in text(), and the number of names must match kColumns, which
    // bounds the index below.
    static const char* const names[] = {"Frequency", "Uncertainty", "Quantum Numbers",
                                        "Tag",       "Log Int.",    "Slot"};
    return section >= 0 && section < CatalogTable::kColumns ? QString(names[section]) : QString();
  }

  static QString text(const CatalogTableRow& r, int column) {
    switch (column) {
      case 0:
        return QString::number(r.frequency, 'f', 4);
      case 1:
        return QString::number(r.uncertainty, 'f', 4);
      case 2: {
        const std::string_view q = r.quantumText();
        // Converted by length, so the text needs no terminating zero.
        return QString::fromLatin1(q.data(), static_cast<qsizetype>(q.size()));
      }
      case 3:
        return QString::number(r.tag);
      case 4:
        return QString::number(r.logIntensity, 'f', 4);
      case 5:
        return QString::number(r.slot);
      default:
        return {};
    }
  }
  // A slot outside the ten colours gives 0, black.
  int color(const CatalogTableRow& r) const {
    return r.slot >= 0 && r.slot < static_cast<int>(colors_.size())
               ? colors_[static_cast<std::size_t>(r.slot)]
               : 0;
  }

  std::vector<CatalogTableRow>& beginRefill() {
    beginResetModel();
    return rows_;
  }
  void endRefill(const std::array<int, 10>& colors) {
    // Stored before the reset ends, because views may ask for the new rows' colours as soon as
    // they are told.
    colors_ = colors;
    endResetModel();
  }
  const std::vector<CatalogTableRow>& rows() const { return rows_; }

 private:
  std::vector<CatalogTableRow> rows_;
  std::array<int, 10> colors_{};
};

CatalogTable::CatalogTable(QWidget* parent)
    : QTableView(parent), model_(new CatalogTableModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row height for all rows: a table of many thousand lines stays cheap to lay out.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  setWordWrap(false);
}

CatalogTable::~CatalogTable() = default;

std::vector<CatalogTableRow>& CatalogTable::beginRefill() { return model_->beginRefill(); }
void CatalogTable::endRefill(const std::array<int, 10>& slotColors) {
  model_->endRefill(slotColors);
}
const std::vector<CatalogTableRow>& CatalogTable::rows() const { return model_->rows(); }
int CatalogTable::shownRowCount() const { return model_->rowCount(); }

QString CatalogTable::cellText(int column, int row) const {
  const auto& rows = model_->rows();
  if (column < 1 || column > kColumns || row < 1 || row > static_cast<int>(rows.size())) return {};
  return CatalogTableModel::text(rows[static_cast<std::size_t>(row - 1)], column - 1);
}

int CatalogTable::rowColor(int row) const {
  const auto& rows = model_->rows();
  // With nothing listed, row 1 is already past size 0, so the blank row gives -1 although it is
  // shown.
  if (row < 1 || row > static_cast<int>(rows.size())) return -1;
  return model_->color(rows[static_cast<std::size_t>(row - 1)]);
}

void CatalogTable::setFontPointSize(int points) {
  QFont f = font();
  f.setPointSize(points);
  setFont(f);
  // The rows have a fixed height that does not follow the font, so it is worked out again as in
  // the constructor.
  verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
}

}  // namespace mw
