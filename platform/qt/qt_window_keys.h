// What happens to an event in one of our windows before its widget sees it:
// every key goes to the window system first, a click in a field moves its
// focus, and a window under a dialog that opened without the keys eats what
// the user does there (a click, or Alt with a key, moves them to the dialog).
#pragma once

#include <QObject>

class QtWindow;

class WindowKeys : public QObject {
 public:
  explicit WindowKeys(QtWindow* window);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QtWindow* window_;
};
