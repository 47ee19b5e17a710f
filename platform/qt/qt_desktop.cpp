#include "platform/qt/qt_desktop.h"

#include <glib.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSocketNotifier>
#include <QStringListModel>
#include <QStyleHints>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdlib>

#include "platform/os/help_document.h"
#include "platform/os/local_time.h"
#include "platform/qt/caret_rest.h"
#include "platform/qt/desktop_notifier.h"
#include "platform/qt/log_viewer.h"
#include "platform/qt/opaque_label.h"
#include "platform/qt/quiet_show.h"
#include "platform/qt/sound_beep.h"
#include "platform/qt/tray_icon.h"
#include "platform/qt/x11_iconizer.h"
#include "platform/window_system/application.h"
#include "platform/window_system/control_names.h"
#include "platform/window_system/event_loop.h"
#include "platform/window_system/services.h"
#include "platform/window_system/template_text.h"
#include "platform/window_system/win_types.h"
#include "platform/window_system/window.h"

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string S(const QString& s) {
  return s.toUtf8().toStdString();
}

// One dialog unit is a quarter of the average character width across and an
// eighth of the character height down.
struct BaseUnits {
  int x, y;
};

BaseUnits Units(const QFont& font) {
  QFontMetrics fm(font);
  int width = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return BaseUnits{(width / 26 + 1) / 2, fm.height()};
}

// The room a control's fixed text needs across, beyond the text itself.
int Padding(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
      return 10;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      return 22;
    case ControlKind::GroupBox:
      return 12;
    default:
      return 2;
  }
}

// Grows the units until every fixed text fits its control: a wide default
// font then keeps the template's proportions and cuts nothing off.
BaseUnits FitTexts(const DialogTemplate& t, const QFont& font, BaseUnits u) {
  QFontMetrics fm(font);
  double ratio = WideningRatio(t, u.x / 4.0, [&fm](const ControlTemplate& c, const MarkedText& m) {
    return static_cast<double>(fm.horizontalAdvance(Q(m.plain)) + Padding(c.kind));
  });
  if (ratio > 1) u.x = static_cast<int>(std::ceil(u.x * ratio));
  return u;
}

QRect ToPixels(const DialogRect& r, BaseUnits u) {
  return QRect(r.x * u.x / 4, r.y * u.y / 8, r.cx * u.x / 4, r.cy * u.y / 8);
}

// The key as the window system takes it; Key::Char with no text for keys it has no name for.
KeyPress ToKeyPress(const QKeyEvent& e) {
  static const std::pair<int, Key> keys[] = {
      {Qt::Key_Tab, Key::Tab},
      {Qt::Key_Backtab, Key::Tab},
      {Qt::Key_Return, Key::Return},
      {Qt::Key_Enter, Key::Return},
      {Qt::Key_Escape, Key::Escape},
      {Qt::Key_Up, Key::Up},
      {Qt::Key_Down, Key::Down},
      {Qt::Key_Left, Key::Left},
      {Qt::Key_Right, Key::Right},
      {Qt::Key_Home, Key::Home},
      {Qt::Key_End, Key::End},
      {Qt::Key_Delete, Key::Delete},
      {Qt::Key_Backspace, Key::Backspace},
      {Qt::Key_PageUp, Key::PageUp},
      {Qt::Key_PageDown, Key::PageDown},
      {Qt::Key_F1, Key::F1},
      {Qt::Key_F5, Key::F5},
  };
  KeyPress k;
  Qt::KeyboardModifiers m = e.modifiers();
  if (m & Qt::ShiftModifier || e.key() == Qt::Key_Backtab) k.mods |= kShift;
  if (m & Qt::ControlModifier) k.mods |= kCtrl;
  if (m & Qt::AltModifier) k.mods |= kAlt;
  for (auto [q, key] : keys)
    if (q == e.key()) {
      k.key = key;
      return k;
    }
  // With Alt held the text may be empty or composed; the key code names the letter.
  if ((k.mods & (kAlt | kCtrl)) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
    k.text = std::string(1, static_cast<char>('a' + (e.key() - Qt::Key_A)));
  else if (e.key() == Qt::Key_Space)
    k.text.assign(1, ' ');
  else
    k.text = S(e.text());
  return k;
}

// The window of one TWindow. It only shows the window system's state and
// reports what the user did.
class QtWindow : public QDialog {
 public:
  QtWindow(TWindow& w, QWidget* parent) : QDialog(parent), win_(&w) {}

  TWindow* Win() const { return win_; }
  void Forget() { win_ = nullptr; }

  // Runs a report to the window system; false when the window is gone after it.
  template <class F>
  bool Report(F&& f) {
    if (!win_) return false;
    QPointer<QtWindow> self(this);
    f(*win_);
    return self && win_;
  }

  int FocusedId() const {
    QWidget* f = focusWidget();
    while (f && f != this) {
      QVariant id = f->property("tolvarekId");
      if (id.isValid()) return id.toInt();
      f = f->parentWidget();
    }
    return 0;
  }

  QWidget* WidgetOf(int index) const {
    return index >= 0 && index < widgets_.size() ? widgets_[index] : nullptr;
  }
  QList<QWidget*> widgets_;

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The window system decides; it closes the window itself when it should.
    e->ignore();
    if (win_ && (win_->Template().style & WS_SYSMENU)) Report([](TWindow& w) { w.UserCloseBox(); });
  }
  void reject() override {}

 private:
  TWindow* win_;
};

