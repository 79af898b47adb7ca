// Reading and setting controls by kind, the way every command does it. Setting a control
// from the program never raises its callback: every programmatic set goes through here and
// blocks the control's signals.
#pragma once

#include <QString>
#include <QWidget>

namespace mw {

// The control's value: numbers as they are; rings the value of the selected item; toggles
// 1/0; colours their 0xRRGGBB.
double ctrlValue(const QWidget* w);
int ctrlInt(const QWidget* w);
// Sets the value (forced into the control's range) without raising a callback. Rings select
// the item carrying that value.
void setCtrlValue(QWidget* w, double v);
// Numeric range and arrow step.
void setCtrlRange(QWidget* w, double lo, double hi);
void setCtrlStep(QWidget* w, double step);
double ctrlStep(const QWidget* w);
void setDimmed(QWidget* w, bool dimmed);

// Rings: items carry a label and an integer value.
int ringCount(const QWidget* w);
int ringIndex(const QWidget* w);
void setRingIndex(QWidget* w, int index);
QString ringLabel(const QWidget* w, int index);
void setRingLabel(QWidget* w, int index, const QString& label);
int ringValueAt(const QWidget* w, int index);
void appendRingItem(QWidget* w, const QString& label, int value);
void removeRingItem(QWidget* w, int index);
// Moves the "values" list of a ring loaded from the resource onto its items.
void adoptRingValues(QWidget* w);

}  // namespace mw
