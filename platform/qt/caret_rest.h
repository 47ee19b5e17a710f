// The caret stops blinking after ten seconds without input, as GTK's does:
// a program that waits all day for its minute should not redraw twice a second.
#pragma once

#include <QObject>
#include <QTimer>

class CaretRest : public QObject {
 public:
  CaretRest();
  ~CaretRest() override;

 protected:
  bool eventFilter(QObject*, QEvent* e) override;

 private:
  int flash_;
  QTimer rest_;
};
