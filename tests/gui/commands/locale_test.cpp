// The program shows numbers as its files hold them, whatever the user's locale: a German
// default locale (decimal commas) does not reach the spin boxes, the number fields or text
// formatted through QLocale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLocale>

#include "gui/gui_support.h"

namespace mw {
namespace {

// The program's spin box of that name.
QDoubleSpinBox* spinBox(const char* name) {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* s = qobject_cast<QDoubleSpinBox*>(w); s && s->objectName() == name) return s;
  return nullptr;
}

TEST(Locale, NumbersUseTheDecimalPointUnderAGermanLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_EQ(QLocale().decimalPoint(), QString(","));
  test::Bench b;
  EXPECT_EQ(QLocale().decimalPoint(), QString("."));
  QDoubleSpinBox* t = spinBox("Temperature");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "300.00");
  EXPECT_EQ(t->locale().decimalPoint(), QString("."));
  ASSERT_NE(spinBox("LINEWIDTH"), nullptr);
  EXPECT_EQ(spinBox("LINEWIDTH")->text(), "0.5000");
  // Typed with a point, read as the number it is.
  t->setValue(t->valueFromText("123.25"));
  EXPECT_EQ(t->value(), 123.25);
}

}  // namespace
}  // namespace mw
