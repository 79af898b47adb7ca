#include "gui/status_line.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStatusBar>
#include <algorithm>
#include <span>

namespace mw {

QString wrapText(const QString& text, const QFontMetrics& fm, int width) {
  QStringList lines;
  QString line;
  auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= width; };
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    const QString joined = line.isEmpty() ? word : line + ' ' + word;
    if (fits(joined)) {
      line = joined;
      continue;
    }
    if (!line.isEmpty()) lines << line;
    line = word;
    // A word wider than the whole width (a long path) is broken where it must be.
    while (!fits(line) && line.size() > 1) {
      int n = line.size() - 1;
      while (n > 1 && !fits(line.left(n))) --n;
      lines << line.left(n);
      line = line.mid(n);
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines.join('\n');
}

namespace {

// The notice: a long one (a path and what was skipped of it) is broken into lines at the
// width it has instead of being cut where the readouts begin, and the bar grows for it; a
// short one keeps the bar one line high. It asks for little width, so no notice widens the
// window.
class NoticeLabel : public QLabel {
 public:
  explicit NoticeLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }
  void setNotice(const QString& text) {
    full_ = text;
    setToolTip(text);
    rewrap();
  }
  const QString& notice() const { return full_; }
  QSize sizeHint() const override {
    return {fontMetrics().averageCharWidth() * 20, QLabel::sizeHint().height()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    if (e->size().width() != e->oldSize().width()) rewrap();
  }
  void showEvent(QShowEvent* e) override {
    QLabel::showEvent(e);
    rewrap();
  }

 private:
  void rewrap() {
    // Before the window is on screen the label has no width of its own yet: broken at that
    // width the notice would be many lines high and make the window taller than the screen.
    // It is broken when shown (the first resize).
    const QString lines = isVisible()
                              ? wrapText(full_, fontMetrics(), std::max(40, contentsRect().width()))
                              : QString(full_).replace('\n', ' ');
    if (lines == text()) return;
    setText(lines);
    updateGeometry();
  }
  QString full_;
};

QLabel* addLabel(QStatusBar* bar, const char* name, bool permanent, int stretch) {
  auto* l = new QLabel(bar);
  l->setObjectName(name);
  // Plain text shows a notice containing "<" or "&" literally instead of as markup.
  l->setTextFormat(Qt::PlainText);
  if (permanent) {
    // Permanent widgets sit at the right and stay visible during the bar's temporary messages,
    // which cover ordinary ones.
    bar->addPermanentWidget(l, stretch);
  } else {
    bar->addWidget(l, stretch);
  }
  return l;
}

}  // namespace

StatusLine::StatusLine(QStatusBar* bar) : bar_(bar) {
  notice_ = new NoticeLabel(bar);
  notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notice_->setObjectName("statusNotice");
  bar->addWidget(notice_, 1);
  pointer_ = addLabel(bar, "statusPointer", true, 0);
  counts_ = addLabel(bar, "statusCounts", true, 0);
  pointer_->setToolTip("Position of the mouse pointer over the graph: frequency (MHz) and y");
  counts_->setToolTip(
      "Points of the scan inside the displayed frequency range, and catalog lines in view for "
      "each open catalog slot (\"0: 51 + 51 harmonic\": plain lines, then lines at their "
      "harmonic position, while the measured and aliased harmonics differ)");
  // Room for a long frequency, so the bar does not jump as the pointer moves.
  pointer_->setMinimumWidth(
      pointer_->fontMetrics().horizontalAdvance("x = 1234567.8901 MHz   y = -1.23456e-05  "));
  progress_ = new QProgressBar(bar);
  progress_->setObjectName("statusProgress");
  progress_->setRange(0, 100);
  // Wide enough for "Reading <a file name> 100%"; a longer name is cut in the middle.
  progress_->setFixedWidth(progress_->fontMetrics().horizontalAdvance("Simulation 100%") * 2);
  progress_->hide();
  bar->addPermanentWidget(progress_, 0);
}

void StatusLine::showProgress(const QString& what, int percent) {
  const QFontMetrics fm = progress_->fontMetrics();
  const int room = progress_->width() - fm.horizontalAdvance(" 100%") - 2 * fm.averageCharWidth();
  progress_->setFormat(fm.elidedText(what, Qt::ElideMiddle, std::max(room, 0)) + " %p%");
  progress_->show();
  progress_->setValue(percent);
}

void StatusLine::clearProgress() {
  progress_->hide();
  progress_->setValue(0);
}

int StatusLine::progressShown() const { return progress_->isHidden() ? -1 : progress_->value(); }

void StatusLine::paintNow() {
  QCoreApplication::sendPostedEvents(bar_, QEvent::LayoutRequest);
  bar_->repaint();
}

// Four fixed decimals for x, six significant digits for y: 0.0000123456 shows as 1.23456e-05.
void StatusLine::showPointer(double x, double y) {
  pointer_->setText(QStringLiteral("x = %1 MHz   y = %2")
                        .arg(QString::number(x, 'f', 4), QString::number(y, 'g', 6)));
}

void StatusLine::clearPointer() { pointer_->clear(); }
void StatusLine::showNotice(const QString& text) {
  static_cast<NoticeLabel*>(notice_)->setNotice(text);
}
void StatusLine::clearNotice() { static_cast<NoticeLabel*>(notice_)->setNotice(QString()); }
QString StatusLine::pointerText() const { return pointer_->text(); }
QString StatusLine::countsText() const { return counts_->text(); }
QString StatusLine::noticeText() const { return static_cast<NoticeLabel*>(notice_)->notice(); }
QString StatusLine::noticeShown() const { return notice_->text(); }

void StatusLine::showCounts(const QString& text) { counts_->setText(text); }

}  // namespace mw