// Room for the typing limit in UTF-16 units, which is what the widget counts:
// a character outside the first plane takes two. The window system holds the
// limit itself, in characters, and hands back what it keeps of a longer text;
// a longer text the program set is shown whole, never cut.
int TypingRoom(const TTextControl& c) {
  if (!c.TextLimit()) return 32767;
  return static_cast<int>(std::max(c.TextLimit() * 2, static_cast<size_t>(Q(c.GetText()).size())));
}

QtWindow* WindowOf(TWindow& w) {
  return static_cast<QtWindow*>(w.Peer);
}

// A box is centred on its owner's frame; an owner just shown has none until
// the window manager has placed it, so the box waits for that, briefly at most.
void AwaitPlaced(QWidget* owner) {
  if (!owner || !owner->isVisible() || owner->isMinimized() || !owner->windowHandle()) return;
  QTimer backstop;
  backstop.setSingleShot(true);
  backstop.start(2000);
  while (!owner->windowHandle()->isExposed() && backstop.isActive())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
}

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

// Times, dates and command lines read left to right. Told so (by the key a
// keyboard sends for it; the widget has no call for it), an empty field no
// longer asks the input method which way the keyboard writes as it draws its
// caret, which Qt's Wayland plugin answers by a crash where the compositor
// has no keyboard. Sent before our key filter is on the field.
void LeftToRight(QLineEdit* e) {
  e->setLayoutDirection(Qt::LeftToRight);
  QKeyEvent direction(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
  QCoreApplication::sendEvent(e, &direction);
}

// Every key pressed in a window goes to the window system first; what it
// leaves (typing in a field, the list's own keys) goes on to the widget.
class KeyReport : public QObject {
 public:
  explicit KeyReport(QtWindow* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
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

 private:
  QtWindow* window_;
};

}  // namespace

QRect DialogToPixels(const DialogTemplate& t, const DialogRect& r, const QFont& font) {
  return ToPixels(r, FitTexts(t, font, Units(font)));
}

const QIcon& ProgramIcon() {
  static const QIcon icon(":/tolvarek.svg");
  return icon;
}

QtDesktop::QtDesktop()
    : wake_(std::make_unique<WakeTimer>()), caretRest_(std::make_unique<CaretRest>()) {
  if (QGuiApplication::platformName() == "xcb") iconizer_ = X11Iconizer::Open();
}

QtDesktop::~QtDesktop() {
  delete help_;
}

void QtDesktop::TrayChanged(const std::string& tooltip) {
  lastTooltip_ = tooltip;
  if (!trayLooked_) {
    trayLooked_ = true;
    // Qt's check calls the tray watcher and waits up to 25 s for it: made
    // only once the watcher answered us without waiting, or when there is none.
    trayAsk_ = std::make_unique<QObject>();
    AskTrayWatcher(trayAsk_.get(), [this](bool mayAskQt) {
      if (!mayAskQt || tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) return;
      tray_ = std::make_unique<TrayIcon>(*this);
      tray_->SetToolTip(lastTooltip_);
      tray_->Show();
    });
  }
  if (tray_) tray_->SetToolTip(tooltip);
}

DesktopCaps QtDesktop::Capabilities() const {
  return DesktopCaps{true, iconizer_ != nullptr, true, true, true};
}

// A tick reads the clock once: its handlers and texts see the moment it
// woke at. Outside a tick, and in a loop a tick's box runs, each read is new.
LocalMillis QtDesktop::Now() {
  return tickNow_ ? *tickNow_ : SystemLocalNow(true);
}

void QtDesktop::OpenWindow(TWindow& w) {
  const DialogTemplate& t = w.Template();
  QWidget* parent = w.Parent() ? WindowOf(*w.Parent()) : nullptr;
  auto* window = new QtWindow(w, parent);
  w.Peer = window;
  Qt::WindowFlags flags =
      (parent ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (t.style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
  if (!parent && (t.style & WS_MINIMIZEBOX)) flags |= Qt::WindowMinimizeButtonHint;
  window->setWindowFlags(flags);
  window->setWindowTitle(Q(t.caption));
  window->setWindowIcon(ProgramIcon());
  if (w.IsModal()) window->setWindowModality(Qt::ApplicationModal);
  if (!t.className.empty()) window->setObjectName(Q(t.className));

  BaseUnits u = FitTexts(t, window->font(), Units(window->font()));
  QRect frame = ToPixels(t.rect, u);
  window->setFixedSize(frame.size());
  QPoint origin = parent ? parent->geometry().topLeft()
                         : (QGuiApplication::primaryScreen()
                                ? QGuiApplication::primaryScreen()->availableGeometry().topLeft()
                                : QPoint());
  window->move(origin + frame.topLeft());

  auto* keys = new KeyReport(window);
  window->installEventFilter(keys);
  // A group's controls are its children, so that a screen reader tells two
  // groups of "Yes" and "No" apart; made in template order, the tab order.
  const std::vector<ControlName> names = ControlNames(t);
  std::vector<QWidget*> built;
  for (const auto& control : w.Controls()) {
    TControl& c = *control;
    const int id = c.Id();
    const size_t index = built.size();
    const int group = index < names.size() ? names[index].group : -1;
    QWidget* holder = group >= 0 ? built[static_cast<size_t>(group)] : window;
    QWidget* widget = nullptr;
    switch (c.Kind()) {
      case ControlKind::GroupBox: {
        auto* g = new QGroupBox(Q(c.GetText()), holder);
        widget = g;
        break;
      }
      case ControlKind::Static: {
        uint32_t kind = c.Style() & 0xF;
        // Texts that change are opaque, so that a new text repaints nothing beneath.
        QLabel* l = IsIcon(c.Template()) ? new QLabel(holder) : new OpaqueLabel(holder);
        l->setTextFormat(Qt::PlainText);
        if (IsIcon(c.Template())) {
          l->setPixmap(ProgramIcon().pixmap(ToPixels(c.Template().rect, u).size()));
          l->setProperty("tolvarekIcon", true);
          l->setAccessibleName(QCoreApplication::applicationName());
        }
        l->setAlignment((kind == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        // Only a static with room for two lines wraps; wrapping costs layout work at each change.
        l->setWordWrap(Wraps(c.Template()));
        if (HasBorder(c.Template())) {
          l->setFrameStyle(QFrame::Box | QFrame::Plain);
          l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
          l->setWordWrap(false);
        }
        widget = l;
        break;
      }
      case ControlKind::PushButton: {
        auto* b = new QPushButton(Q(c.GetText()), holder);
        b->setAutoDefault(false);
        b->setDefault(static_cast<TButton&>(c).IsDefault());
        QObject::connect(b, &QPushButton::clicked, window,
                         [window, id] { window->Report([id](TWindow& w) { w.UserPress(id); }); });
        widget = b;
        break;
      }
      case ControlKind::CheckBox:
      case ControlKind::RadioButton: {
        QAbstractButton* b;
        if (c.Kind() == ControlKind::CheckBox) {
          b = new QCheckBox(Q(c.GetText()), holder);
        } else {
          // Exclusive within its group, which makes it a radio button to a
          // screen reader; the states still come from the window system.
          b = new QRadioButton(Q(c.GetText()), holder);
        }
        QObject::connect(b, &QAbstractButton::clicked, window, [this, window, id, &c] {
          if (window->Report([id](TWindow& w) { w.UserClick(id); }))
            Refresh(c);  // the state is ours, not the widget's
        });
        widget = b;
        break;
      }
      case ControlKind::Edit: {
        auto* e = new QLineEdit(holder);
        LeftToRight(e);
        QObject::connect(e, &QLineEdit::textEdited, window, [window, id](const QString& text) {
          std::string typed = S(text);
          window->Report([id, &typed](TWindow& w) { w.UserType(id, typed); });
        });
        widget = e;
        break;
      }
      case ControlKind::ComboBox: {
        auto* box = new QComboBox(holder);
        // A plain list of strings: 65535 entries are one list, not 65535 items.
        box->setModel(new QStringListModel(box));
        // Its size is the template's: never measured over every item.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(std::max(
            1, c.Template().rect.cy * u.y / 8 / std::max(1, box->fontMetrics().height() + 4)));
        box->setCompleter(nullptr);
        LeftToRight(box->lineEdit());
        box->lineEdit()->installEventFilter(keys);
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, window,
                         [window, id](const QString& text) {
                           std::string typed = S(text);
                           window->Report([id, &typed](TWindow& w) { w.UserType(id, typed); });
                         });
        QObject::connect(box, QOverload<int>::of(&QComboBox::activated), window,
                         [window, id](int index) {
                           window->Report([id, index](TWindow& w) { w.UserPick(id, index); });
                         });
        widget = box;
        break;
      }
    }
    QRect r = ToPixels(c.Template().rect, u);
    if (group >= 0)
      r.translate(-ToPixels(t.controls[static_cast<size_t>(group)].rect, u).topLeft());
    // A drop-down's template height is its open list; closed it is one line high.
    if (c.Kind() == ControlKind::ComboBox) r.setHeight(widget->sizeHint().height());
    widget->setGeometry(r);
    if (index < names.size()) {
      if (!names[index].name.empty()) widget->setAccessibleName(Q(names[index].name));
      if (!names[index].description.empty())
        widget->setAccessibleDescription(Q(names[index].description));
      if (auto* box = qobject_cast<QComboBox*>(widget))
        box->lineEdit()->setAccessibleName(Q(names[index].name));
    }
    built.push_back(widget);
    widget->setProperty("tolvarekId", id);
    // By kind: a greyed control is kept from the focus by being disabled.
    widget->setFocusPolicy(Focusable(c.Kind()) ? Qt::ClickFocus : Qt::NoFocus);
    widget->installEventFilter(keys);
    c.Peer = widget;
    window->widgets_.push_back(widget);
  }
  for (const auto& control : w.Controls()) Refresh(*control);
  FocusChanged(w);
}

void QtDesktop::FocusChanged(TWindow& w) {
  QtWindow* window = WindowOf(w);
  if (!window || !w.Focused() || !w.Focused()->Peer) return;
  auto* widget = static_cast<QWidget*>(w.Focused()->Peer);
  if (!widget->hasFocus()) widget->setFocus(Qt::TabFocusReason);
}

void QtDesktop::ShowWindow(TWindow& w, int cmd) {
  QtWindow* window = WindowOf(w);
  if (!window) return;
  switch (cmd) {
    case SW_HIDE:
      window->hide();
      break;
    case SW_SHOWMINIMIZED:
      window->showMinimized();
      break;
    default: {
      if (OpensQuietly()) {
        // Modal to Qt, it would be given the keys as it maps; the window
        // system blocks its owner all the same.
        if (!window->isVisible()) window->setWindowModality(Qt::NonModal);
        ShowQuietly(window);
        break;
      }
      ShowWithKeys(window);
      if (activation_ && window->isVisible() &&
          QGuiApplication::platformName().startsWith("wayland")) {
        BringForward(window);
        break;
      }
      window->showNormal();
      window->raise();
      window->activateWindow();
      break;
    }
  }
  activation_.reset();
}

void QtDesktop::ActivateWith(const std::string& token) {
  activation_ = token;
}

void QtDesktop::BringForward(QWidget* window) {
  // A Wayland compositor lets a window come forward only with a token for it,
  // and tells nobody of a window it minimized. Qt's shell activates with the
  // token it finds in XDG_ACTIVATION_TOKEN; a compositor without activation
  // (weston) leaves the window where it is, so then it is mapped anew, which
  // any compositor shows as a new window, in front and not minimized.
  auto remap = [](QWidget* w) {
    w->hide();
    w->showNormal();
    w->activateWindow();
  };
  if (activation_->empty()) {
    if (!window->isActiveWindow()) remap(window);
    return;
  }
  qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(*activation_));
  window->showNormal();
  window->raise();
  window->activateWindow();
  QPointer<QWidget> w = window;
  QTimer::singleShot(500, window, [w, remap] {
    qunsetenv("XDG_ACTIVATION_TOKEN");
    if (w && w->isVisible() && !w->isActiveWindow()) remap(w);
  });
}

void QtDesktop::CloseWindow(TWindow& w) {
  QtWindow* window = WindowOf(w);
  if (!window) return;
  window->Forget();
  for (const auto& c : w.Controls()) c->Peer = nullptr;
  w.Peer = nullptr;
  bool hadKeys = window->isActiveWindow();
  // The user was in this dialog: a box that follows it in the same tick (the
  // cancel notice) is the answer to what they did, and takes the keys.
  if (hadKeys && w.IsModal() && timerDepth_ > 0) handedBack_ = true;
  window->hide();
  window->deleteLater();
  // Give the keyboard back to the window below, also where no window manager
  // does; but only the keys this window had, never another program's.
  if (hadKeys && w.Parent() && w.Parent()->Peer) WindowOf(*w.Parent())->activateWindow();
}

void QtDesktop::EnableWindow(TWindow&, bool) {
  // Input to a disabled window is blocked by the modality of what is open over it.
}

void QtDesktop::Refresh(TControl& c) {
  auto* widget = static_cast<QWidget*>(c.Peer);
  if (!widget) return;
  QSignalBlocker block(widget);
  QString text = Q(c.GetText());
  widget->setEnabled(c.Enabled());
  widget->setToolTip(Q(c.Tip()));
  switch (c.Kind()) {
    case ControlKind::Static:
      // An icon static's text names its icon; it is not shown.
      if (!widget->property("tolvarekIcon").toBool()) static_cast<QLabel*>(widget)->setText(text);
      break;
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(widget)->setTitle(text);
      widget->setAccessibleName(Q(SpokenText(c.GetText())));
      break;
    case ControlKind::PushButton:
      static_cast<QPushButton*>(widget)->setText(text);
      widget->setAccessibleName(Q(SpokenText(c.GetText())));
      break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
      auto* b = static_cast<QAbstractButton*>(widget);
      int state = static_cast<TCheckBox&>(c).GetCheck();
      if (auto* box = qobject_cast<QCheckBox*>(b)) {
        box->setTristate(state != 0 && state != 1);
        box->setCheckState(state == 1   ? Qt::Checked
                           : state == 0 ? Qt::Unchecked
                                        : Qt::PartiallyChecked);
      } else if (state == 0 && b->isChecked()) {
        // An exclusive button does not let go of its check by itself.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
      } else {
        b->setChecked(state != 0);
      }
      break;
    }
    case ControlKind::Edit: {
      auto* e = static_cast<QLineEdit*>(widget);
      e->setMaxLength(TypingRoom(static_cast<TTextControl&>(c)));
      if (e->text() != text) {
        int cursor = e->cursorPosition();
        e->setText(text);
        e->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
      }
      break;
    }
    case ControlKind::ComboBox: {
      auto* box = static_cast<QComboBox*>(widget);
      auto& combo = static_cast<TComboBox&>(c);
      // The items only when they changed: comparing a long list at every
      // refresh froze the window.
      const QVariant shown = box->property("tolvarekItems");
      if (!shown.isValid() || shown.toULongLong() != combo.ItemsRevision()) {
        const auto& items = combo.Items();
        QStringList list;
        list.reserve(static_cast<qsizetype>(items.size()));
        for (const auto& s : items) list.push_back(Q(s));
        static_cast<QStringListModel*>(box->model())->setStringList(list);
        box->setProperty("tolvarekItems", QVariant::fromValue<qulonglong>(combo.ItemsRevision()));
      }
      QSignalBlocker blockEdit(box->lineEdit());
      box->lineEdit()->setMaxLength(TypingRoom(combo));
      box->setCurrentIndex(combo.GetSelIndex());
      if (box->lineEdit()->text() != text) box->lineEdit()->setText(text);
      if (combo.TextSelected()) box->lineEdit()->selectAll();
      break;
    }
  }
}

