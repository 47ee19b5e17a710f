/*
 * Holds the state of a dialog's controls and applies the rules for changing it. Changes come from
 * the program (SetWindowText, SetCheck, AddString) or from the user through the User... methods;
 * both store the new state first and then call Changed, which has the window's peer, if there is
 * one, redraw the control. Typed text passes through the limit and Normalize, while text the
 * program sets skips both. A combo box works on its own items or on those of an ItemSource, and
 * keeps its selected index in step as items come and go.
 */
#include "platform/window_system/controls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/text/utf8_text.h"
#include "platform/window_system/services.h"
#include "platform/window_system/template_text.h"
#include "platform/window_system/win_types.h"
#include "platform/window_system/window.h"

namespace {
// Bytes outside A to Z pass unchanged, so multi-byte UTF-8 characters stay intact and the locale
// has no say.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool BeginsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(s[i]) != LowerAscii(prefix[i])) return false;
  return true;
}
// A text field holds no NUL: what is typed ends at the first.
std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}
}  // namespace

// Skips equal blocks of eight, then compares byte by byte from the first block that differs, since
// blocks may differ in case alone. Bytes compare unsigned, which puts non-ASCII text after ASCII.
// "ab" and "AB" are equal here, and "ab" comes before "ABC" as the shorter.
bool ListTextLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  // Equal bytes are equal letters: neighbours in a list share a long start
  // (date, time, program path), passed over eight bytes at a time.
  for (uint64_t x = 0, y = 0; i + 8 <= n; i += 8) {
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  for (; i < n; ++i) {
    auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
    auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

// The text is copied, but tmpl_ only refers to t, so the template must outlive the control.
TControl::TControl(TWindow* parent, const ControlTemplate& t)
    : text_(t.text), parent_(parent), tmpl_(t) {}

void TControl::SetWindowText(std::string_view text) {
  text_.assign(text);
  // Runs after the assignment because the text controls take their caret from the new length.
  TextSet();
  Changed();
}

bool TControl::Focusable() const {
  return enabled_ && ::Focusable(Kind());
}

void TControl::Enable(bool on) {
  enabled_ = on;
  Changed();
}

void TControl::SetTip(std::string_view tip) {
  tip_.assign(tip);
  Changed();
}

bool TControl::StartsGroup() const {
  return (tmpl_.style & WS_GROUP) != 0;
}
bool TControl::TabStop() const {
  return (tmpl_.style & WS_TABSTOP) != 0;
}

void TControl::Changed() {
  if (WindowPeer* peer = parent_->Peer()) peer->Refresh(*this);
}

bool TButton::IsDefault() const {
  // The low four bits hold the button type as one number, not as separate flags, so the whole
  // value is compared.
  return (Style() & 0xF) == BS_DEFPUSHBUTTON;
}

void TCheckBox::SetCheck(int state) {
  check_ = state;
  Changed();
}

void TCheckBox::UserClick() {
  // Only the lowest bit decides: 1 goes to 0, while 0 and 2 both go to 1.
  SetCheck((check_ & 1) ? 0 : 1);
}

void TRadioButton::UserClick() {
  // The others are cleared before this one is checked, so two never stand checked together; those
  // already clear are spared a redraw.
  for (TRadioButton* r : Parent()->RadioGroup(Id()))
    if (r != this && r->GetCheck() != 0) r->SetCheck(0);
  SetCheck(1);
}

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx.
bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// Steps back at least one byte, then over continuation bytes: in "aé" (three bytes) offset 3 leads
// to 1, and 1 to 0.
size_t CharBefore(const std::string& s, size_t at) {
  if (at == 0) return 0;
  do --at;
  while (at > 0 && Continuation(s[at]));
  return at;
}
size_t CharAfter(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  do ++at;
  while (at < s.size() && Continuation(s[at]));
  return at;
}
}  // namespace

TTextControl::TTextControl(TWindow* parent, const ControlTemplate& t) : TControl(parent, t) {
  // The base class has copied the template's text; a field starts empty instead.
  text_.clear();
}

void TTextControl::TextSet() {
  caret_ = text_.size();
  textSelected_ = false;
}

void TTextControl::SelectAll() {
  caret_ = text_.size();
  textSelected_ = !text_.empty();
  Changed();
}

std::string TTextControl::Limited(std::string_view text) const {
  text = UpToNul(text);
  // Characters, not bytes: 80 accented or Cyrillic letters are 80 characters.
  size_t chars = Utf8Length(text);
  // Text no longer than the present one passes even above the limit, so an overlong text can still
  // be shortened. With limit 5, "abc" changed to "abcdefg" gives "abcde".
  if (!limit_ || chars <= limit_ || chars <= Utf8Length(text_)) return std::string(text);
  // A longer text the program set stays whole, but typing adds nothing to it.
  if (Utf8Length(text_) >= limit_) return text_;
  return std::string(Utf8Prefix(text, limit_));
}

void TTextControl::UserSetText(std::string_view text) {
  // Limited compares with the old text_, so it must run before text_ is replaced.
  std::string t = Limited(text);
  Normalize(t);
  text_ = std::move(t);
  caret_ = text_.size();
  textSelected_ = false;
  Edited();
  Changed();
}

bool TTextControl::UserEditKey(const KeyPress& k) {
  if (k.mods & (kCtrl | kAlt)) return false;
  // The edit is made on a copy, so a refused character leaves text, caret and selection as they
  // were.
  std::string t = text_;
  size_t at = std::min(caret_, t.size());
  switch (k.key) {
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End:
      if (k.key == Key::Left) at = CharBefore(t, at);
      if (k.key == Key::Right) at = CharAfter(t, at);
      if (k.key == Key::Home) at = 0;
      if (k.key == Key::End) at = t.size();
      caret_ = at;
      textSelected_ = false;
      Changed();
      return true;
    case Key::Backspace:
    case Key::Delete:
      if (textSelected_) {
        t.clear();
        at = 0;
      } else if (k.key == Key::Backspace && at > 0) {
        size_t from = CharBefore(t, at);
        t.erase(from, at - from);
        at = from;
      } else if (k.key == Key::Delete && at < t.size()) {
        t.erase(at, CharAfter(t, at) - at);
      }
      break;
    case Key::Char:
      if (k.text.empty()) return true;
      if (textSelected_) {
        t.clear();
        at = 0;
      }
      t.insert(at, k.text);
      at += k.text.size();
      // The limit refuses the character rather than cutting the text's end.
      if (Limited(t) != t) return true;
      break;
    default:
      return false;
  }
  UserSetText(t);
  // UserSetText leaves the caret at the end; this puts it back at the place of the edit.
  caret_ = std::min(at, text_.size());
  Changed();
  return true;
}

TEdit::TEdit(TWindow* parent, const ControlTemplate& t) : TTextControl(parent, t) {}

bool TEdit::Uppercase() const {
  return (Style() & ES_UPPERCASE) != 0;
}

bool TEdit::GetLine(char* buffer, size_t size) const {
  if (text_.empty() || text_.size() + 1 > size) return false;
  std::memcpy(buffer, text_.c_str(), text_.size() + 1);
  return true;
}

void TEdit::DeleteLine() {
  SetWindowText("");
}

void TEdit::Insert(std::string_view text) {
  // The caret stands at the end after a delete, which is the only way it is used.
  std::string t = text_;
  t.append(text);
  SetWindowText(t);
}

void TEdit::Normalize(std::string& t) const {
  if (Uppercase())
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

TComboBox::TComboBox(TWindow* parent, const ControlTemplate& t) : TTextControl(parent, t) {}

int TComboBox::GetString(int index, char* buffer, size_t size) const {
  const std::string* item = Item(index);
  if (!item) return -1;
  if (size > 0) {
    size_t n = Utf8Fit(*item, size - 1).size();
    std::memcpy(buffer, item->data(), n);
    buffer[n] = '\0';
  }
  // The whole length, even when the copy was cut: "abcdef" into 4 bytes gives "abc" and returns 6.
  return static_cast<int>(item->size());
}

const std::string* TComboBox::Item(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &Items()[static_cast<size_t>(index)];
}

void TComboBox::ShowItems(ItemSource* source) {
  source_ = source;
  // The old index belongs to the former list.
  selected_ = -1;
  Changed();
}

void TComboBox::ItemAdded(int index) {
  // An item inserted at or before the selected one pushes it down: selected 3, insertion at 3,
  // selected 4. With no selection, -1 stays below every index.
  if (selected_ >= index) ++selected_;
  Changed();
}

void TComboBox::ItemRemoved(int index) {
  if (selected_ == index)
    selected_ = -1;
  else if (selected_ > index)
    --selected_;
  Changed();
}

int TComboBox::AddString(std::string_view text) {
  if (source_) {
    int index = source_->Insert(text);
    ItemAdded(index);
    return index;
  }
  auto at = items_.end();
  // The binary search relies on items_ being in ListTextLess order already.
  if (Style() & CBS_SORT) at = std::upper_bound(items_.begin(), items_.end(), text, ListTextLess);
  // Taken before the insertion, which may invalidate the iterator.
  int index = static_cast<int>(at - items_.begin());
  items_.emplace(at, text);
  ++revision_;
  ItemAdded(index);
  return index;
}

void TComboBox::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return;
  if (source_) {
    source_->Erase(index);
    return ItemRemoved(index);
  }
  items_.erase(items_.begin() + index);
  ++revision_;
  ItemRemoved(index);
}

void TComboBox::SetText(std::string_view text) {
  selected_ = -1;
  textSelected_ = false;
  // An empty text would match the first item, as every string begins with it.
  if (!text.empty()) {
    const std::vector<std::string>& items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (BeginsWithNoCase(items[i], text)) {
        selected_ = static_cast<int>(i);
        break;
      }
    }
    textSelected_ = true;
  }
  text_ = selected_ >= 0 ? Items()[static_cast<size_t>(selected_)] : std::string(text);
  caret_ = text_.size();
  Changed();
}

