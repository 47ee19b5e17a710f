/*
 * Paints a label over a stored pixmap of what lies under it. Showing the label takes the pixmap at
 * once; palette, style, position and size changes ask for a new one through a zero timer, and
 * paintEvent draws it before QLabel adds the text.
 */
#include "platform/qt/opaque_label.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

OpaqueLabel::OpaqueLabel(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void OpaqueLabel::TakeBackdrop() {
  pending_ = false;
  QWidget* parent = parentWidget();
  if (!parent || size().isEmpty()) return;
  const qreal dpr = devicePixelRatioF();
  QPixmap pix(size() * dpr);
  pix.setDevicePixelRatio(dpr);
  pix.fill(palette().color(QPalette::Window));
  const QRect here = geometry();
  // The parent's own background, then each sibling below us that covers us,
  // without their children: exactly what would show through a clear label.
  parent->render(&pix, QPoint(), QRegion(here), QWidget::DrawWindowBackground);
  for (QObject* o : parent->children()) {
    // Children are listed from the bottom of the stack up, so those after this label lie above it.
    if (o == this) break;
    auto* sibling = qobject_cast<QWidget*>(o);
    if (!sibling || sibling->isHidden() || !sibling->geometry().intersects(here)) continue;
    // With the label at (30, 40) and a sibling at (10, 10) that covers it, part starts at (20, 30)
    // in the sibling and is drawn at (0, 0) in the pixmap.
    QRect part = here.translated(-sibling->pos()) & sibling->rect();
    sibling->render(&pix, part.topLeft() + sibling->pos() - here.topLeft(), QRegion(part),
                    QWidget::RenderFlags());
  }
  backdrop_ = pix;
}

void OpaqueLabel::TakeBackdropSoon() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    // A showEvent in between has already taken the backdrop and cleared the flag.
    if (!pending_) return;
    TakeBackdrop();
    update();
  });
}

void OpaqueLabel::paintEvent(QPaintEvent* e) {
  {
    QPainter p(this);
    if (backdrop_.isNull())
      p.fillRect(rect(), palette().color(QPalette::Window));
    else
      p.drawPixmap(0, 0, backdrop_);
  }
  QLabel::paintEvent(e);
}

void OpaqueLabel::showEvent(QShowEvent* e) {
  QLabel::showEvent(e);
  TakeBackdrop();
}

void OpaqueLabel::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) TakeBackdropSoon();
}

void OpaqueLabel::moveEvent(QMoveEvent* e) {
  QLabel::moveEvent(e);
  // A hidden label can wait, as showEvent takes a new backdrop.
  if (isVisible()) TakeBackdropSoon();
}

void OpaqueLabel::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  if (isVisible()) TakeBackdropSoon();
}