void QtDesktop::TimersChanged() {
  if (!Application()) return;
  if (!wakeNotifier_) {
    wakeNotifier_ = std::make_unique<QSocketNotifier>(wake_->Fd(), QSocketNotifier::Read);
    QObject::connect(wakeNotifier_.get(), &QSocketNotifier::activated, [this] {
      wake_->Acknowledge();
      FireTimers();
    });
    // The zone file is read again only when its watch speaks.
    if (int zone = ZoneWatchFd(); zone >= 0) {
      zoneNotifier_ = std::make_unique<QSocketNotifier>(zone, QSocketNotifier::Read);
      QObject::connect(zoneNotifier_.get(), &QSocketNotifier::activated, [] { FollowZoneFile(); });
    }
  }
  auto earliest = Application()->GetPlatform().timers.Earliest();
  if (!earliest) {
    wake_->Cancel();
    return;
  }
  // Measured from the clock as it is now, not as the running tick read it.
  wake_->At(*earliest, SystemLocalNow(true));
}

bool QtDesktop::OpensQuietly() const {
  // A window the clock opens (the countdown, the advisory, a box from a tick)
  // while the user works in another program does not take the keys; a click
  // on it or raising it does. A window the user asked for takes them.
  if (timerDepth_ == 0 || handedBack_) return false;
  // Typing in our own main window is no more meant for the countdown than
  // typing in another program: only a dialog of ours the user works in keeps
  // the keys for what opens from it.
  QWidget* active = QApplication::activeWindow();
  return !active || active->windowModality() == Qt::NonModal;
}

