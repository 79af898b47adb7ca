// A list box with check marks: each item has a text label and a real value (a frequency, or
// an index). A label may hold a column code, ESC 'p' <pixels> 'l' or 'r', that places the
// text after it at that pixel, left or right aligned (how the measured-line lists line up
// their amplitudes). The items live in the widget's own model, in storage reused from one
// refill to the next, so refilling a list on every zoom allocates nothing once it has grown.
#pragma once

#include <QListView>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

class CheckListModel;
class CheckListHeader;

class CheckList : public QListView {
  Q_OBJECT
  // Column headings shown above the items, separated by a tab: the first over the text before
  // the column code, the second placed as the first item's column code places its text
  // (right-aligned at 185 pixels when the list is empty). Empty: no heading row.
  Q_PROPERTY(QString headers READ headers WRITE setHeaders)

 public:
  explicit CheckList(QWidget* parent = nullptr);
  ~CheckList() override;

  int count() const;
  // Goes up with every change of the items or their check marks (by the program or the
  // user): an unchanged number means an unchanged list.
  std::uint64_t revision() const;
  // A whole refill: beginRefill() empties the list, append() adds items, endRefill() shows
  // them. Views see one reset, not one change per item.
  void beginRefill();
  void append(std::string_view label, double value, bool checked = false);
  void endRefill();
  void clear();

  // The item's label and value; an empty label and 0 for an index that does not exist.
  std::string_view label(int i) const;
  double value(int i) const;
  // Check marks. A query or change on an item that does not exist fails (false) and changes
  // nothing: callers walk index ranges that may be longer than the list.
  bool exists(int i) const { return i >= 0 && i < count(); }
  bool isChecked(int i) const;
  bool setChecked(int i, bool checked);
  bool toggleChecked(int i);

  void setFontPointSize(int points);

  QString headers() const { return headers_; }
  void setHeaders(const QString& headers);
  // The pixel and alignment ('l' or 'r') of the first item's column code, where the header's
  // second heading goes.
  struct ColumnCode {
    int pixels = 185;
    char align = 'r';
  };
  ColumnCode firstColumnCode() const;
  // Where an item's text begins, from the list's left edge (past the check box).
  int textLeft() const;

 signals:
  // The user changed a check mark or activated an item (double click, Enter).
  void committed();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void placeHeader();
  CheckListModel* model_;
  QString headers_;
  CheckListHeader* header_ = nullptr;
};

}  // namespace mw
