// The colours newly opened catalog slots take: slot 0 the program's red, the others colours
// chosen to be told apart from it, from each other and from the scan's dark red on white.
#pragma once

namespace mw {

// 0xRRGGBB of slot 0..9 (slots beyond wrap round).
int slotColor(int slot);

// The colour a slot's harmonic sticks are drawn in: the slot's colour taken halfway to white,
// a lighter shade of the same hue, so the harmonic set reads as the slot's but apart from its
// plain sticks. White stays white.
int harmonicShade(int color);

}  // namespace mw
