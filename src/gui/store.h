// The workbench's shared store: the loaded scan, the display state, the describing texts and
// the file slots. One Workbench owns one Store; nothing else is global, so a test that
// builds a fresh Workbench gets a fresh world. Subsystems keep their own state beside it
// (catalog store, peak store, calculator buffers) under the same owner.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "core/spectrum/growable_array.h"

namespace mw {

// Eight file slots: 0 the data readers, 1 the catalog reader, 4 every writer.
class FileSlots {
 public:
  static constexpr int kCount = 8;
  FileSlots() = default;
  FileSlots(const FileSlots&) = delete;
  FileSlots& operator=(const FileSlots&) = delete;
  ~FileSlots() { closeAll(); }

  // Opens path with the stdio mode into slot; false (slot left empty) when it cannot.
  bool open(int slot, const std::string& path, const char* mode);
  std::FILE* get(int slot) const { return slots_[slot]; }
  bool empty(int slot) const { return slots_[slot] == nullptr; }
  // Closes the slot's stream; a successful close empties the slot. Returns false if the
  // close failed (the slot then stays as it is).
  bool close(int slot);
  // Closes every slot that is not empty; returns how many were closed.
  int closeAll();

 private:
  std::array<std::FILE*, kCount> slots_{};
};

// Plot handles on the main graph (0 = no plot), in their fixed order.
struct PlotHandles {
  static constexpr int kScan = 0, kSim = 1, kMath = 2, kSpare = 3, kFit = 4, kFit2 = 5, kCat = 6,
                       kHCat = 16, kCount = 26;
  std::array<int, kCount> h{};

  int& scanplot() { return h[kScan]; }
  int& simplot() { return h[kSim]; }
  int& mathplot() { return h[kMath]; }
  int& fitplot() { return h[kFit]; }
  int& fit2plot() { return h[kFit2]; }
  int& catplot(int slot) { return h[kCat + slot]; }
  int& hcatplot(int slot) { return h[kHCat + slot]; }
  int& operator[](int i) { return h[i]; }
};

// Plot style codes as the graph-style ring stores them.
enum PlotType { kThinLine = 1, kPoints = 2, kSpikes = 3, kThickLine = 5 };

struct Store {
  // The loaded scan: block 0 the x values (MHz), block k (k = 1 .. ncols) y column k.
  GrowableArray<double> dataxy;
  int npts = 0;
  int ncols = 1;
  int ycol = 0;              // 0-based; the displayed column is block ycol + 1
  double FSa = 0.0;          // x of the first point, MHz
  double FSb = 0.0;          // x spacing, MHz
  GrowableArray<double> deriv;   // displayed column after the second difference
  GrowableArray<double> smooth;  // after the moving average: what is plotted and searched
  int maxlines = 3000000;
  // Bumped by every change of the loaded values, so the conditioning of an unchanged column
  // with unchanged settings is not recomputed on every zoom.
  long dataVersion = 0;
  struct ConditionedKey {
    long version = -1;
    int ycol = -1, D = -1, S = -1, npts = -1;
    bool operator==(const ConditionedKey&) const = default;
  } conditioned;

  // Describing texts.
  std::string datapath, dataheader, scaninfo, datainfo, catinfo, commenttext;
  int commentmode = 0;

  FileSlots handle;

  // Zoom history: level k (even k) is x ZX[k] .. ZX[k+1], y ZY[k] .. ZY[k+1].
  static constexpr int kZoomEntries = 100;
  static constexpr int kDeepestLevel = 98;
  std::array<double, kZoomEntries> ZX{};
  std::array<double, kZoomEntries> ZY{};
  int zoomtop = 0;

  PlotHandles plothandles;
  int cursorrect = 0;
  int plot_type = 0;
  int scanpointstyle = 0;  // 0 none, 1 solid square

  // Colours as 0xRRGGBB.
  int scan_color = 0x660000;
  int sim_color = 0x0033FF;
  int math_color = 0xCC0099;
  int fit_color = 0x339933;

  std::string fontname = "Times New Roman";
  int fontbold = 0;
  int fontcolor = 1;

  double x1 = 0.0, x2 = 100.0;  // x range last read from the scaling panel, MHz
  double y2 = 100.0;            // reference height of the line-list markers

  double xlo() const { return ZX[zoomtop]; }
  double xhi() const { return ZX[zoomtop + 1]; }
  double ylo() const { return ZY[zoomtop]; }
  double yhi() const { return ZY[zoomtop + 1]; }
  // The displayed y column (block ycol + 1) of the loaded scan.
  const double* ycolumn() const { return dataxy.ptr() + static_cast<long>(ycol + 1) * npts; }
  const double* xcolumn() const { return dataxy.ptr(); }

  // Start-up defaults of the display ranges: level 0 is x 0 .. 100, y 0 .. 100.
  void resetDisplayDefaults();
};

}  // namespace mw
