// The keyboard in a window: the tab order, the groups a radio button
// belongs to, mnemonics and the keys a dialog or a list takes for its own.
#include "platform/window_system/application.h"
#include "platform/window_system/template_text.h"
#include "platform/window_system/text_view.h"
#include "platform/window_system/win_types.h"
#include "platform/window_system/window.h"

size_t TWindow::IndexOf(const TControl* c) const {
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].get() == c) return i;
  return controls_.size();
}

TControl* TWindow::NextTabStop(const TControl* from, bool back) const {
  size_t n = controls_.size();
  if (n == 0) return nullptr;
  size_t at = IndexOf(from);
  // From nowhere, Tab reaches the first stop and Shift+Tab the last.
  if (at == n) at = back ? 0 : n - 1;
  const bool inRadioGroup = from && from->Kind() == ControlKind::RadioButton;
  const size_t fromGroup = inRadioGroup ? GroupStart(at) : n;
  for (size_t i = 1; i <= n; ++i) {
    size_t j = back ? (at + n * 2 - i) % n : (at + i) % n;
    TControl* c = controls_[j].get();
    if (!c->Focusable() || !c->TabStop()) continue;
    if (c->Kind() != ControlKind::RadioButton) return c;
    // Tab into a radio group lands on its checked button, as the dialog
    // manager does; the group the focus is in is passed over.
    const size_t group = GroupStart(j);
    if (group == fromGroup) continue;
    for (size_t k = group; k < n && (k == group || !controls_[k]->StartsGroup()); ++k)
      if (auto* r = dynamic_cast<TRadioButton*>(controls_[k].get());
          r && r->Focusable() && r->GetCheck() == 1)
        return r;
    return c;
  }
  return nullptr;
}

size_t TWindow::GroupStart(size_t at) const {
  while (at > 0 && !controls_[at]->StartsGroup()) --at;
  return at;
}

TControl* TWindow::NextInGroup(const TControl* from, bool back) const {
  size_t at = IndexOf(from);
  if (at == controls_.size()) return nullptr;
  size_t first = at, last = at;
  while (first > 0 && !controls_[first]->StartsGroup()) --first;
  while (last + 1 < controls_.size() && !controls_[last + 1]->StartsGroup()) ++last;
  size_t size = last - first + 1;
  for (size_t i = 1; i < size; ++i) {
    size_t j = first + (back ? (at - first + size * 2 - i) : (at - first + i)) % size;
    if (controls_[j]->Focusable()) return controls_[j].get();
  }
  return nullptr;
}

TControl* TWindow::MnemonicTarget(char letter) const {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  size_t n = controls_.size();
  size_t at = IndexOf(focus_);
  for (size_t i = 1; i <= n; ++i) {
    size_t j = at == n ? i - 1 : (at + i) % n;
    TControl* c = controls_[j].get();
    if (letter == 0 || MnemonicLetter(c->GetText()) != letter) continue;
    if (c->Focusable()) return c;
    if (!c->Enabled()) continue;  // a greyed control's letter does nothing
    // A group box's or label's letter leads to the next tab stop after it.
    for (size_t k = j + 1; k < n; ++k)
      if (controls_[k]->Focusable() && controls_[k]->TabStop()) return controls_[k].get();
    return nullptr;
  }
  return nullptr;
}

void TWindow::MoveFocus(TControl* to, bool byKeyboard) {
  if (!to || !to->Focusable()) return;
  if (to != focus_) {
    if (auto* list = dynamic_cast<TComboBox*>(focus_); list && list->Dropped())
      list->UserDrop(false);
    focus_ = to;
    if (peer_) peer_->FocusChanged();
  }
  if (auto* t = dynamic_cast<TTextControl*>(to); t && byKeyboard) t->SelectAll();
}

void TWindow::SetFocus(int id) {
  MoveFocus(FindControl(id), true);
}

void TWindow::UserFocus(int id) {
  if (!Enabled() || destroyed_) return;
  TControl* c = FindControl(id);
  if (c && c != focus_) MoveFocus(c, false);
}

void TWindow::UserActivate() {
  if (destroyed_) return;
  if (quiet_) {
    quiet_ = false;
    // The keys come here: the back end draws the focus and the caret anew.
    if (peer_) peer_->FocusChanged();
    return;
  }
  if (TWindow* over = app_ && !Enabled() ? app_->QuietDialog() : nullptr) over->UserActivate();
}

void TWindow::UserClickControl(int id) {
  // A click in a window is also a move to it.
  UserActivate();
  if (!Enabled() || destroyed_) return;
  TControl* c = FindControl(id);
  if (!c || !c->Focusable()) return;
  MoveFocus(c, false);
  if (c->Kind() == ControlKind::PushButton) return UserPress(id);
  if (c->Kind() == ControlKind::CheckBox || c->Kind() == ControlKind::RadioButton) UserClick(id);
}

