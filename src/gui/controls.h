// Setting controls from the program never raises their callbacks: every programmatic set goes
// through these typed overloads, which block the control's signals. Reading is the widget's
// own typed getter (value(), isChecked(), color()), except for rings, whose items carry an
// integer value beside their label.
#pragma once

#include <QString>

class QWidget;
class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QProgressBar;
class QSlider;
class QSpinBox;

namespace mw {

class ColorButton;
class RealSlide;

// Sets the value (forced into the control's range) without raising a callback.
void setCtrlValue(QDoubleSpinBox* w, double v);
void setCtrlValue(QSpinBox* w, int v);
void setCtrlValue(QSlider* w, int v);
void setCtrlValue(QProgressBar* w, int v);
void setCtrlValue(RealSlide* w, double v);
void setCtrlValue(ColorButton* w, int rgb);
void setCtrlValue(QAbstractButton* w, bool checked);  // toggles
void setCtrlValue(QComboBox* w, int value);           // rings: selects the item carrying value

// By kind, for driving controls by name (scripts, tests): numbers as they are (integers cut
// toward zero), rings by item value, toggles 1/0, colours 0xRRGGBB.
double anyCtrlValue(const QWidget* w);
void setAnyCtrlValue(QWidget* w, double v);

// Numeric range and arrow step.
void setCtrlRange(QWidget* w, double lo, double hi);
// The decimals a number field needs to show values across lo .. hi to four significant digits
// of the range's width: at least `least`, at most 15 (a range that is empty or not finite
// gives `least`). A threshold over a scan of values below 0.001 needs more than three.
int decimalsForRange(double lo, double hi, int least);
void setCtrlStep(QWidget* w, double step);
double ctrlStep(const QWidget* w);
void setDimmed(QWidget* w, bool dimmed);

// Rings: items carry a label and an integer value.
int ringValue(const QComboBox* w);  // of the selected item; 0 when none is selected
int ringCount(const QWidget* w);
int ringIndex(const QWidget* w);
void setRingIndex(QWidget* w, int index);
QString ringLabel(const QWidget* w, int index);
void setRingLabel(QWidget* w, int index, const QString& label);
int ringValueAt(const QWidget* w, int index);
void appendRingItem(QWidget* w, const QString& label, int value);
void removeRingItem(QWidget* w, int index);
// Moves the "values" list of a ring loaded from the resource onto its items.
// A ring item's swatch: a small square of colour 0xRRGGBB shown before its label (a
// negative colour takes it away). ringSwatch is the item's swatch colour, -1 for none.
void setRingSwatch(QWidget* w, int index, int color);
int ringSwatch(const QWidget* w, int index);
void adoptRingValues(QWidget* w);

// A RealSlide's value and range as plain values, worked out as the slide works them out: the
// bounds and every value set are rounded to the slide's decimals, and the value stays inside
// the bounds. The redraw keeps the threshold slide so, setting the widget beside it, and
// never reads it back in the middle of a redraw.
struct SlideValue {
  double value = 0.0, lo = 0.0, hi = 0.0;
  int decimals = 2;
  // The slide as it stands now (read before a redraw).
  static SlideValue of(const RealSlide* slide);
  // As setCtrlRange and setCtrlValue leave the slide.
  void setRange(double low, double high);
  void setValue(double v);
};

}  // namespace mw
