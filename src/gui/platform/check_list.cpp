/*
 * Implements a list of checkable labels that is cheap to refill and to scroll. CheckListModel owns
 * the items and CheckList forwards to it, while ColumnCodeDelegate paints the labels and
 * CheckListHeader an optional heading row in the list's top margin. Items change through a refill
 * (beginRefill, append for each item, endRefill) or through their check marks, and each such
 * change raises a revision counter. A label may hold a column code, ESC 'p' digits and 'l' or 'r';
 * the delegate places the text by it, and the header reads it from the first item to place its
 * second heading.
 */
#include "gui/platform/check_list.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace mw {

struct CheckListItem {
  std::string label;
  // Carried for the caller: the list hands it back through value() but neither paints it nor uses
  // it.
  double value = 0.0;
  bool checked = false;
};

class CheckListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : count_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= count_) return {};
    const CheckListItem& it = items_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
      // The line feed is dropped for display only. The stored label keeps it, so label() returns
      // the row just as it was appended.
      std::string_view t = it.label;
      // Assignment rows carry their own line feed: it ends the file's line, not the item.
      while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
      return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    }
    if (role == Qt::CheckStateRole) return it.checked ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  }
  // Only the view calls this: a user's click on a check mark.
  bool setData(const QModelIndex& index, const QVariant& v, int role) override {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= count_) return false;
    items_[static_cast<std::size_t>(index.row())].checked =
        static_cast<Qt::CheckState>(v.toInt()) == Qt::Checked;
    ++revision_;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Emitted here and not in setChecked(), so that a mark set by the program is not reported
    // through committed() as if the user had clicked it.
    emit userChanged();
    return true;
  }

  void beginRefill() {
    beginResetModel();
    // Only the count goes back to 0. When a list of 100 items is refilled with 30, items_ still
    // has 100 entries, so an index must be checked against count_ and never against items_.size().
    count_ = 0;
    ++revision_;
  }
  void endRefill() {
    ++revision_;
    endResetModel();
  }
  void append(std::string_view label, double value, bool checked) {
    // Storage grows only once the entries left from earlier refills are used up. No row insertion
    // is announced to the views, so this may be called only between beginRefill and endRefill.
    if (static_cast<std::size_t>(count_) == items_.size()) items_.emplace_back();
    CheckListItem& it = items_[static_cast<std::size_t>(count_++)];
    it.label.assign(label);  // keeps the string's capacity
    it.value = value;
    it.checked = checked;
    ++revision_;
  }
  int count() const { return count_; }
  std::uint64_t revision() const { return revision_; }
  // Null outside the list, which is what gives CheckList's accessors their default results. The
  // pointer must not be kept across an append, which may move the vector's storage.
  const CheckListItem* item(int i) const {
    return i >= 0 && i < count_ ? &items_[static_cast<std::size_t>(i)] : nullptr;
  }
  // The result tells whether the item exists, not whether its mark was different: setting the same
  // state again also returns true and raises the revision.
  bool setChecked(int i, bool on) {
    if (i < 0 || i >= count_) return false;
    items_[static_cast<std::size_t>(i)].checked = on;
    ++revision_;
    const QModelIndex ix = index(i);
    emit dataChanged(ix, ix, {Qt::CheckStateRole});
    return true;
  }

 signals:
  void userChanged();

 private:
  std::vector<CheckListItem> items_;  // the first count_ are the list; the rest keep storage
  int count_ = 0;
  // Only ever rises, even on clear(), so two equal readings mean that nothing has changed between
  // them.
  std::uint64_t revision_ = 0;
};

namespace {

// Draws a label with a column code: the text before the code at the left, the text after it
// left-aligned from, or right-aligned up to, the code's pixel.
class ColumnCodeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    const qsizetype esc = text.indexOf(QChar(0x1B));
    if (esc < 0) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    // ESC 'p' digits 'l'|'r'
    qsizetype i = esc + 1;
    // For a label with ESC "p120r" the scan ends with pixels 120, align 'r' and i just past the
    // code, where the second text begins. If no 'p' follows, only the ESC is dropped and the rest
    // is drawn left-aligned from pixel 0.
    int pixels = 0;
    QChar align = 'l';
    if (i < text.size() && text[i] == 'p') {
      ++i;
      while (i < text.size() && text[i].isDigit()) pixels = pixels * 10 + text[i++].digitValue();
      if (i < text.size() && (text[i] == 'l' || text[i] == 'r')) align = text[i++];
    }
    const QString before = text.left(esc), after = text.mid(i);
    // With the text emptied, the style draws the background, the selection and the check mark
    // only; the two parts of the label are then painted on top.
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : nullptr;
    if (!style) return;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    // The code's pixels count from the left edge of this text rectangle, beyond the check mark,
    // and not from the edge of the item. The header takes the matching origin from textLeft().
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    p->save();
    p->setFont(opt.font);
    p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                   : QPalette::Text));
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, before);
    if (align == 'r')
      p->drawText(QRect(r.left(), r.top(), pixels, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                  after);
    else
      p->drawText(QRect(r.left() + pixels, r.top(), std::max(0, r.width() - pixels), r.height()),
                  Qt::AlignLeft | Qt::AlignVCenter, after);
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    return {std::max(s.width(), 260), s.height()};
  }
};

}  // namespace

