/*
 * Paints the rows a TTextView hands out and turns mouse, wheel, scroll bar and key input into
 * calls on it, keeping no text or scroll position of its own. A resize measures the room in whole
 * rows and columns and tells the view. When the view changes, Sync sets the bar from it and asks
 * for a repaint, and paintEvent then reads the rows afresh.
 */
#include "platform/qt/qt_text_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/qt/qt_units.h"
#include "platform/window_system/text_view.h"
#include "platform/window_system/window.h"

QtTextView::QtTextView(TTextView& view, QWidget* parent)
    : QAbstractScrollArea(parent), view_(view) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // paintEvent draws only texts and the mark, so the viewport must fill its own background.
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  // The bar stands for the lines: dragging it shows the line it points at.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) {
    // At this signal the slider has moved but the bar's value has not, so the slider's position is
    // the one to read.
    view_.ScrollToLine(static_cast<size_t>(verticalScrollBar()->sliderPosition()));
  });
}

void QtTextView::TellRoom() {
  QFontMetrics fm(font());
  int rows = viewport()->height() / std::max(1, fm.lineSpacing());
  // The 4 pixels are a margin of 2 on each side, matching the x of 2 in paintEvent: 804 pixels
  // with an M of 8 give 100 columns.
  int cols = (viewport()->width() - 4) / std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
  view_.SetViewSize(rows, cols);
}

void QtTextView::Sync() {
  QScrollBar* bar = verticalScrollBar();
  QSignalBlocker block(bar);
  // Up to the line the last page starts at: a text that fits has nothing to scroll.
  bar->setRange(0, static_cast<int>(std::min<size_t>(view_.EndLine(), 1 << 30)));
  bar->setPageStep(std::max(1, view_.Rows()));
  // At the end the bar stands at its maximum, whatever line is on top.
  bar->setValue(view_.AtEnd() ? bar->maximum() : static_cast<int>(view_.TopLine()));
  viewport()->update();
}

void QtTextView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  TellRoom();
}

void QtTextView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  QFontMetrics fm(font());
  int y = fm.ascent();
  // Negative marks nothing. If the picked line wraps over rows 2 to 4, this is 2, and rows 3 and 4
  // are marked because LineAtRow gives the same line for them.
  int picked = view_.PickedRow();
  std::vector<std::string> rows = view_.VisibleRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    // The marked line of a view to pick from, over its wrapped rows.
    bool mark = picked >= 0 && static_cast<size_t>(picked) <= i &&
                (static_cast<size_t>(picked) == i ||
                 view_.LineAtRow(static_cast<int>(i)) == view_.Picked());
    if (mark) {
      p.fillRect(0, y - fm.ascent(), viewport()->width(), fm.lineSpacing(),
                 palette().brush(QPalette::Highlight));
      p.setPen(palette().color(QPalette::HighlightedText));
    }
    p.drawText(2, y, Q(rows[i]));
    if (mark) p.setPen(palette().color(QPalette::Text));
    y += fm.lineSpacing();
  }
}

void QtTextView::mousePressEvent(QMouseEvent* e) {
  QAbstractScrollArea::mousePressEvent(e);
  ClickRow(*e, false);
}

void QtTextView::mouseDoubleClickEvent(QMouseEvent* e) {
  QAbstractScrollArea::mouseDoubleClickEvent(e);
  // Qt sends an ordinary press first, so the row has already been reported once with false.
  ClickRow(*e, true);
}

void QtTextView::ClickRow(const QMouseEvent& e, bool twice) {
  if (!view_.Picking() || e.button() != Qt::LeftButton || !view_.Parent()) return;
  // Rows are laid out as paintEvent draws them, from 0 down: at a spacing of 20, a click at 45 is
  // row 2.
  int row = static_cast<int>(e.position().y()) / std::max(1, QFontMetrics(font()).lineSpacing());
  view_.Parent()->UserClickRow(view_.Id(), row, twice);
}

void QtTextView::keyPressEvent(QKeyEvent* e) {
  // Ctrl+Home and Ctrl+End go to the ends, as in any text widget.
  KeyPress k = ToKeyPress(*e);
  if ((k.key == Key::Home || k.key == Key::End) && k.mods == kCtrl) k.mods = 0;
  if (!view_.UserViewKey(k)) QAbstractScrollArea::keyPressEvent(e);
}

void QtTextView::wheelEvent(QWheelEvent* e) {
  // One notch is 120, positive away from the user: 240 scrolls six rows up.
  int notches = e->angleDelta().y() / 120;
  if (notches) view_.ScrollRows(-3L * notches);
  e->accept();
}
