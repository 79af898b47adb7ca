// The calculator's face on the main window: its trace on the graph, its arrays shown as the
// main spectrum (the data ring's items 1 .. 6), and the panel's controls of one buffer.
#pragma once

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <array>

#include "core/calc/calculator.h"

class QComboBox;

namespace mw {

class Workbench;

// Data ring items.
inline constexpr int kRingBuffer1 = 1, kRingBuffer2 = 2, kRingStored = 3, kRingResult = 4,
                     kRingFft = 5, kRingIfft = 6;

// The controls of one buffer on the panel.
struct BufferControls {
  QComboBox* source;
  QSpinBox* scanNumber;
  QComboBox* column;
  std::array<QDoubleSpinBox*, 6> poly;  // c0 .. c4, then x0
  QComboBox* unary;
  QDoubleSpinBox* scalar;
  QFormLayout* form;
};

BufferControls bufferControls(Workbench& wb, int buffer);
BufferSource sourceOf(const BufferControls& b);

// The controls the calculator dims and shows as its settings say.
void applyCalculatorDimming(Workbench& wb);
// Replaces the calculator's plot on the main graph by y against x (or nothing when y is
// empty).
void replaceCalculatorPlot(Workbench& wb, const double* x, const double* y, long n);
// The main spectrum becomes a calculator array: the data ring's items 1 .. 6 (buffer 1,
// buffer 2, stored, result, FFT, IFFT). An empty array changes nothing.
void showCalculatorArray(Workbench& wb, int item);

}  // namespace mw
