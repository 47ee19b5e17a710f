// A text view of the window system drawn by Qt: the rows it hands out painted
// in the fixed font, the room it has told to it, wheel and scroll bar turned
// into its own scrolling. Its keys are the window system's (TTextView).
#pragma once

#include <QAbstractScrollArea>

class QMouseEvent;
class TTextView;

class QtTextView : public QAbstractScrollArea {
 public:
  QtTextView(TTextView& view, QWidget* parent);
  // The window system's view changed: draw it again, the scroll bar with it.
  void Sync();
  TTextView& View() const { return view_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  // In a view of lines to pick: a click marks a line, a double click opens it.
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void TellRoom();
  void ClickRow(const QMouseEvent& e, bool twice);
  TTextView& view_;
};
