#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "platform/qt/accessible_box.h"
#include "platform/qt/combo_items.h"
#include "platform/qt/opaque_label.h"
#include "platform/qt/qt_text_view.h"
#include "platform/qt/qt_window_keys.h"
#include "platform/qt/quiet_show.h"
#include "platform/window_system/control_names.h"
#include "platform/window_system/template_text.h"
#include "platform/window_system/text_view.h"
#include "platform/window_system/win_types.h"

namespace {

// Room for the typing limit in UTF-16 units, which is what the widget counts:
// a character outside the first plane takes two. The window system holds the
// limit itself, in characters, and hands back what it keeps of a longer text;
// a longer text the program set is shown whole, never cut.
int TypingRoom(const TTextControl& c) {
  if (!c.TextLimit()) return 32767;
  return static_cast<int>(std::max(c.TextLimit() * 2, static_cast<size_t>(Q(c.GetText()).size())));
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

// "Alt+E" for 'e', as Qt writes a shortcut; empty for none.
QString KeyText(char letter) {
  if (letter == 0) return {};
  return QKeySequence::fromString(QStringLiteral("Alt+") + QChar(letter).toUpper())
      .toString(QKeySequence::NativeText);
}

// Qt gives a field in a group box the group's letter as its shortcut, and
// one outside a group none. A field whose letter is another (the date field
// after the time field, which has the group's) is told its own by a hidden
// label that is its buddy, which Qt reads before the group.
void GiveFieldItsKey(QWidget* field, const ControlName& name, const std::string& groupText) {
  if (MnemonicLetter(groupText) == name.key) return;
  QString text = Q(name.name);
  if (name.key) {
    const qsizetype at = text.indexOf(QChar(name.key), 0, Qt::CaseInsensitive);
    text = at < 0 ? QStringLiteral("&") + QChar(name.key) + QStringLiteral(" ") + text
                  : text.insert(at, QLatin1Char('&'));
  }
  auto* label = new QLabel(text, field->parentWidget());
  label->setBuddy(field);
  label->hide();
}

bool Sizable(const TWindow& w) {
  return (w.Template().style & WS_THICKFRAME) != 0;
}

}  // namespace

QtWindow* QtWindowOf(const TWindow& w) {
  return dynamic_cast<QtWindow*>(w.Peer());
}

QWidget* QtWidgetOf(const TControl& c) {
  QtWindow* w = QtWindowOf(*c.Parent());
  return w ? w->WidgetFor(c) : nullptr;
}

QtWindow::QtWindow(TWindow& w, QWidget* parent) : QDialog(parent), win_(&w) {
  const DialogTemplate& t = w.Template();
  Qt::WindowFlags flags = (parent || (t.style & DS_MODALFRAME) ? Qt::Dialog : Qt::Window) |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (t.style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
  if (!parent && (t.style & WS_MINIMIZEBOX)) flags |= Qt::WindowMinimizeButtonHint;
  // A sizable window (a viewer) has the frame of any main window.
  if (Sizable(w)) flags = Qt::Window;
  setWindowFlags(flags);
  setWindowTitle(Q(t.caption));
  setWindowIcon(ProgramIcon());
  if (w.IsModal()) setWindowModality(Qt::ApplicationModal);
  if (!t.className.empty()) setObjectName(Q(t.className));

  units_ = UnitsFor(t, font());
  QRect frame = ToPixels(t.rect, units_);
  if (Sizable(w)) {
    // Fits the screen it opens on, with room for the window manager's frame.
    QSize size = frame.size();
    if (QScreen* screen = QGuiApplication::primaryScreen())
      size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
  } else {
    setFixedSize(frame.size());
  }
  // Not moved, a dialog centres itself on its owner (or the screen) as it
  // shows, and the window manager places a sizable window.
  if (!(t.style & DS_CENTER) && !Sizable(w)) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QPoint origin = parent   ? parent->geometry().topLeft()
                    : screen ? screen->availableGeometry().topLeft()
                             : QPoint();
    move(origin + frame.topLeft());
  }

  InstallAccessibleBoxes();
  auto* keys = new WindowKeys(this);
  installEventFilter(keys);
  // A group's controls are its children, so that a screen reader tells two
  // groups of "Yes" and "No" apart; made in template order, the tab order.
  const std::vector<ControlName> names = ControlNames(t);
  std::vector<QWidget*> built;
  for (const auto& control : w.Controls()) {
    const size_t index = built.size();
    const int group = index < names.size() ? names[index].group : -1;
    groups_.push_back(group);
    QWidget* widget = Build(*control, keys, group >= 0 ? built[static_cast<size_t>(group)] : this);
    if (index < names.size()) {
      if (!names[index].name.empty()) widget->setAccessibleName(Q(names[index].name));
      if (!names[index].description.empty())
        widget->setAccessibleDescription(Q(names[index].description));
      if (auto* box = qobject_cast<QComboBox*>(widget)) {
        box->lineEdit()->setAccessibleName(Q(names[index].name));
        SetAccessibleKey(box, KeyText(names[index].key));
      } else if (control->Kind() == ControlKind::Edit) {
        GiveFieldItsKey(widget, names[index],
                        group >= 0 ? t.controls[static_cast<size_t>(group)].text : "");
      }
    }
    built.push_back(widget);
    widget->setProperty("tolvarekId", control->Id());
    // By kind: a greyed control is kept from the focus by being disabled.
    widget->setFocusPolicy(Focusable(control->Kind()) ? Qt::ClickFocus : Qt::NoFocus);
    widget->installEventFilter(keys);
    widgets_[control.get()] = widget;
  }
  Layout();
  for (const auto& control : w.Controls()) Refresh(*control);
  FocusChanged();
}

QWidget* QtWindow::Build(TControl& c, QObject* keys, QWidget* holder) {
  const int id = c.Id();
  switch (c.Kind()) {
    case ControlKind::GroupBox:
      return new QGroupBox(Q(c.GetText()), holder);
    case ControlKind::Static: {
      uint32_t kind = c.Style() & 0xF;
      // Texts that change are opaque, so that a new text repaints nothing beneath.
      QLabel* l = IsIcon(c.Template()) ? new QLabel(holder) : new OpaqueLabel(holder);
      l->setTextFormat(Qt::PlainText);
      if (IsIcon(c.Template())) {
        l->setPixmap(IconNamed(c.GetText()).pixmap(ToPixels(c.Template().rect, units_).size()));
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
      return l;
    }
    case ControlKind::PushButton: {
      auto* b = new QPushButton(Q(c.GetText()), holder);
      b->setAutoDefault(false);
      b->setDefault(static_cast<TButton&>(c).IsDefault());
      connect(b, &QPushButton::clicked, this,
              [this, id] { Report([id](TWindow& w) { w.UserPress(id); }); });
      return b;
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
      connect(b, &QAbstractButton::clicked, this, [this, id, &c] {
        if (Report([id](TWindow& w) { w.UserClick(id); })) Refresh(c);  // the state is ours
      });
      return b;
    }
    case ControlKind::Edit: {
      auto* e = new QLineEdit(holder);
      LeftToRight(e);
      connect(e, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        std::string typed = S(text);
        Report([id, &typed](TWindow& w) { w.UserType(id, typed); });
      });
      return e;
    }
    case ControlKind::ComboBox: {
      auto* box = new QComboBox(holder);
      box->setEditable(true);
      box->setInsertPolicy(QComboBox::NoInsert);
      box->setMaxVisibleItems(std::max(
          1, c.Template().rect.cy * units_.y / 8 / std::max(1, box->fontMetrics().height() + 4)));
      box->setCompleter(nullptr);
      LeftToRight(box->lineEdit());
      // The window system's own list, not 65535 items of the box's.
      auto* items = new ComboItems(box);
      box->setModel(items);
      lists_.push_back(items);
      // Its size is the template's: never measured over every item.
      box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      box->lineEdit()->installEventFilter(keys);
      connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& text) {
        std::string typed = S(text);
        Report([id, &typed](TWindow& w) { w.UserType(id, typed); });
      });
      connect(box, QOverload<int>::of(&QComboBox::activated), this, [this, id](int index) {
        Report([id, index](TWindow& w) { w.UserPick(id, index); });
      });
      return box;
    }
    case ControlKind::TextView: {
      auto& view = static_cast<TTextView&>(c);
      if (!(c.Style() & kViewDocument)) return new QtTextView(view, holder);
      // A document is laid out by the toolkit, which scrolls it too.
      auto* browser = new QTextBrowser(holder);
      browser->setOpenExternalLinks(false);
      return browser;
    }
  }
  return new QWidget(holder);
}

