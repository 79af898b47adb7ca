/*
 * Reads and sets Qt controls from program code without raising their callbacks. The typed
 * setCtrlValue overloads hold a QSignalBlocker for the length of the set, and setAnyCtrlValue
 * picks one of them by casting the widget to its kind. Rings are combo boxes whose items carry an
 * integer under Qt::UserRole, so ring functions work either by that value or by item index.
 * SlideValue repeats a slide's rounding and clamping on plain numbers, without touching the
 * widget.
 */
#include "gui/controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "gui/platform/widgets.h"

namespace mw {

void setCtrlValue(QDoubleSpinBox* w, double v) {
  const QSignalBlocker block(w);
  w->setValue(v);
}
void setCtrlValue(QSpinBox* w, int v) {
  const QSignalBlocker block(w);
  w->setValue(v);
}
void setCtrlValue(QSlider* w, int v) {
  const QSignalBlocker block(w);
  w->setValue(v);
}
void setCtrlValue(QProgressBar* w, int v) {
  const QSignalBlocker block(w);
  w->setValue(v);
}
void setCtrlValue(RealSlide* w, double v) {
  const QSignalBlocker block(w);
  w->setValue(v);
}
void setCtrlValue(ColorButton* w, int rgb) {
  const QSignalBlocker block(w);
  w->setColor(rgb);
}
void setCtrlValue(QAbstractButton* w, bool checked) {
  const QSignalBlocker block(w);
  w->setChecked(checked);
}
// findData gives the first item carrying the value, so with duplicates the earlier one is
// selected. If no item carries it, the ring keeps its selection.
void setCtrlValue(QComboBox* w, int value) {
  const int idx = w->findData(value);
  if (idx < 0) return;
  const QSignalBlocker block(w);
  w->setCurrentIndex(idx);
}

int ringValue(const QComboBox* w) { return w->currentIndex() < 0 ? 0 : w->currentData().toInt(); }

// The first cast that fits decides, so a ColorButton answers with its colour before the general
// button test is reached. A null widget or one of another kind gives 0.
double anyCtrlValue(const QWidget* w) {
  if (auto* s = qobject_cast<const QDoubleSpinBox*>(w)) return s->value();
  if (auto* s = qobject_cast<const QSpinBox*>(w)) return s->value();
  if (auto* s = qobject_cast<const RealSlide*>(w)) return s->value();
  if (auto* s = qobject_cast<const QSlider*>(w)) return s->value();
  if (auto* p = qobject_cast<const QProgressBar*>(w)) return p->value();
  if (auto* c = qobject_cast<const ColorButton*>(w)) return c->color();
  if (auto* c = qobject_cast<const QComboBox*>(w)) return ringValue(c);
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->isChecked() ? 1 : 0;
  return 0;
}

void setAnyCtrlValue(QWidget* w, double v) {
  // Integer controls drop the fraction rather than round: 3.9 becomes 3 and -3.9 becomes -3.
  const auto cut = [](double x) { return static_cast<int>(std::trunc(x)); };
  if (auto* s = qobject_cast<QDoubleSpinBox*>(w)) return setCtrlValue(s, v);
  if (auto* s = qobject_cast<QSpinBox*>(w)) return setCtrlValue(s, cut(v));
  if (auto* s = qobject_cast<RealSlide*>(w)) return setCtrlValue(s, v);
  if (auto* s = qobject_cast<QSlider*>(w)) return setCtrlValue(s, cut(v));
  if (auto* c = qobject_cast<ColorButton*>(w)) return setCtrlValue(c, static_cast<int>(v));
  if (auto* c = qobject_cast<QComboBox*>(w)) return setCtrlValue(c, static_cast<int>(v));
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return setCtrlValue(b, v != 0);
}

void setCtrlRange(QWidget* w, double lo, double hi) {
  if (hi < lo) std::swap(lo, hi);
  // Narrowing a range can force the control's value to change, which would otherwise emit
  // valueChanged.
  QSignalBlocker block(w);
  if (auto* s = qobject_cast<QDoubleSpinBox*>(w)) return s->setRange(lo, hi);
  if (auto* s = qobject_cast<QSpinBox*>(w)) return s->setRange(int(lo), int(hi));
  if (auto* s = qobject_cast<RealSlide*>(w)) return s->setRange(lo, hi);
  if (auto* s = qobject_cast<QSlider*>(w)) return s->setRange(int(lo), int(hi));
}

int decimalsForRange(double lo, double hi, int least) {
  const double width = std::fabs(hi - lo);
  if (!std::isfinite(width) || !(width > 0)) return least;
  // One more than three decimals for each power of ten the width lies below 1. A width of 0.02 has
  // floor(log10) = -2, so 3 + 2 = 5 decimals; a width of 250 gives 3 - 2 = 1, which is then raised
  // to `least` if that is larger.
  const double digits = 3.0 - std::floor(std::log10(width));
  return static_cast<int>(std::clamp(digits, static_cast<double>(least), 15.0));
}

void setCtrlStep(QWidget* w, double step) {
  QSignalBlocker block(w);
  if (auto* s = qobject_cast<QDoubleSpinBox*>(w)) return s->setSingleStep(step);
  // An integer control cannot step by a fraction: 0.4 would cut to 0 and the arrows would do
  // nothing, so the step is at least 1.
  if (auto* s = qobject_cast<QSpinBox*>(w)) return s->setSingleStep(std::max(1, int(step)));
  if (auto* s = qobject_cast<RealSlide*>(w)) return s->setSingleStep(step);
  if (auto* s = qobject_cast<QSlider*>(w)) return s->setSingleStep(std::max(1, int(step)));
}

double ctrlStep(const QWidget* w) {
  if (auto* s = qobject_cast<const QDoubleSpinBox*>(w)) return s->singleStep();
  if (auto* s = qobject_cast<const QSpinBox*>(w)) return s->singleStep();
  if (auto* s = qobject_cast<const RealSlide*>(w)) return s->singleStep();
  if (auto* s = qobject_cast<const QSlider*>(w)) return s->singleStep();
  return 0;
}

void setDimmed(QWidget* w, bool dimmed) {
  if (w) w->setEnabled(!dimmed);
}

int ringCount(const QWidget* w) {
  auto* c = qobject_cast<const QComboBox*>(w);
  return c ? c->count() : 0;
}
int ringIndex(const QWidget* w) {
  auto* c = qobject_cast<const QComboBox*>(w);
  return c ? c->currentIndex() : -1;
}
void setRingIndex(QWidget* w, int index) {
  auto* c = qobject_cast<QComboBox*>(w);
  // A bad index is dropped here because QComboBox would answer it by clearing the selection.
  if (!c || index < 0 || index >= c->count()) return;
  QSignalBlocker block(c);
  c->setCurrentIndex(index);
}
QString ringLabel(const QWidget* w, int index) {
  auto* c = qobject_cast<const QComboBox*>(w);
  return c ? c->itemText(index) : QString();
}
void setRingLabel(QWidget* w, int index, const QString& label) {
  auto* c = qobject_cast<QComboBox*>(w);
  if (!c) return;
  QSignalBlocker block(c);
  c->setItemText(index, label);
}
int ringValueAt(const QWidget* w, int index) {
  auto* c = qobject_cast<const QComboBox*>(w);
  return c ? c->itemData(index).toInt() : 0;
}
void appendRingItem(QWidget* w, const QString& label, int value) {
  auto* c = qobject_cast<QComboBox*>(w);
  if (!c) return;
  // The first item added to an empty combo box becomes the current one, which would signal a
  // change of selection.
  QSignalBlocker block(c);
  c->addItem(label, value);
}
void removeRingItem(QWidget* w, int index) {
  auto* c = qobject_cast<QComboBox*>(w);
  if (!c) return;
  QSignalBlocker block(c);
  c->removeItem(index);
}

namespace {
// The item's ring value sits in Qt::UserRole, the default role of addItem and itemData; the swatch
// takes the next role so that neither overwrites the other.
constexpr int kSwatchRole = Qt::UserRole + 1;
}

void setRingSwatch(QWidget* w, int index, int color) {
  auto* c = qobject_cast<QComboBox*>(w);
  // Setting the colour an item already has ends here, which spares painting the icon again.
  if (!c || index < 0 || index >= c->count() || ringSwatch(c, index) == color) return;
  QSignalBlocker block(c);
  if (color < 0) {
    c->setItemData(index, QVariant(), kSwatchRole);
    c->setItemIcon(index, QIcon());
    return;
  }
  const int side = c->iconSize().height();
  QPixmap square(side, side);
  square.fill(Qt::transparent);
  QPainter p(&square);
  p.setPen(QColor(0x55, 0x55, 0x55));
  p.setBrush(QColor::fromRgb(QRgb(color & 0xFFFFFF)));
  // The outline adds a pixel to the width and height given: with side 16 the rectangle covers
  // pixels 1 to 14, leaving a clear margin of one pixel all round.
  p.drawRect(1, 1, side - 3, side - 3);
  p.end();
  c->setItemData(index, color, kSwatchRole);
  c->setItemIcon(index, QIcon(square));
}

int ringSwatch(const QWidget* w, int index) {
  auto* c = qobject_cast<const QComboBox*>(w);
  if (!c || index < 0 || index >= c->count()) return -1;
  const QVariant v = c->itemData(index, kSwatchRole);
  return v.isValid() ? v.toInt() : -1;
}

void adoptRingValues(QWidget* w) {
  auto* c = qobject_cast<QComboBox*>(w);
  if (!c) return;
  // Items beyond the end of the list take their own index as value: "5, 10" on a ring of three
  // items gives 5, 10 and 2. Empty parts are skipped, so they do not hold a place.
  const QStringList values = c->property("values").toString().split(',', Qt::SkipEmptyParts);
  QSignalBlocker block(c);
  for (int i = 0; i < c->count(); ++i)
    c->setItemData(i, i < values.size() ? values[i].trimmed().toInt() : i);
}

namespace {

// What the slide's number field keeps of v: v with its decimals.
double roundedAsShown(double v, int decimals) {
  return QString::number(v, 'f', decimals).toDouble();
}

}  // namespace

SlideValue SlideValue::of(const RealSlide* slide) {
  return {slide->value(), slide->minimum(), slide->maximum(), slide->decimals()};
}

void SlideValue::setRange(double low, double high) {
  if (high < low) std::swap(low, high);
  // The bounds are rounded first and the value is clamped to the rounded ones. With 2 decimals, a
  // range of 0.126 to 0.704 becomes 0.13 to 0.70, and a value of 0.9 comes down to 0.70.
  lo = roundedAsShown(low, decimals);
  hi = std::max(lo, roundedAsShown(high, decimals));
  value = std::clamp(value, lo, hi);
}

// Rounding comes before clamping, so the result cannot end up outside the bounds.
void SlideValue::setValue(double v) { value = std::clamp(roundedAsShown(v, decimals), lo, hi); }

}  // namespace mw
