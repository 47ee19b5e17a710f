/*
 * Converts dialog geometry, texts, keys and icon names between the window system's forms and Qt's.
 * For geometry, Units measures the font, UnitsFor widens the result for the template's fixed
 * texts, and ToPixels scales a rectangle by it. Nothing is kept between calls except constant
 * tables and the program's icon.
 */
#include "platform/qt/qt_units.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>
#include <cmath>
#include <utility>

#include "platform/window_system/message_box.h"
#include "platform/window_system/template_text.h"

QString Q(const std::string& s) {
  // The length is passed along, so a zero byte inside the text does not end it.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string S(const QString& s) {
  return s.toUtf8().toStdString();
}

namespace {

BaseUnits Units(const QFont& font) {
  QFontMetrics fm(font);
  // Over 52 letters, width / 26 is twice the average, and adding 1 before halving rounds it: 390
  // pixels give 15, then 8.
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

}  // namespace

BaseUnits UnitsFor(const DialogTemplate& t, const QFont& font) {
  BaseUnits u = Units(font);
  QFontMetrics fm(font);
  // The callback returns the pixels a text needs, without its mnemonic mark but with its control's
  // padding; u.x / 4.0 is the width of one dialog unit before widening.
  double ratio = WideningRatio(t, u.x / 4.0, [&fm](const ControlTemplate& c, const MarkedText& m) {
    return static_cast<double>(fm.horizontalAdvance(Q(m.plain)) + Padding(c.kind));
  });
  // Rounded up so that the widest text still fits: 7 at a ratio of 1.2 is 8.4 and becomes 9. The
  // height stays as measured.
  if (ratio > 1) u.x = static_cast<int>(std::ceil(u.x * ratio));
  return u;
}

QRect ToPixels(const DialogRect& r, BaseUnits u) {
  // Multiplying before dividing keeps the fraction until the end: 10 units at u.x 7 are 70 / 4 =
  // 17 pixels, where 7 / 4 first would give 10.
  return QRect(r.x * u.x / 4, r.y * u.y / 8, r.cx * u.x / 4, r.cy * u.y / 8);
}

QRect DialogToPixels(const DialogTemplate& t, const DialogRect& r, const QFont& font) {
  return ToPixels(r, UnitsFor(t, font));
}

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
      {Qt::Key_F6, Key::F6},
  };
  KeyPress k;
  Qt::KeyboardModifiers m = e.modifiers();
  // Qt reports Shift+Tab as Backtab, which the table maps to Tab, so Shift must be set here to
  // keep the direction.
  if (m & Qt::ShiftModifier || e.key() == Qt::Key_Backtab) k.mods |= kShift;
  if (m & Qt::ControlModifier) k.mods |= kCtrl;
  if (m & Qt::AltModifier) k.mods |= kAlt;
  // A named key returns with its text unset, so Return or Backspace never passes on the control
  // character Qt gives as its text.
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

const QIcon& ProgramIcon() {
  // Built at the first call, which needs the application object and the registered resources; Run
  // sets up both before it asks for the icon.
  static const QIcon icon(":/tolvarek.svg");
  return icon;
}

QIcon IconNamed(const std::string& name) {
  static const std::pair<const char*, QStyle::StandardPixmap> icons[] = {
      {kIconStop, QStyle::SP_MessageBoxCritical},
      {kIconQuestion, QStyle::SP_MessageBoxQuestion},
      {kIconExclamation, QStyle::SP_MessageBoxWarning},
      {kIconInformation, QStyle::SP_MessageBoxInformation},
  };
  for (auto [n, pixmap] : icons)
    if (name == n) return QApplication::style()->standardIcon(pixmap);
  return ProgramIcon();
}