void QtWindow::Layout() {
  const DialogTemplate& t = win_->Template();
  int across = width() * 4 / std::max(1, units_.x), down = height() * 8 / std::max(1, units_.y);
  auto place = [&](size_t i) {
    DialogRect r = t.controls[i].rect;
    return Sizable(*win_) ? Anchored(t, r, across, down) : r;
  };
  for (size_t i = 0; i < win_->Controls().size(); ++i) {
    const auto& control = win_->Controls()[i];
    QRect px = ToPixels(place(i), units_);
    // A control inside a group box stands where the box's corner is.
    if (groups_[i] >= 0)
      px.translate(-ToPixels(place(static_cast<size_t>(groups_[i])), units_).topLeft());
    QWidget* widget = widgets_[control.get()];
    // A drop-down's template height is its open list; closed it is one line high.
    if (control->Kind() == ControlKind::ComboBox) px.setHeight(widget->sizeHint().height());
    widget->setGeometry(px);
  }
}

void QtWindow::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (win_ && Sizable(*win_)) Layout();
}

void QtWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Qt's own frame on Wayland sets the state of the window's QWindow, and
  // tells the widget nothing.
  if (QWindow* handle = windowHandle(); handle && handle != watched_) {
    watched_ = handle;
    connect(handle, &QWindow::windowStateChanged, this,
            [this](Qt::WindowState state) { StateChanged(state); });
  }
}

