#include "gui/platform/window_fit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace mw {
namespace {

// Smallest size a scrolling frame can be made (pixels): room for a scroll bar and a little
// of what it holds.
constexpr QSize kSmallest(160, 120);

class ScrollingFrame : public QScrollArea {
 public:
  explicit ScrollingFrame(QWidget* content) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    // The frame has the content's background, not the scroll area's own.
    setBackgroundRole(content->backgroundRole());
    setWidget(content);
  }

  QSize sizeHint() const override {
    QSize s = widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) : kSmallest;
    s += QSize(2 * frameWidth(), 2 * frameWidth());
    const QSize most = availableArea(this).size() * 9 / 10;
    // Taller than it can be, it scrolls up and down: its scroll bar takes from the width the
    // content needs, so it is asked for too (else the content would scroll sideways as well).
    if (s.height() > most.height()) s.rwidth() += verticalScrollBar()->sizeHint().width();
    return s.boundedTo(most);
  }
  QSize minimumSizeHint() const override { return kSmallest; }

 protected:
  // Arrows and page keys belong to the graph and the window's own key handling, not to the
  // frame's scrolling.
  void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
};

}  // namespace

QWidget* scrollingFrame(QWidget* content) { return new ScrollingFrame(content); }

QRect fitWithin(const QRect& frame, const QRect& screen) {
  QRect r(frame.topLeft(), frame.size().boundedTo(screen.size()));
  if (r.right() > screen.right()) r.moveRight(screen.right());
  if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
  if (r.left() < screen.left()) r.moveLeft(screen.left());
  if (r.top() < screen.top()) r.moveTop(screen.top());
  return r;
}

QRect besideWindow(const QRect& main, const QSize& panel, const QRect& screen) {
  const QSize s = panel.boundedTo(screen.size());
  const QRect candidates[] = {
      QRect(QPoint(main.right() + 1, main.top()), s),
      QRect(QPoint(main.left() - s.width(), main.top()), s),
      QRect(QPoint(main.left(), main.bottom() + 1), s),
      QRect(QPoint(main.left(), main.top() - s.height()), s),
  };
  for (const QRect& c : candidates) {
    // Slid along the window's edge onto the screen, it must still clear the window.
    const QRect on = fitWithin(c, screen);
    if (!on.intersects(main)) return on;
  }
  // No room beside it: over the window's right part, below its menu.
  return fitWithin(QRect(QPoint(main.right() - s.width(), main.top() + 60), s), screen);
}

QRect availableArea(const QWidget* w) {
  QScreen* s = w ? w->screen() : nullptr;
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void keepOnScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QRect screen = availableArea(window);
  const QRect frame = window->frameGeometry();
  const QRect fitted = fitWithin(frame, screen);
  if (fitted == frame) return;
  // The frame's decorations take what the window manager adds around the client area.
  const QSize extra = frame.size() - window->size();
  const QSize client = (fitted.size() - extra).expandedTo(window->minimumSize());
  if (client != window->size()) window->resize(client);
  window->move(fitted.topLeft());
}

}  // namespace mw
