#include "platform/qt/qt_window_keys.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/qt/qt_window.h"
#include "platform/qt/quiet_show.h"

namespace {

// The dialog open over window, the topmost where dialogs stack; null when none is.
QtWindow* DialogOver(QtWindow* window) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* over = dynamic_cast<QtWindow*>(top);
    if (over && over != window && over->isVisible() && over->Win() && window->Win() &&
        over->Win()->IsModal() && over->Win()->Parent() == window->Win())
      return over->Win()->Enabled() ? over : DialogOver(over);
  }
  return nullptr;
}

// The user goes to the dialog over their window: from now on it has the keys.
void MoveTo(QtWindow* dialog) {
  ShowWithKeys(dialog);
  dialog->raise();
  dialog->activateWindow();
}

// A window under a dialog that opened without taking the keys is not blocked
// by Qt (which would hand the keys to the dialog as it maps): it is disabled
// in the window system, and what the user does in it is eaten here. A click
// in it, or Alt with a key, moves the user to the dialog, as Alt+Tab does.
bool EatenUnderDialog(QtWindow* window, QEvent* e) {
  if (!window->Win() || window->Win()->Enabled()) return false;
  switch (e->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)
        if (QtWindow* over = DialogOver(window)) MoveTo(over);
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (QtWindow* over = DialogOver(window)) MoveTo(over);
      return true;
    case QEvent::ShortcutOverride:
      e->accept();
      return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

}  // namespace

WindowKeys::WindowKeys(QtWindow* window) : QObject(window), window_(window) {}

bool WindowKeys::eventFilter(QObject* o, QEvent* e) {
  if (EatenUnderDialog(window_, e)) return true;
  switch (e->type()) {
    case QEvent::ShortcutOverride:
      // No toolkit shortcut in our windows: the window system has the letters.
      e->accept();
      return true;
    case QEvent::KeyPress: {
      KeyPress k = ToKeyPress(*static_cast<QKeyEvent*>(e));
      bool taken = false;
      window_->Report([&](TWindow& w) { taken = w.DialogKey(k); });
      return taken;
    }
    case QEvent::FocusIn: {
      // A click in a field moves the window system's focus too.
      QVariant id = static_cast<QWidget*>(o)->property("tolvarekId");
      if (id.isValid()) window_->Report([&](TWindow& w) { w.UserFocus(id.toInt()); });
      return false;
    }
    default:
      return false;
  }
}
