// The catalog table of a line-list panel: six columns (frequency, uncertainty, quantum
// numbers, tag, log intensity, slot), one row per listed catalog line, each row in its slot's
// colour; one empty row when nothing is listed. The rows live in the widget's model, refilled
// in place (see fillCatalogTable), so the matching commands read exactly what is shown.
#pragma once

#include <QTableView>
#include <array>
#include <vector>

#include "core/lines/catalog_table.h"

namespace mw {

class CatalogTableModel;

class CatalogTable : public QTableView {
  Q_OBJECT

 public:
  static constexpr int kColumns = 6;
  explicit CatalogTable(QWidget* parent = nullptr);
  ~CatalogTable() override;

  // A refill: the rows to rewrite (views are told once, at endRefill) and the slots' colours
  // (0xRRGGBB) the rows are drawn in.
  std::vector<CatalogTableRow>& beginRefill();
  void endRefill(const std::array<int, 10>& slotColors);

  // The listed catalog lines, sorted by frequency (no entry for the empty row).
  const std::vector<CatalogTableRow>& rows() const;
  // Rows as shown: the listed lines, or 1 (the empty row) when there are none.
  int shownRowCount() const;
  // A cell's text as shown; column 1..6, row 1..shownRowCount(); empty outside.
  QString cellText(int column, int row) const;
  // The text colour of a row (0xRRGGBB); -1 for the empty row or outside.
  int rowColor(int row) const;

  void setFontPointSize(int points);

 private:
  CatalogTableModel* model_;
};

}  // namespace mw
