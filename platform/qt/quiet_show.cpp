#include "platform/qt/quiet_show.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

void TakesKeys(QWidget* window, bool takes) {
  window->setAttribute(Qt::WA_ShowWithoutActivating, !takes);
  // The X back end reads these from the native window as it maps it, so make that first.
  window->winId();
  QWindow* handle = window->windowHandle();
  handle->setProperty("_q_showWithoutActivating", !takes);
  handle->setFlag(Qt::WindowDoesNotAcceptFocus, !takes);
}

}  // namespace

void KeepKeysAway(QWidget* window) {
  TakesKeys(window, false);
  // Only while it is mapped: after that it takes the keys again when the user
  // clicks it or raises it, and nobody gives them to it unasked.
  QPointer<QWidget> w = window;
  QTimer::singleShot(1000, window, [w] {
    if (w) TakesKeys(w, true);
  });
}

void ShowQuietly(QWidget* window) {
  KeepKeysAway(window);
  window->showNormal();
  window->raise();
}

void ShowWithKeys(QWidget* window) {
  if (window->windowHandle() && (window->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus))
    TakesKeys(window, true);
  window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}
