// The Help menu: "Mouse and Keys" (what the mouse and keys do on the graph, and every menu
// shortcut) and "About" (versions of the program and its libraries).
#include <qcustomplot.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <algorithm>
#include <vector>

#include "core/version.h"
#include "gui/commands/registration.h"
#include "gui/platform/dialogs.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// Both pointers refer to string literals, which live as long as the program, so rows can be copied
// freely and nothing has to be released.
struct KeyRow {
  const char* keys;
  const char* does;
};

// The rows are display text only and appear in this order; editing one changes the page, not what
// a key or button does.
const KeyRow kOnTheGraph[] = {
    {"Left click or drag", "moves the nearer cursor"},
    {"Right click", "zooms in to the rectangle between the cursors"},
    {"Left double-click", "zooms out one level"},
    {"Wheel", "zooms the frequency axis about the pointer"},
    {"Shift+wheel", "zooms the y axis about the pointer"},
    {"Middle-drag or Ctrl+left-drag", "pans the view"},
    {"Shift+left-drag", "draws a rectangle and zooms to it"},
    {"Left / Right arrow", "scrolls by a tenth of the view"},
    {"Any other letter or digit", "redraws the current view"},
};
const KeyRow kOnTheLoomisWood[] = {
    {"Left click on a cell", "names its frequencies and centres the graph on it, a row wide"},
};
const KeyRow kAnywhere[] = {
    {"i", "zooms in to the cursors"},
    {"o", "zooms out one level"},
};

// One table of the page, as rich text (the message box lays it out in columns).
QString table(const QString& heading, const std::vector<std::pair<QString, QString>>& rows) {
  // Heading and cells are escaped because menu texts also pass through here: a name holding "<" or
  // "&" would otherwise be read as markup.
  QString html = "<p><b>" + heading.toHtmlEscaped() + "</b></p><table cellspacing=\"2\">";
  for (const auto& [keys, does] : rows)
    html += "<tr><td>" + keys.toHtmlEscaped() + "</td><td width=\"16\"></td><td>" +
            does.toHtmlEscaped() + "</td></tr>";
  return html + "</table>";
}

// N is deduced from the array argument, so a row can be added to a table above without keeping a
// count; a plain pointer would not compile here.
template <std::size_t N>
std::vector<std::pair<QString, QString>> rowsOf(const KeyRow (&rows)[N]) {
  std::vector<std::pair<QString, QString>> out;
  for (const KeyRow& r : rows) out.emplace_back(r.keys, r.does);
  return out;
}

// Builds the page afresh on each call: the three fixed tables first, then the shortcuts read from
// the live actions, so a changed shortcut shows the next time the page is opened.
void mouseAndKeys(Workbench& wb, const Event&) {
  QString html = "<html>" + table("On the graph", rowsOf(kOnTheGraph)) +
                 table("On the Loomis-Wood diagram", rowsOf(kOnTheLoomisWood)) +
                 table("Anywhere but in a text field", rowsOf(kAnywhere)) +
                 "<p>A wheel turn, a drag, a rubber band or a click on a Loomis-Wood cell is "
                 "one zoom level: \"o\" or a "
                 "double-click returns to the view before it. The status bar shows the "
                 "pointer's frequency (MHz) and y, the scan points and the catalog lines in "
                 "view.</p>";
  // The menu shortcuts, as the menus carry them now.
  std::vector<std::pair<QString, QString>> shortcuts;
  // The search is recursive, so actions of submenus and of other child widgets are found too, in
  // no order useful to a reader.
  for (QAction* a : wb.mainWindow()->findChildren<QAction*>()) {
    if (a->shortcut().isEmpty()) continue;
    // The "&" that marks a menu mnemonic is dropped, so "&Open" is listed as "Open".
    shortcuts.emplace_back(a->shortcut().toString(QKeySequence::NativeText),
                           QString(a->text()).remove('&'));
  }
  // Pairs sort by shortcut text, then by name. The sort must come first, since unique drops only
  // adjacent equals; one shortcut under two different names keeps both rows.
  std::sort(shortcuts.begin(), shortcuts.end());
  shortcuts.erase(std::unique(shortcuts.begin(), shortcuts.end()), shortcuts.end());
  html += table("Menu shortcuts", shortcuts) + "</html>";
  wb.dialogs().message("Mouse and Keys", html);
}

void about(Workbench& wb, const Event&) {
  // qVersion() reports the Qt library running now, QT_VERSION_STR the one compiled against, so the
  // two can differ. The arguments fill %1 to %6 in order.
  const QString text =
      QStringLiteral(
          "mwbench %1\n"
          "A workbench for laboratory microwave absorption spectra and line catalogs.\n\n"
          "Qt %2 (built with %3)\nQCustomPlot %4\nFFTW %5\nGSL %6")
          .arg(QString::fromStdString(programVersion()), qVersion(), QT_VERSION_STR,
               QCUSTOMPLOT_VERSION_STR, QString::fromStdString(fftwVersion()),
               QString::fromStdString(gslVersion()));
  wb.dialogs().message("About mwbench", text);
}

}  // namespace

void registerHelpCommands(Registry& r) {
  r.add("HMK", mouseAndKeys);
  r.add("HA", about);
}

}  // namespace mw
