#include "platform/qt/qt_text_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/qt/qt_units.h"
#include "platform/window_system/text_view.h"

QtTextView::QtTextView(TTextView& view, QWidget* parent)
    : QAbstractScrollArea(parent), view_(view) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  // The bar stands for the lines: dragging it shows the line it points at.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) {
    view_.ScrollToLine(static_cast<size_t>(verticalScrollBar()->sliderPosition()));
  });
}

void QtTextView::TellRoom() {
  QFontMetrics fm(font());
  int rows = viewport()->height() / std::max(1, fm.lineSpacing());
  int cols = (viewport()->width() - 4) / std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
  view_.SetViewSize(rows, cols);
}

void QtTextView::Sync() {
  QScrollBar* bar = verticalScrollBar();
  QSignalBlocker block(bar);
  // Up to the line the last page starts at: a text that fits has nothing to scroll.
  bar->setRange(0, static_cast<int>(std::min<size_t>(view_.EndLine(), 1 << 30)));
  bar->setPageStep(std::max(1, view_.Rows()));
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
  for (const std::string& row : view_.VisibleRows()) {
    p.drawText(2, y, Q(row));
    y += fm.lineSpacing();
  }
}

void QtTextView::keyPressEvent(QKeyEvent* e) {
  // Ctrl+Home and Ctrl+End go to the ends, as in any text widget.
  KeyPress k = ToKeyPress(*e);
  if ((k.key == Key::Home || k.key == Key::End) && k.mods == kCtrl) k.mods = 0;
  if (!view_.UserViewKey(k)) QAbstractScrollArea::keyPressEvent(e);
}

void QtTextView::wheelEvent(QWheelEvent* e) {
  int notches = e->angleDelta().y() / 120;
  if (notches) view_.ScrollRows(-3L * notches);
  e->accept();
}
