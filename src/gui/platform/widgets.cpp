/*
 * Keeps what three controls show in step with what they hold. In RealSlide the field owns the
 * value and the slider mirrors it as a position. Each side blocks the other's signals while
 * writing to it; otherwise a typed value could come back rounded to a slider step and committed
 * could fire twice. Its setters block signals too, so committed reports user changes only.
 */
#include "gui/platform/widgets.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <cmath>

namespace mw {

ToggleButton::ToggleButton(QWidget* parent) : QPushButton(parent) { setCheckable(true); }

void ToggleButton::checkStateSet() {
  QPushButton::checkStateSet();
  updateText();
}

void ToggleButton::nextCheckState() {
  // Flips the state first, since updateText() reads it.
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
  // Half-typed numbers raise no valueChanged, so they are not committed.
  field_->setKeyboardTracking(false);
  field_->setDecimals(3);
  field_->setMinimumWidth(90);
  lay->addWidget(slider_, 1);
  lay->addWidget(field_);
  connect(slider_, &QSlider::valueChanged, this, [this](int pos) {
    // On a range of -2 to 2, position 750 gives -2 + 4 * 750 / 1000 = 1.
    const double v = minimum() + (maximum() - minimum()) * pos / kSliderSteps;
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

// Pushes the maximum along when needed: on 0 to 10, setMinimum(20) gives 20 to 20.
void RealSlide::setMinimum(double v) { setRange(v, std::max(v, maximum())); }
void RealSlide::setMaximum(double v) { setRange(std::min(v, minimum()), v); }

void RealSlide::setRange(double lo, double hi) {
  if (hi < lo) std::swap(lo, hi);
  QSignalBlocker b(field_);
  field_->setRange(lo, hi);
  // The field may have clamped its value with its signal blocked, so the slider is moved here.
  syncSlider();
}

void RealSlide::setSingleStep(double v) {
  field_->setSingleStep(v);
  const double span = maximum() - minimum();
  QSignalBlocker b(slider_);
  // A step of 0.5 on 0 to 10 is 50 slider steps. The range is read now, so set it first.
  slider_->setSingleStep(span > 0 ? std::max(1, int(std::lround(v / span * kSliderSteps))) : 1);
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

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {
  setMinimumSize(40, 22);
  connect(this, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(QColor::fromRgb(QRgb(color_)), this, "Color");
    if (!c.isValid()) return;
    setColor(int(c.rgb() & 0xFFFFFF));
    emit committed();
  });
  // color_ is 0 already; the call paints the button.
  setColor(0);
}

void ColorButton::setColor(int rgb) {
  // Bits above 0xRRGGBB are dropped, so color() can differ from what was passed.
  color_ = rgb & 0xFFFFFF;
  const QColor c = QColor::fromRgb(QRgb(color_));
  setStyleSheet(QString("background-color: %1; border: 1px solid #555;").arg(c.name()));
}

}  // namespace mw