void TComboBox::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return SetText("");
  selected_ = index;
  textSelected_ = true;
  text_ = Items()[static_cast<size_t>(index)];
  caret_ = text_.size();
  Changed();
}

void TComboBox::Transfer(std::vector<std::string> items) {
  if (source_) {
    source_->Append(std::move(items));
    selected_ = -1;
    return Changed();
  }
  // One sort for the lot: the same order as adding them one by one, in O(n log n).
  if (items_.empty())
    items_ = std::move(items);  // a list handed over is not copied string by string
  else
    items_.insert(items_.end(), std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
  if ((Style() & CBS_SORT) && !std::is_sorted(items_.begin(), items_.end(), ListTextLess))
    SortItems();
  ++revision_;
  selected_ = -1;
  Changed();
}

void TComboBox::SortItems() {
  // Each text lowered once, not at every comparison: a saved list of 65535
  // entries is in order already, but one edited by hand may not be.
  std::vector<std::pair<std::string, size_t>> keys(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    keys[i].first = items_[i];
    for (char& c : keys[i].first) c = LowerAscii(c);
    keys[i].second = i;
  }
  // Lowered keys compare as unsigned bytes, giving the order of ListTextLess, and the stable sort
  // keeps equals in sequence: "b", "A", "a" becomes "A", "a", "b".
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    return static_cast<std::string_view>(a.first) < static_cast<std::string_view>(b.first);
  });
  std::vector<std::string> sorted;
  sorted.reserve(items_.size());
  for (auto& k : keys) sorted.push_back(std::move(items_[k.second]));
  items_ = std::move(sorted);
}

void TComboBox::Edited() {
  // Typed text no longer stands for a list item, even if it equals one.
  selected_ = -1;
}

void TComboBox::UserPick(int index) {
  if (index < 0 || index >= GetCount()) return;
  selected_ = index;
  textSelected_ = true;
  text_ = Items()[static_cast<size_t>(index)];
  caret_ = text_.size();
  dropped_ = false;
  Changed();
}

void TComboBox::UserDrop(bool open) {
  dropped_ = open && !Items().empty();
  // The mark starts on the selected item, or on the first when none is selected (-1).
  dropIndex_ = std::max(0, selected_);
  Changed();
}

void TComboBox::UserMoveDrop(int step) {
  // The inner max keeps the upper bound from falling to -1 on an empty list, which std::clamp does
  // not allow. With 10 items, 8 plus 5 stops at 9.
  dropIndex_ = std::clamp(dropIndex_ + step, 0, std::max(0, GetCount() - 1));
  Changed();
}
