#include "core/catalog/slot_colors.h"

namespace mw {

int slotColor(int slot) {
  // Red, then blue, green, orange, purple, teal, magenta, olive, brown and grey: ten hues
  // that stay apart on white and for the common red-green colour blindness (they differ in
  // lightness as well as hue).
  static constexpr int kPalette[10] = {0xFF0000, 0x1F5FD0, 0x1A9A3A, 0xF08C00, 0x8E44AD,
                                       0x00A0A0, 0xD0208C, 0x808000, 0x8B4513, 0x606060};
  const int k = ((slot % 10) + 10) % 10;
  return kPalette[k];
}

}  // namespace mw
