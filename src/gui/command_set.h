// The program's commands, as the workbench takes them: every command file's callbacks into
// the registry, and the graph's mouse and key gestures. Defined under commands/.
#pragma once

namespace mw {

class Registry;
class Workbench;

void registerAllCommands(Registry& r);
// The graph's gestures (wheel, drags, rubber band, arrow keys), the pointer readout and the
// "i"/"o" keys wherever the focus is.
void connectGraphGestures(Workbench& wb);
// The graph's context menu of the Curves list, and the list kept in step before each repaint.
void connectCurvesMenu(Workbench& wb);
// The Series dock's rows: a click, a drag, the keys and the wheel.
void connectSeriesRows(Workbench& wb);
// The Loomis-Wood panel draws its diagram when it comes up, however it is opened.
void connectLoomisWoodPanel(Workbench& wb);
// The line fit's guess markers (drag, add, remove) and the hold boxes of its table.
void connectGuessMarkers(Workbench& wb);
// Settings > Grid's check mark kept in step with the grid.
void connectGridCheck(Workbench& wb);

}  // namespace mw
