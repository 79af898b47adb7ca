/*
 * Shows catalog rows in a read-only table whose model owns the row vector. A refill has two halves
 * that must come as a pair: beginRefill opens a model reset and hands out the vector to rewrite,
 * and endRefill takes the slot colours, notes whether a listed row is shifted and closes the
 * reset. Painting and the public accessors go through the same text() and color(), so a command
 * that asks for a cell gets the string on the screen. The model counts rows and columns from 0,
 * the widget's cell functions from 1.
 */
#include "gui/platform/catalog_table_view.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFontDatabase>
#include <QHeaderView>
#include <algorithm>

namespace mw {

class CatalogTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    // An empty list still reports one row, the blank one. data() therefore tests against
    // rows_.size() and not rowCount(), or it would read past the end for that row.
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(rows_.size()));
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : CatalogTable::kColumns;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const CatalogTableRow& r = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return text(r, index.column());
    // QColor::fromRgb ignores the alpha bits, so a colour kept as 0xRRGGBB with a zero top byte
    // still paints opaque.
    if (role == Qt::ForegroundRole) return QColor::fromRgb(static_cast<QRgb>(color(r)));
    // Quantum numbers are two characters each: a fixed-width font keeps them in columns.
    if (role == Qt::FontRole && index.column() == 2) return quantumFont_;
    if (role == Qt::TextAlignmentRole)
      return index.column() == 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                 : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    // A shifted line is listed where it is matched: its frequency plus its slot's shift.
    if (section == 0 && role == Qt::ToolTipRole)
      return QString(shifted_ ? "Catalog frequency plus its slot's shift (MHz)"
                              : "Catalog frequency (MHz)");
    if (role != Qt::DisplayRole) return {};
    static const char* const names[] = {"Frequency", "Uncertainty", "Quantum Numbers",
                                        "Tag",       "Log Int.",    "Slot"};
    if (section == 0 && shifted_) return QString("Frequency + Shift");
    return section >= 0 && section < CatalogTable::kColumns ? QString(names[section]) : QString();
  }

  static QString text(const CatalogTableRow& r, int column) {
    switch (column) {
      case 0:
        return QString::number(r.shownFrequency(), 'f', 4);
      case 1:
        return QString::number(r.uncertainty, 'f', 4);
      case 2: {
        const std::string_view q = r.quantumText();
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
  // A slot number outside the colour array falls back to 0, which is black.
  int color(const CatalogTableRow& r) const {
    return r.slot >= 0 && r.slot < static_cast<int>(colors_.size())
               ? colors_[static_cast<std::size_t>(r.slot)]
               : 0;
  }

  std::vector<CatalogTableRow>& beginRefill() {
    // The caller gets the model's own vector, so its storage is reused from one refill to the
    // next. Rows may change only between this call and endRefill, because attached views rely on
    // the model staying the same outside a reset.
    beginResetModel();
    return rows_;
  }
  void endRefill(const std::array<int, 10>& colors) {
    colors_ = colors;
    // One shifted row is enough to change the first column's heading and tool tip. The flag is set
    // before the reset ends, since views may ask for the heading again from then on.
    shifted_ = std::any_of(rows_.begin(), rows_.end(),
                           [](const CatalogTableRow& r) { return r.shift != 0.0; });
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, 0);
  }
  const std::vector<CatalogTableRow>& rows() const { return rows_; }
  void setQuantumFont(const QFont& f) { quantumFont_ = f; }

 private:
  QFont quantumFont_;
  std::vector<CatalogTableRow> rows_;
  // Text colour by slot number; all black until the first refill brings real ones.
  std::array<int, 10> colors_{};
  bool shifted_ = false;  // a listed row has a shift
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
  fitColumns();
}

// Column widths from the font: a table may hold many thousand rows, too many to measure.
void CatalogTable::fitColumns() {
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The quantum numbers get the table's point size in the fixed-width font. Both this font and the
  // widths below derive from font(), so the function has to run again whenever that changes.
  fixed.setPointSize(font().pointSize());
  model_->setQuantumFont(fixed);
  const QFontMetrics fm(font()), fq(fixed);
  const int pad = 2 * fm.horizontalAdvance(' ') + 8;
  // The null entry marks the quantum number column, which is measured further down with the
  // metrics of its own font.
  const char* const samples[] = {"99999999.9999", "9999.9999", nullptr,
                                 "-9999999",      "-99.9999",  "99"};
  for (int c = 0; c < kColumns; ++c) {
    // The frequency column has room for its heading when a shift is shown too.
    const int header = fm.horizontalAdvance(
        c == 0 ? QString("Frequency + Shift")
               : model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    const int body = samples[c] ? fm.horizontalAdvance(samples[c])
                                : fq.horizontalAdvance(QString(25, QChar('9')));
    // A column gets the larger of heading and body width. Later refills leave the widths alone, so
    // a longer value does not widen its column.
    horizontalHeader()->resizeSection(c, std::max(header, body) + pad);
  }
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
  // Column 1 of row 1 is model column 0 of rows[0]. The limit is the number of listed lines and
  // not shownRowCount(), so the blank row gives an empty string and is never looked up.
  if (column < 1 || column > kColumns || row < 1 || row > static_cast<int>(rows.size())) return {};
  return CatalogTableModel::text(rows[static_cast<std::size_t>(row - 1)], column - 1);
}

int CatalogTable::rowColor(int row) const {
  const auto& rows = model_->rows();
  if (row < 1 || row > static_cast<int>(rows.size())) return -1;
  return model_->color(rows[static_cast<std::size_t>(row - 1)]);
}

void CatalogTable::setFontPointSize(int points) {
  QFont f = font();
  f.setPointSize(points);
  setFont(f);
  // Row heights are fixed and do not follow the font by themselves, so the height is worked out
  // again from the new font, with the same 4 pixels added as in the constructor.
  verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
  fitColumns();
}

}  // namespace mw
