/*
 * An event filter on the application restarts a single-shot timer at each key press, mouse press
 * or focus gain; when the timer runs out, the application-wide flash time goes to 0 until the next
 * of these restores it.
 */
#include "platform/qt/caret_rest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CaretRest::CaretRest() : flash_(QGuiApplication::styleHints()->cursorFlashTime()) {
  rest_.setSingleShot(true);
  rest_.setInterval(10000);
  QObject::connect(&rest_, &QTimer::timeout,
                   [] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
  rest_.start();
  qApp->installEventFilter(this);
}

CaretRest::~CaretRest() {
  qApp->removeEventFilter(this);
}

bool CaretRest::eventFilter(QObject*, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
      if (QGuiApplication::styleHints()->cursorFlashTime() != flash_)
        QGuiApplication::styleHints()->setCursorFlashTime(flash_);
      rest_.start();
      break;
    default:
      break;
  }
  // False lets the event go on to its receiver.
  return false;
}
