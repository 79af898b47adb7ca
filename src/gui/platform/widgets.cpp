/*
 * Implements controls that keep two views of one state in step: a checked state and its text, a
 * number field and a slider, a colour and a button's fill, plus a combo box that shortens only
 * what it paints. In RealSlide the field holds the value and the slider follows it. Each side
 * blocks the other's signals while updating it, which prevents loops and keeps committed() to user
 * changes.
 */
#include "gui/platform/widgets.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace mw {

ToggleButton::ToggleButton(QWidget* parent) : QPushButton(parent) { setCheckable(true); }

void ToggleButton::checkStateSet() {
  QPushButton::checkStateSet();
  updateText();
}

// A click comes through here and setChecked() through checkStateSet(), so both refresh the text.
// The base call goes first, as updateText() reads the new state.
void ToggleButton::nextCheckState() {
  QPushButton::nextCheckState();
  updateText();
}

void ToggleButton::setOffText(const QString& t) {
  off_ = t;
  updateText();
}

void ToggleButton::setOnText(const QString& t) {
  on_ = t;
  updateText();
}

void ToggleButton::updateText() { setText(isChecked() ? on_ : off_); }

namespace {
constexpr int kSliderSteps = 1000;
}

RealSlide::RealSlide(QWidget* parent) : QWidget(parent) {
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(0, kSliderSteps);
  slider_->setTracking(false);  // commit on release, not on every pixel
  field_ = new QDoubleSpinBox(this);
  field_->setKeyboardTracking(false);
  field_->setDecimals(3);
  field_->setMinimumWidth(90);
  lay->addWidget(slider_, 1);
  lay->addWidget(field_);
  // A step moves the value by exactly its step, not to the nearest of the slider's positions
  // (a page step of 1.0 over -11 .. 11 is 45.45 positions).
  stepped_ = std::nan("");
  // actionTriggered comes before valueChanged, so the exact target can be left in stepped_ for the
  // handler below. From 0 over -11 .. 11 a page step of 1.0 gives 1.0, where position 545 would
  // give 0.99. Other actions, a drag among them, clear it to NaN.
  connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
    double by = 0;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd:
        by = singleStep();
        break;
      case QAbstractSlider::SliderSingleStepSub:
        by = -singleStep();
        break;
      case QAbstractSlider::SliderPageStepAdd:
        by = pageStep_ > 0 ? pageStep_ : 0;
        break;
      case QAbstractSlider::SliderPageStepSub:
        by = pageStep_ > 0 ? -pageStep_ : 0;
        break;
      default:
        break;
    }
    stepped_ = by != 0 ? std::clamp(value() + by, minimum(), maximum()) : std::nan("");
  });
  // Without a step the position is scaled: 750 over -11 .. 11 gives 5.5. stepped_ is used once and
  // cleared, and the field is blocked so that committed() is raised once, here.
  connect(slider_, &QSlider::valueChanged, this, [this](int pos) {
    const double v =
        std::isnan(stepped_) ? minimum() + (maximum() - minimum()) * pos / kSliderSteps : stepped_;
    stepped_ = std::nan("");
    QSignalBlocker b(field_);
    field_->setValue(v);
    emit committed();
  });
  connect(field_, &QDoubleSpinBox::valueChanged, this, [this] {
    syncSlider();
    emit committed();
  });
}

double RealSlide::minimum() const { return field_->minimum(); }
double RealSlide::maximum() const { return field_->maximum(); }
double RealSlide::singleStep() const { return field_->singleStep(); }
double RealSlide::value() const { return field_->value(); }
int RealSlide::decimals() const { return field_->decimals(); }

// A minimum above the current maximum takes the maximum along, so setRange() does not swap the
// two.
void RealSlide::setMinimum(double v) { setRange(v, std::max(v, maximum())); }
void RealSlide::setMaximum(double v) { setRange(std::min(v, minimum()), v); }

void RealSlide::setRange(double lo, double hi) {
  if (hi < lo) std::swap(lo, hi);
  QSignalBlocker b(field_);
  field_->setRange(lo, hi);
  syncSlider();
  syncSteps();
}

void RealSlide::setSingleStep(double v) {
  field_->setSingleStep(v);
  syncSteps();
}

