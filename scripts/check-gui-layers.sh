#!/bin/sh
# Checks the include structure of src/gui: every file includes only files of its own layer
# or below, and no files include each other, in a pair or round a longer loop. A file's
# .h and .cpp are one unit. Also: the redraw (redraw.cpp) calls no widget getter; what it
# needs is read before its steps (panel_settings.*). Exit 1 with every offence named; 0 when
# all hold.
#
# Usage: scripts/check-gui-layers.sh [SRC_GUI_DIR]   (default: src/gui beside this script)
#
# The layers, bottom first (the README's architecture section draws the same):
#   1 platform   platform/: the graph, dialogs, widgets, worker, canvas over Qt
#   2 state      the store's parts and plain helpers: store.h, calc_store.h, catalog_store,
#                redraw_marks.h, workspace_tracking, session, scan_preload, panel_scaling,
#                panels.h, status_line, controls, undo_steps.h
#   3 owner      workbench: owns the store, the panels, the registry, dialogs and worker
#   4 services   every other file directly in src/gui: what the commands share (redraw,
#                data and catalog sessions, messages, ...)
#   5 commands   commands/ and command_set.h (their registrations, defined under commands/)
#   6 assembly   assembly: the one file that wires a Workbench (main and tests include it)
set -u

dir=${1:-$(dirname "$0")/../src/gui}
cd "$dir" || exit 2

layer_of() {
  case "$1" in
    platform/*) echo 1 ;;
    store | calc_store | catalog_store | redraw_marks | workspace_tracking | session | \
      scan_preload | panel_scaling | panels | status_line | controls | undo_steps) echo 2 ;;
    workbench) echo 3 ;;
    command_set | commands/*) echo 5 ;;
    assembly) echo 6 ;;
    */*) echo "?" ;;
    *) echo 4 ;;
  esac
}

edges=$(mktemp) || exit 2
trap 'rm -f "$edges" "$edges.sorted"' EXIT

# One line per include of a file of src/gui: "includer-unit included-unit".
find . \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort | while read -r file; do
  from=${file%.*}
  sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"gui/\([^"]*\)".*|\1|p' "$file" |
    while read -r inc; do
      to=${inc%.*}
      [ "$to" = "$from" ] || echo "$file $inc $from $to"
    done
done >"$edges"

status=0
while read -r file inc from to; do
  lf=$(layer_of "$from")
  lt=$(layer_of "$to")
  if [ "$lf" = "?" ] || [ "$lt" = "?" ]; then
    echo "no layer for ${from}/${to}: a new folder of src/gui needs its layer in $0"
    status=1
  elif [ "$lt" -gt "$lf" ]; then
    echo "upward include: $file (layer $lf) includes gui/$inc (layer $lt)"
    status=1
  fi
  case "$to" in
    commands/*)
      case "$from" in
        commands/*) ;;
        *)
          echo "outside commands/: $file includes gui/$inc"
          status=1
          ;;
      esac
      ;;
  esac
done <"$edges"

# Units that include each other.
awk '{ print $3, $4 }' "$edges" | sort -u >"$edges.sorted"
awk '{ print $2, $1 }' "$edges.sorted" | sort -u | comm -12 - "$edges.sorted" |
  while read -r a b; do
    if [ "$a" \< "$b" ]; then
      echo "include each other: $a and $b"
    fi
  done | grep . && status=1

# Longer loops: tsort names one.
if ! tsort <"$edges.sorted" >/dev/null 2>"$edges"; then
  echo "include loop:"
  sed 's/^tsort: -: /  /; s/^tsort: /  /' "$edges"
  status=1
fi

# The redraw reads settings as values: no getter of a widget, the graph or the status line.
if [ -f redraw.cpp ]; then
  getters='value()|isChecked()|isEnabled()|isVisible()|isHidden()|currentIndex()|text()|color()'
  getters="$getters|cursorPos(|ringValue(|ringValueAt(|ringLabel(|ringCount(|panelVisible("
  getters="$getters|noticeText(|anyCtrlValue("
  if grep -nF "$(echo "$getters" | tr '|' '\n')" redraw.cpp; then
    echo "redraw.cpp reads a widget (above): read it in readRedrawSettings before the steps"
    status=1
  fi
fi

[ "$status" -eq 0 ] && echo "src/gui: every include runs down a layer or within one, none loops, and the redraw reads no widget"
exit "$status"