bool TWindow::DialogKey(const KeyPress& k) {
  if (!Enabled() || destroyed_) return false;
  auto* view = dynamic_cast<TTextView*>(focus_);
  bool field = view || dynamic_cast<TTextControl*>(focus_) != nullptr;
  bool shift = k.mods & kShift, alt = k.mods & kAlt, ctrl = k.mods & kCtrl;
  // A viewer closes on q and Ctrl+W too, as pagers and browsers do.
  if (view && k.key == Key::Char &&
      ((k.text == "q" && !k.mods) || (k.text == "w" && k.mods == kCtrl))) {
    UserEscape();
    return true;
  }
  switch (k.key) {
    case Key::Tab:
      if (alt || ctrl) return false;
      MoveFocus(NextTabStop(focus_, shift), true);
      return true;
    case Key::Return:
      UserEnter(focus_ ? focus_->Id() : 0);
      return true;
    case Key::Escape:
      UserEscape();
      return true;
    case Key::F5:
      if (!f5Command_ || alt || ctrl) return false;
      UserF5();
      return true;
    case Key::F6:
      if (!f6Command_ || alt || ctrl) return false;
      UserF6();
      return true;
    case Key::F1:
      if (!helpCommand_) return false;
      {
        Dispatch d(this);
        Command(helpCommand_);
      }
      return true;
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right: {
      // Arrows belong to a text field; elsewhere they walk the group.
      if (field || alt || ctrl || !focus_) return false;
      TControl* to = NextInGroup(focus_, k.key == Key::Up || k.key == Key::Left);
      if (!to) return true;
      MoveFocus(to, true);
      if (to->Kind() == ControlKind::RadioButton) UserClick(to->Id());
      return true;
    }
    case Key::Char: {
      if (ctrl || k.text.size() != 1) return false;
      char ch = k.text[0];
      if (!alt && field) return false;
      if (!alt && ch == ' ') {
        if (!focus_) return false;
        if (focus_->Kind() == ControlKind::PushButton)
          UserPress(focus_->Id());
        else
          UserClick(focus_->Id());
        return true;
      }
      TControl* to = MnemonicTarget(ch);
      if (!to) return alt;
      MoveFocus(to, true);
      // The control carrying the letter acts; one reached through a label only gets the focus.
      if (MnemonicLetter(to->GetText()) != MnemonicLetter(std::string("&") + ch)) return true;
      if (to->Kind() == ControlKind::PushButton)
        UserPress(to->Id());
      else if (to->Kind() == ControlKind::CheckBox || to->Kind() == ControlKind::RadioButton)
        UserClick(to->Id());
      return true;
    }
    default:
      return false;
  }
}

bool TWindow::ListKey(const KeyPress& k) {
  auto* list = dynamic_cast<TComboBox*>(focus_);
  if (!list) return false;
  if (!list->Dropped()) {
    if (k.key == Key::Down && (k.mods & ~kAlt) == 0 && list->GetCount() > 0) {
      list->UserDrop(true);
      return true;
    }
    return false;
  }
  switch (k.key) {
    case Key::Up:
    case Key::Down:
      list->UserMoveDrop(k.key == Key::Up ? -1 : 1);
      return true;
    case Key::Home:
    case Key::End:  // a long list is not walked a line at a time
      list->UserMoveDrop(k.key == Key::Home ? -list->GetCount() : list->GetCount());
      return true;
    case Key::Return:
      list->UserPick(list->DropIndex());
      return true;
    case Key::Escape:
    case Key::Tab:
      list->UserDrop(false);
      return k.key == Key::Escape;
    default:
      return true;
  }
}

bool TWindow::KeyUnderQuietDialog(const KeyPress& k) {
  TWindow* over = app_->QuietDialog();
  // Alt with any key is a move to the dialog, as a click is; typing goes on
  // in the field the user was in, and nothing else acts while the dialog waits.
  if (k.mods & kAlt) {
    over->UserActivate();
    return true;
  }
  if (auto* t = dynamic_cast<TTextControl*>(focus_); t && !(k.mods & kCtrl)) t->UserEditKey(k);
  return true;
}

bool TWindow::UserKey(const KeyPress& k) {
  if (destroyed_) return false;
  // Alt+Tab moves to the dialog that waits for the user, from any window.
  if (k.key == Key::Tab && k.mods == kAlt && app_ && app_->QuietDialog() &&
      app_->QuietDialog() != this) {
    app_->QuietDialog()->UserActivate();
    return true;
  }
  if (!Enabled()) return app_ && app_->QuietDialog() && KeyUnderQuietDialog(k);
  if (ListKey(k)) return true;
  if (DialogKey(k)) return true;
  if (auto* t = dynamic_cast<TTextControl*>(focus_)) return t->UserEditKey(k);
  if (auto* v = dynamic_cast<TTextView*>(focus_)) return v->UserViewKey(k);
  return false;
}
