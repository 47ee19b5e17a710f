/*
 * Holds the state of a window's controls: text, check marks, list items and selection. The setters
 * end in Changed(), which has the desktop refresh the control, so callers need not redraw. Methods
 * beginning with User apply what was typed, clicked or picked, including the length limit; the
 * program's own setters do not apply that limit. With CBS_SORT the items are kept in ListTextLess
 * order, and the selected index is adjusted as items come and go.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cstring>

#include "platform/services.h"
#include "platform/win_types.h"
#include "platform/window.h"

namespace {
// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay whole.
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

// Ignores ASCII case, and a text sorts before a longer one that begins with it. The unsigned
// comparison puts bytes from 128 up after ASCII, whether or not char is signed.
bool ListTextLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
    auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

TControl::TControl(TWindow* parent, const ControlTemplate& t)
    : text_(t.text), parent_(parent), tmpl_(t) {}

void TControl::SetWindowText(std::string_view text) {
  text_.assign(text);
  Changed();
}

bool TControl::StartsGroup() const {
  return (tmpl_.style & WS_GROUP) != 0;
}
bool TControl::TabStop() const {
  return (tmpl_.style & WS_TABSTOP) != 0;
}

void TControl::Changed() {
  // Controls can be built and filled before there is a Peer or a desktop; until then there is
  // nothing to refresh.
  if (Peer && HasPlatform() && Sys().desktop) Sys().desktop->Refresh(*this);
}

bool TButton::IsDefault() const {
  // The low four bits hold the button's kind; the mask drops the other style bits before the
  // comparison.
  return (Style() & 0xF) == BS_DEFPUSHBUTTON;
}

void TCheckBox::SetCheck(int state) {
  check_ = state;
  Changed();
}

void TCheckBox::UserClick() {
  // Only bit 0 counts: 1 becomes 0, while 0 or 2 becomes 1.
  SetCheck((check_ & 1) ? 0 : 1);
}

void TRadioButton::UserClick() {
  // The others are cleared before this one is set, so the group never shows two checked buttons.
  for (TRadioButton* r : Parent()->RadioGroup(Id()))
    if (r != this && r->GetCheck() != 0) r->SetCheck(0);
  SetCheck(1);
}

TEdit::TEdit(TWindow* parent, const ControlTemplate& t) : TControl(parent, t) {
  // The base constructor took the template's text; an edit field starts empty instead.
  text_.clear();
}

bool TEdit::Uppercase() const {
  return (Style() & ES_UPPERCASE) != 0;
}

// All or nothing: five characters need a size of 6. False means either empty or too long, and the
// buffer is then untouched.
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

void TEdit::UserSetText(std::string_view text) {
  text = UpToNul(text);
  // A limit_ of 0 means no limit.
  std::string t(text.substr(0, limit_ ? std::min(limit_, text.size()) : text.size()));
  if (Uppercase())
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  SetWindowText(t);
}

TComboBox::TComboBox(TWindow* parent, const ControlTemplate& t) : TControl(parent, t) {
  text_.clear();
}

// Returns the item's full length even when the copy is cut: 30 characters into a size of 10 copies
// 9 and a NUL and returns 30. A size of 0 just asks for the length.
int TComboBox::GetString(int index, char* buffer, size_t size) const {
  const std::string* item = Item(index);
  if (!item) return -1;
  if (size > 0) {
    size_t n = std::min(item->size(), size - 1);
    std::memcpy(buffer, item->data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(item->size());
}

const std::string* TComboBox::Item(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &items_[static_cast<size_t>(index)];
}

int TComboBox::AddString(std::string_view text) {
  auto at = items_.end();
  // The binary search relies on the items being sorted already; a text equal to others goes after
  // them.
  if (Style() & CBS_SORT) at = std::upper_bound(items_.begin(), items_.end(), text, ListTextLess);
  // Taken before emplace, which invalidates the iterator.
  int index = static_cast<int>(at - items_.begin());
  items_.emplace(at, text);
  // An item inserted at or before the selected one moves it down: selected 2, inserted at 2,
  // becomes 3. With no selection, -1 is below any index and stays.
  if (selected_ >= index) ++selected_;
  Changed();
  return index;
}

void TComboBox::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return;
  items_.erase(items_.begin() + index);
  // Deleting the selected item drops the selection but leaves text_ as it was.
  if (selected_ == index)
    selected_ = -1;
  else if (selected_ > index)
    --selected_;
  Changed();
}

// Selects the first item that begins with the text, in any ASCII case, and shows that whole item:
// "NOTE" can bring up "notepad a.txt". Without a match the text is shown as given. Empty text is
// kept out of the search because it would match every item.
void TComboBox::SetText(std::string_view text) {
  selected_ = -1;
  textSelected_ = false;
  if (!text.empty()) {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (BeginsWithNoCase(items_[i], text)) {
        selected_ = static_cast<int>(i);
        break;
      }
    }
    textSelected_ = true;
  }
  text_ = selected_ >= 0 ? items_[static_cast<size_t>(selected_)] : std::string(text);
  Changed();
}

void TComboBox::Transfer(const std::vector<std::string>& items) {
  // One sort for the lot: the same order as adding them one by one, in O(n log n).
  items_.insert(items_.end(), items.begin(), items.end());
  if (Style() & CBS_SORT) std::stable_sort(items_.begin(), items_.end(), ListTextLess);
  // Sorting may have moved the items, so the old index no longer holds.
  selected_ = -1;
  Changed();
}

void TComboBox::UserSetText(std::string_view text) {
  text = UpToNul(text);
  // Typed text selects no item, even when it equals one; only UserPick and SetText select.
  selected_ = -1;
  textSelected_ = false;
  text_.assign(text.substr(0, limit_ ? std::min(limit_, text.size()) : text.size()));
  Changed();
}

void TComboBox::UserPick(int index) {
  if (index < 0 || index >= GetCount()) return;
  selected_ = index;
  textSelected_ = true;
  text_ = items_[static_cast<size_t>(index)];
  Changed();
}
