#include "gui/store.h"

namespace mw {

bool FileSlots::open(int slot, const std::string& path, const char* mode) {
  if (slot < 0 || slot >= kCount) return false;
  if (slots_[slot]) close(slot);
  slots_[slot] = std::fopen(path.c_str(), mode);
  return slots_[slot] != nullptr;
}

bool FileSlots::close(int slot) {
  if (slot < 0 || slot >= kCount || !slots_[slot]) return true;
  // Even a failed fclose releases the stream, so the slot must not keep it: a second
  // close of the same stream would be undefined.
  const bool ok = std::fclose(slots_[slot]) == 0;
  slots_[slot] = nullptr;
  return ok;
}

int FileSlots::closeAll() {
  int closed = 0;
  for (int i = 0; i < kCount; ++i)
    if (slots_[i]) {
      close(i);
      ++closed;
    }
  return closed;
}

}  // namespace mw