void QtDesktop::FireTimers() {
  {
    struct Depth {
      int& d;
      explicit Depth(int& depth) : d(depth) { ++d; }
      ~Depth() { --d; }
    } depth(timerDepth_);
    tickNow_ = SystemLocalNow(true);
    FireDueTimers(*this);
    tickNow_.reset();
  }
  if (timerDepth_ == 0) handedBack_ = false;
  TimersChanged();
}

void QtDesktop::RunLoop(TWindow*, const std::function<bool()>& done) {
  QEventLoop loop;
  loops_.push_back(Loop{&loop, done});
  tickNow_.reset();
  while (!done()) loop.exec();
  tickNow_.reset();
  std::erase_if(loops_, [&](const Loop& l) { return l.loop == &loop; });
}

void QtDesktop::WakeLoops() {
  for (const Loop& l : loops_)
    if (l.done()) l.loop->quit();
}

int QtDesktop::MessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                          unsigned style) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (style & MB_ICONMASK) {
    case MB_ICONSTOP:
      icon = QMessageBox::Critical;
      break;
    case MB_ICONQUESTION:
      icon = QMessageBox::Question;
      break;
    case MB_ICONEXCLAMATION:
      icon = QMessageBox::Warning;
      break;
    case MB_ICONINFORMATION:
      icon = QMessageBox::Information;
      break;
  }
  unsigned type = style & MB_TYPEMASK;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton first = QMessageBox::Ok, escape = QMessageBox::Ok;
  if (type == MB_YESNOCANCEL || type == MB_YESNO) {
    buttons = QMessageBox::Yes | QMessageBox::No;
    first = QMessageBox::Yes;
    escape = QMessageBox::No;
  }
  if (type == MB_YESNOCANCEL) {
    buttons |= QMessageBox::Cancel;
    escape = QMessageBox::Cancel;
  }
  QWidget* parent = owner ? WindowOf(*owner) : nullptr;
  AwaitPlaced(parent);
  QMessageBox box(icon, Q(caption), Q(text), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowIcon(ProgramIcon());
  box.setDefaultButton(first);
  // Escape and the close box answer as Cancel would, or No where there is no Cancel.
  box.setEscapeButton(escape);
  if (OpensQuietly()) KeepKeysAway(&box);
  tickNow_.reset();
  int r = box.exec();
  tickNow_.reset();
  if (r == QMessageBox::Yes) return IDYES;
  if (r == QMessageBox::No) return IDNO;
  if (r == QMessageBox::Cancel) return IDCANCEL;
  return IDOK;
}

