// Small controls the panels need beyond Qt's own: a toggle button with an off and an on
// text, a real-valued slide with its value field, and a colour control.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

namespace mw {

// Shows offText while off and onText while on. `toggled` by the user commits.
class ToggleButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QString offText READ offText WRITE setOffText)
  Q_PROPERTY(QString onText READ onText WRITE setOnText)

 public:
  explicit ToggleButton(QWidget* parent = nullptr);
  QString offText() const { return off_; }
  QString onText() const { return on_; }
  void setOffText(const QString& t);
  void setOnText(const QString& t);

 protected:
  // Runs on every change of the checked state, also one made with signals blocked, so the
  // text always matches the state.
  void checkStateSet() override;
  void nextCheckState() override;

 private:
  void updateText();
  QString off_, on_;
};

// A real-valued slide: a slider and a value field kept in step. The slider has 1000 steps
// across the range; the field shows the exact value. `committed` fires on a user change
// (slider released or moved by keys, or the field edited), never on setValue. singleStep is
// the field's arrow step and the slider's arrow-key step; pageStep (in the same units) is
// what a click on the slider's track, Page Up/Down or a wheel notch moves.
class RealSlide : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(double pageStep READ pageStep WRITE setPageStep)
  Q_PROPERTY(double value READ value WRITE setValue)
  Q_PROPERTY(int decimals READ decimals WRITE setDecimals)

 public:
  explicit RealSlide(QWidget* parent = nullptr);
  double minimum() const;
  double maximum() const;
  double singleStep() const;
  double pageStep() const { return pageStep_; }
  double value() const;
  int decimals() const;
  void setMinimum(double v);
  void setMaximum(double v);
  void setRange(double lo, double hi);
  void setSingleStep(double v);
  void setPageStep(double v);
  void setValue(double v);  // forced into the range; raises no signal
  void setDecimals(int d);

 signals:
  void committed();

 private:
  void syncSlider();
  void syncSteps();
  // 0: the slider's own (10 of its 1000 positions).
  double pageStep_ = 0.0;
  // The value a step of the slider (arrow key, track click) gives exactly, in the field's
  // units; NaN while the slider is dragged to a position.
  double stepped_;
  QSlider* slider_;
  QDoubleSpinBox* field_;
};

// The catalog slot ring. A slot's label is a path field of kNameField characters followed by
// the slot's numbers ("/data/so2.cat" padded, then "    5.000e+4  0.500  0.000"). Where the
// box is narrower than a label, the path gives way (its start elided, as the field keeps a
// long path's end) and the numbers stay whole; the open list is wide enough for every label.
// Items may carry an icon: the slot's colour.
class SlotRing : public QComboBox {
  Q_OBJECT

 public:
  explicit SlotRing(QWidget* parent = nullptr);
  static constexpr int kNameField = 59;
  // What the box shows of label in width pixels of fm: the trimmed path and the numbers,
  // the path elided at its start when both do not fit.
  static QString shownText(const QString& label, const QFontMetrics& fm, int width);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showPopup() override;
};

// A colour control: a button filled with the colour; choosing a new colour commits.
class ColorButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(int color READ color WRITE setColor)

 public:
  explicit ColorButton(QWidget* parent = nullptr);
  int color() const { return color_; }
  void setColor(int rgb);  // raises no signal

 signals:
  void committed();

 private:
  int color_ = 0;
};

}  // namespace mw
