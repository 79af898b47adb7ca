// The appearance and options a user expects to find again: the plot colours, the graph's fonts,
// grid and labels, the view options ("Scale sticks to view", "Fit y to data", "Auto
// threshold"), the Loomis-Wood and harmonic settings and which panels are open. One capture
// turns the workbench into keys and plain values, one apply turns such a map back into the
// workbench; the settings file between runs and a workspace file both store this map.
#pragma once

#include <QStringList>
#include <QVariantMap>

class QSettings;

namespace mw {

class Workbench;

// Keys (such as "colors/scan", "loomisWood/width") to plain values: QString, int, double or
// bool. Colours are "#rrggbb" strings; the graph's font is its family, sizes (points) and
// boldness. A QVariantMap keeps its keys in order.
using RememberedSettings = QVariantMap;

// Every key capture writes, in the order apply takes them.
QStringList rememberedSettingKeys();

// The workbench's appearance and options now.
RememberedSettings captureRememberedSettings(Workbench& wb);

// Sets what the map holds and redraws what that changes, once. Keys it does not know are
// ignored, missing keys keep their present value, a value outside its control's range is
// brought to the nearest limit, and a value of the wrong kind keeps the present value: each
// of these last two gives one sentence in the result, naming the key.
QStringList applyRememberedSettings(Workbench& wb, const RememberedSettings& values);

// Between runs, in the program's settings: whether the user asked for remembering
// (Settings > "Remember appearance and options") and the map saved at the last exit.
bool rememberingAsked(const QSettings& settings);
RememberedSettings loadRememberedSettings(const QSettings& settings);
// Stores the flag and, when it is set, the map (the last map is removed when it is not).
void saveRememberedSettings(QSettings& settings, bool remember, const RememberedSettings& values);

}  // namespace mw
