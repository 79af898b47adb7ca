// What is drawn over the scan from results derived from it: the fit curves, the calculator
// trace and the line labels. They end when another scan is shown, and the labels with Erase.
#pragma once

namespace mw {

class Workbench;

// Deletes the line labels from the graph (and from the document).
void removeLineLabels(Workbench& wb);
// Draws the document's line labels again, in place of those on the graph (after an undo).
void drawLineLabels(Workbench& wb);
// Another file or scan is shown: the fit curves, the calculator trace and the labels of the
// scan before go; the fit panel keeps its values and says which file they were fitted on.
void forgetResultsOfOtherScan(Workbench& wb);

}  // namespace mw