SoundBeep& QtDesktop::Sound() {
  if (!sound_)
    sound_ = std::make_unique<SoundBeep>([] {
      // From the sound thread: the bell is rung by the GUI thread.
      QMetaObject::invokeMethod(
          qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
    });
  return *sound_;
}

void QtDesktop::Beep() {
  Sound().Play("bell");
}

void QtDesktop::MinimizeProgram(int session) {
  if (iconizer_) iconizer_->Watch(session);
}

void QtDesktop::WarningBeep() {
  Sound().Play("dialog-warning");
}

void QtDesktop::Help(TWindow* w, const std::string&, unsigned command) {
  if (command == HELP_QUIT) {
    delete help_;
    help_ = nullptr;
    return;
  }
  if (!help_) {
    help_ = new QTextBrowser();
    help_->setWindowTitle("Tolvarek Help");
    help_->setWindowIcon(ProgramIcon());
    help_->setOpenExternalLinks(false);
    // Fits the screen it opens on, with room for the window manager's frame.
    QSize size(640, 600);
    if (QScreen* screen = QGuiApplication::primaryScreen())
      size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    help_->resize(size);
    for (QKeySequence key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      auto* close = new QShortcut(key, help_);
      QObject::connect(close, &QShortcut::activated, help_, [this] {
        help_->close();
        // The keyboard back to the window Help was asked from, also where no window manager does.
        if (helpOwner_) helpOwner_->activateWindow();
      });
    }
    // Read here, not by the browser: its own open would wait on a FIFO for good.
    std::string path = HelpDocument(), note;
    std::string html = ReadHelpDocument(path, &note);
    if (note.empty()) {
      help_->document()->setBaseUrl(QUrl::fromLocalFile(Q(path)));
      help_->setHtml(QString::fromUtf8(html));
    } else {
      help_->setPlainText(Q(note));
    }
  }
  helpOwner_ = w ? WindowOf(*w) : nullptr;
  help_->show();
  help_->raise();
  help_->activateWindow();
}

bool QtDesktop::ViewTextFile(const std::filesystem::path& file) {
  if (!viewer_) {
    viewer_ = std::make_unique<LogViewer>();
    viewer_->setWindowIcon(ProgramIcon());
  }
  // Opened from a modal dialog (View Log in Options), the viewer goes on top
  // of it, or Qt would block it and its Close would do nothing until then.
  QWidget* modal = QApplication::activeModalWidget();
  Qt::WindowModality modality =
      modal && modal != viewer_.get() ? Qt::ApplicationModal : Qt::NonModal;
  if (viewer_->windowModality() != modality) {
    viewer_->hide();  // Qt takes a new modality only on a hidden window
    viewer_->setWindowModality(modality);
  }
  viewer_->show();
  viewer_->raise();
  viewer_->activateWindow();
  viewer_->Open(file);
  return true;
}

void QtDesktop::Notify(const std::string& summary, const std::string& body) {
  if (SessionBusIsThere()) PostNotification(QDBusConnection::sessionBus(), Q(summary), Q(body));
}
