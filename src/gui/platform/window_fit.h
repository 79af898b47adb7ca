// Windows that fit the screen: the main window and the panels' docks hold their contents in a
// scrolling frame, so neither has to be larger than the screen (the main window can be made
// 800 x 600 whatever its controls ask for), and a floating panel is placed beside the main
// window and kept wholly on the screen, its buttons within reach.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace mw {

// content inside a frame that scrolls when it is given less room than content needs. The
// frame asks for content's own size (no more than the screen's) and can be made small; the
// keys it does not use go on to the window, as they did without it.
QWidget* scrollingFrame(QWidget* content);

// frame moved, and shrunk where it is larger, to lie wholly within screen.
QRect fitWithin(const QRect& frame, const QRect& screen);

// Where a panel of frame size `panel` opens: beside the main window's frame `main` (right,
// then left, then below, then above), at its top (or left) edge, when the screen has room
// there; otherwise over the main window's right part. Always within screen.
QRect besideWindow(const QRect& main, const QSize& panel, const QRect& screen);

// A top-level window moved (and shrunk) to lie wholly within its screen's available area. A
// maximised or full-screen window is left to the window manager.
void keepOnScreen(QWidget* window);

// The available area of the screen the widget is on (the primary screen before it has one).
QRect availableArea(const QWidget* w);

}  // namespace mw
