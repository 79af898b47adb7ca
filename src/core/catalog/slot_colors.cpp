#include "core/catalog/slot_colors.h"

#include <initializer_list>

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

int harmonicShade(int color) {
  // Each channel halfway to 255: the differences between the channels halve together, so the
  // hue stays and only lightness and saturation change.
  int out = 0;
  for (int shift : {16, 8, 0}) {
    const int c = (color >> shift) & 0xFF;
    out |= (c + (255 - c + 1) / 2) << shift;
  }
  return out;
}

}  // namespace mw