void QtWindow::StateChanged(Qt::WindowState state) {
  if (!win_ || Sizable(*win_)) return;
  // A window manager keeps to the buttons a window asks for; Qt's own frame
  // on Wayland offers minimize and maximize on every window. A box minimized
  // there cannot be brought back (weston lists no minimized window) and
  // blocks its owner for good: it is mapped anew, in front. A fixed size is
  // never maximized.
  const bool mayMinimize = !parentWidget() && (win_->Template().style & WS_MINIMIZEBOX);
  if (state != Qt::WindowMaximized && (mayMinimize || state != Qt::WindowMinimized)) return;
  // The QWindow's state, not the widget's (the frame set only that), and as
  // it was: Qt takes a minimized window back to normal at once, though the
  // compositor keeps it minimized.
  QTimer::singleShot(0, this, [this, state] {
    if (!isVisible() || !watched_) return;
    if (state == Qt::WindowMaximized)
      watched_->setWindowStates(watched_->windowStates() & ~Qt::WindowMaximized);
    if (state == Qt::WindowMinimized) {
      hide();
      showNormal();
      activateWindow();
    }
  });
}

void QtWindow::closeEvent(QCloseEvent* e) {
  // The window system decides; it closes the window itself when it should.
  e->ignore();
  if (win_ && (win_->Template().style & WS_SYSMENU)) Report([](TWindow& w) { w.UserCloseBox(); });
}

void QtWindow::Forget() {
  win_ = nullptr;
  // Its controls go before this window does (it is deleted later): the boxes
  // no longer read their lists.
  for (ComboItems* items : lists_) items->Show(nullptr);
}

QWidget* QtWindow::WidgetFor(const TControl& c) const {
  auto it = widgets_.find(&c);
  return it == widgets_.end() ? nullptr : it->second;
}

void QtWindow::FocusChanged() {
  if (!win_ || !win_->Focused()) return;
  QWidget* widget = WidgetFor(*win_->Focused());
  if (widget && !widget->hasFocus()) widget->setFocus(Qt::TabFocusReason);
}

void QtWindow::Refresh(TControl& c) {
  QWidget* widget = WidgetFor(c);
  if (!widget) return;
  QSignalBlocker block(widget);
  widget->setEnabled(c.Enabled());
  widget->setToolTip(Q(c.Tip()));
  QString text = Q(c.GetText());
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
      auto& field = static_cast<TTextControl&>(c);
      // setMaxLength sets the text again, and that drops the selection.
      if (int room = TypingRoom(field); e->maxLength() != room) e->setMaxLength(room);
      if (e->text() != text) {
        int cursor = e->cursorPosition();
        e->setText(text);
        e->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
      }
      // Tab into a filled field selects it all, so what is typed replaces it.
      if (field.TextSelected() && e->selectedText() != e->text()) e->selectAll();
      break;
    }
    case ControlKind::ComboBox: {
      auto* box = static_cast<QComboBox*>(widget);
      auto& combo = static_cast<TComboBox&>(c);
      // The items only when they changed: comparing a long list at every
      // refresh froze the window.
      const QVariant shown = box->property("tolvarekItems");
      if (!shown.isValid() || shown.toULongLong() != combo.ItemsRevision()) {
        static_cast<ComboItems*>(box->model())->Show(&combo.Items());
        box->setProperty("tolvarekItems", QVariant::fromValue<qulonglong>(combo.ItemsRevision()));
      }
      QSignalBlocker blockEdit(box->lineEdit());
      box->lineEdit()->setMaxLength(TypingRoom(combo));
      box->setCurrentIndex(combo.GetSelIndex());
      if (box->lineEdit()->text() != text) box->lineEdit()->setText(text);
      if (combo.TextSelected()) box->lineEdit()->selectAll();
      break;
    }
    case ControlKind::TextView: {
      auto& view = static_cast<TTextView&>(c);
      if (auto* shown = dynamic_cast<QtTextView*>(widget)) {
        shown->Sync();
        break;
      }
      // A document is read once: laid out again only when it changes.
      auto* browser = static_cast<QTextBrowser*>(widget);
      QString html = view.Html().empty() ? QString() : QString::fromUtf8(view.Html());
      if (browser->property("tolvarekSource").toString() != Q(view.Source()) ||
          browser->property("tolvarekLines").toULongLong() != view.LineCount()) {
        browser->setProperty("tolvarekSource", Q(view.Source()));
        browser->setProperty("tolvarekLines", static_cast<qulonglong>(view.LineCount()));
        if (html.isEmpty()) {
          std::string text;
          for (size_t i = 0; i < view.LineCount(); ++i) text += std::string(view.Line(i)) + "\n";
          browser->setPlainText(Q(text).trimmed());
        } else {
          browser->document()->setBaseUrl(QUrl::fromLocalFile(Q(view.Source())));
          browser->setHtml(html);
        }
      }
      break;
    }
  }
}