// The heading row above the items, drawn like a table's header section.
class CheckListHeader : public QWidget {
 public:
  // The parent is the list itself and not its viewport, so the heading stays in place while the
  // items scroll.
  explicit CheckListHeader(CheckList* list) : QWidget(list), list_(list) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionHeader opt;
    opt.initFrom(this);
    opt.rect = rect();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
    // The headings are separated by a tab: the first stands over the text before the column code,
    // the second over the text after it. Further parts are not drawn.
    const QStringList parts = list_->headers().split('\t');
    const int left = list_->textLeft();
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font());
    const QRect r = rect();
    if (!parts.isEmpty())
      p.drawText(QRect(left, 0, r.width() - left, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 parts[0]);
    if (parts.size() > 1) {
      const CheckList::ColumnCode code = list_->firstColumnCode();
      if (code.align == 'r')
        p.drawText(QRect(left, 0, code.pixels, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                   parts[1]);
      else
        p.drawText(
            QRect(left + code.pixels, 0, std::max(0, r.width() - left - code.pixels), r.height()),
            Qt::AlignLeft | Qt::AlignVCenter, parts[1]);
    }
  }

 private:
  CheckList* list_;
};

CheckList::CheckList(QWidget* parent) : QListView(parent), model_(new CheckListModel(this)) {
  setModel(model_);
  setItemDelegate(new ColumnCodeDelegate(this));
  setUniformItemSizes(true);  // one height for all: fast with tens of thousands of items
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(model_, &CheckListModel::userChanged, this, &CheckList::committed);
  // Activating an item, for instance with Enter, also emits committed(), although no check mark
  // has changed.
  connect(this, &QListView::activated, this, [this] { emit committed(); });
  // The second heading follows the column code of the list's items.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    if (header_) header_->update();
  });
}

void CheckList::setHeaders(const QString& headers) {
  headers_ = headers;
  // An empty text removes the heading row and gives its strip back to the items. The pointer must
  // become null, because placeHeader and the reset handler test it before use.
  if (headers_.isEmpty()) {
    delete header_;
    header_ = nullptr;
    setViewportMargins(0, 0, 0, 0);
    return;
  }
  if (!header_) header_ = new CheckListHeader(this);
  placeHeader();
  header_->show();
  header_->update();
}

void CheckList::placeHeader() {
  if (!header_) return;
  const int h = fontMetrics().height() + 8;
  // The margin has to be set first, as it moves the viewport down and leaves the strip the heading
  // goes into. With the viewport's top at 1 and h at 24, the top moves to 25 and the heading is
  // placed at 1.
  setViewportMargins(0, h, 0, 0);
  const QRect v = viewport()->geometry();
  header_->setGeometry(v.left(), v.top() - h, v.width(), h);
}

void CheckList::resizeEvent(QResizeEvent* e) {
  QListView::resizeEvent(e);
  // Runs after the base class, when the viewport has its new width. The margin set again here is
  // the same as before, so it does not set off another resize.
  placeHeader();
}

CheckList::ColumnCode CheckList::firstColumnCode() const {
  // Only the first item is looked at, so the second heading fits when all items use the same code.
  // An empty list, a label without ESC or one without the 'p' gives the default code.
  ColumnCode code;
  const CheckListItem* it = model_->item(0);
  if (!it) return code;
  const std::string& s = it->label;
  const std::size_t esc = s.find('\033');
  if (esc == std::string::npos || esc + 1 >= s.size() || s[esc + 1] != 'p') return code;
  std::size_t i = esc + 2;
  int pixels = 0;
  // The limit stops the loop once six digits are read without leading zeros: 99999 may still grow
  // to 999999, but no further, so an int cannot overflow.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && pixels < 100000)
    pixels = pixels * 10 + (s[i++] - '0');
  code.pixels = pixels;
  code.align = i < s.size() && s[i] == 'r' ? 'r' : 'l';
  return code;
}

int CheckList::textLeft() const {
  // Asks the style where the text of an item with a check mark would begin. The option is filled
  // in by hand and not from an item, so the answer is also there for an empty list.
  QStyleOptionViewItem opt;
  opt.initFrom(this);
  opt.rect = QRect(0, 0, viewport()->width(), fontMetrics().height() + 4);
  opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  opt.text = "0";
  opt.font = font();
  return style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this).left();
}

CheckList::~CheckList() = default;

int CheckList::count() const { return model_->count(); }
std::uint64_t CheckList::revision() const { return model_->revision(); }
void CheckList::beginRefill() { model_->beginRefill(); }
void CheckList::append(std::string_view label, double value, bool checked) {
  model_->append(label, value, checked);
}
void CheckList::endRefill() { model_->endRefill(); }
void CheckList::clear() {
  // A refill without items: the list becomes empty and the model is reset, but the storage stays
  // for the next refill.
  model_->beginRefill();
  model_->endRefill();
}

std::string_view CheckList::label(int i) const {
  const CheckListItem* it = model_->item(i);
  // The view points into the item's own string, so a caller has to copy the text to keep it beyond
  // the next refill.
  return it ? std::string_view(it->label) : std::string_view();
}
double CheckList::value(int i) const {
  const CheckListItem* it = model_->item(i);
  return it ? it->value : 0.0;
}
bool CheckList::isChecked(int i) const {
  const CheckListItem* it = model_->item(i);
  return it && it->checked;
}
bool CheckList::setChecked(int i, bool checked) { return model_->setChecked(i, checked); }
bool CheckList::toggleChecked(int i) {
  const CheckListItem* it = model_->item(i);
  return it && model_->setChecked(i, !it->checked);
}

void CheckList::setFontPointSize(int points) {
  QFont f = font();
  f.setPointSize(points);
  setFont(f);
  // The heading's height and the margin above the items come from the font, so both are set again.
  placeHeader();
}

}  // namespace mw

#include "check_list.moc"
