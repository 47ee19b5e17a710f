// A static text that paints its own background: a copy of what lies beneath
// it, taken when it is shown. A change of text then repaints the label alone,
// not the group box and the dialog under it (the clock ticks every second).
#pragma once

#include <QLabel>
#include <QPixmap>

class OpaqueLabel : public QLabel {
 public:
  explicit OpaqueLabel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void TakeBackdrop();
  // Rendering the others is not allowed inside a paint: later, then paint again.
  void TakeBackdropSoon();
  QPixmap backdrop_;
  bool pending_ = false;
};