void RealSlide::setPageStep(double v) {
  pageStep_ = v > 0 ? v : 0.0;
  syncSteps();
}

// The slider's steps in its own 1000 positions, at least one position each.
void RealSlide::syncSteps() {
  const double span = maximum() - minimum();
  auto positions = [span](double v) {
    // Over a span of 22, a step of 1.0 gives 45 positions, while 0.01 rounds to 0 and is raised to
    // 1 so that a key still moves the slider. An empty range has no scale and gives 1.
    return span > 0 ? std::max(1, int(std::lround(v / span * kSliderSteps))) : 1;
  };
  QSignalBlocker b(slider_);
  slider_->setSingleStep(positions(singleStep()));
  if (pageStep_ > 0) slider_->setPageStep(positions(pageStep_));
}

void RealSlide::setValue(double v) {
  QSignalBlocker b(field_);
  field_->setValue(v);
  syncSlider();
}

void RealSlide::setDecimals(int d) {
  QSignalBlocker b(field_);
  field_->setDecimals(d);
}

void RealSlide::syncSlider() {
  const double span = maximum() - minimum();
  const int pos = span > 0 ? int(std::lround((value() - minimum()) / span * kSliderSteps)) : 0;
  QSignalBlocker b(slider_);
  slider_->setValue(pos);
}

SlotRing::SlotRing(QWidget* parent) : QComboBox(parent) {}

QString SlotRing::shownText(const QString& label, const QFontMetrics& fm, int width) {
  // Split by position, not by content, so a path with spaces stays whole.
  const QString name = label.left(kNameField).trimmed();
  const QString numbers = label.mid(kNameField).trimmed();
  if (numbers.isEmpty()) return fm.elidedText(name, Qt::ElideRight, width);
  const QString gap = QStringLiteral("    ");
  const QString whole = name + gap + numbers;
  if (fm.horizontalAdvance(whole) <= width) return whole;
  // The gap and numbers are reserved first: with 8-pixel characters, width 400 and 22 characters
  // of numbers, 400 - 26 * 8 leaves 192 pixels, or 24 characters of path.
  const int room = width - fm.horizontalAdvance(gap + numbers);
  // Too narrow for even a few characters of the path: the numbers alone.
  if (room < fm.horizontalAdvance(QStringLiteral("…/ab")))
    return fm.elidedText(numbers, Qt::ElideRight, width);
  return fm.elidedText(name, Qt::ElideLeft, room) + gap + numbers;
}

void SlotRing::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  painter.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  int width = field.width() - 4;
  if (!opt.currentIcon.isNull()) width -= opt.iconSize.width() + 4;
  // Only the painted copy is shortened; the item's own text stays as it was.
  opt.currentText = shownText(opt.currentText, fontMetrics(), width);
  painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void SlotRing::showPopup() {
  // Measured at each opening, so labels changed since the last one fit too.
  const QFontMetrics fm = view()->fontMetrics();
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
  // Room for the colour icon, the item margins and a scroll bar.
  view()->setMinimumWidth(widest + iconSize().width() + 48);
  QComboBox::showPopup();
}

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {
  setMinimumSize(40, 22);
  connect(this, &QPushButton::clicked, this, [this] {
    // The dialog belongs to the window, not to this button: a dialog that is a child of the
    // button would take on its fill as the background behind every label.
    const QColor c = QColorDialog::getColor(QColor::fromRgb(QRgb(color_)), window(), "Color");
    // An invalid colour means the dialog was cancelled; nothing is set or raised.
    if (!c.isValid()) return;
    setColor(int(c.rgb() & 0xFFFFFF));
    emit committed();
  });
  // color_ is 0 already; the call is needed for the style sheet.
  setColor(0);
}

void ColorButton::setColor(int rgb) {
  // Drops the top byte: 0xFF3366CC becomes 0x3366CC, written as #3366cc below. In a style sheet
  // selector the :: of a namespace is spelled --.
  color_ = rgb & 0xFFFFFF;
  const QColor c = QColor::fromRgb(QRgb(color_));
  // Only the button itself is filled; the selector keeps the fill from reaching children.
  setStyleSheet(
      QString("mw--ColorButton { background-color: %1; border: 1px solid #555; }").arg(c.name()));
}

}  // namespace mw
