// Control classes. Each keeps its own state and the dialog manager's rules
// for it; back ends only show that state and report what the user did.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/dialog_template.h"
#include "platform/window_system/key_input.h"

class TWindow;

class TControl {
 public:
  TControl(TWindow* parent, const ControlTemplate& t);
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  int Id() const { return tmpl_.id; }
  // Group boxes and statics never take the focus.
  bool Focusable() const;
  ControlKind Kind() const { return tmpl_.kind; }
  uint32_t Style() const { return tmpl_.style; }
  const ControlTemplate& Template() const { return tmpl_; }
  TWindow* Parent() const { return parent_; }

  // The window text (caption of buttons and statics, contents of edits).
  const std::string& GetText() const { return text_; }
  void SetWindowText(std::string_view text);

  // A disabled control is drawn greyed and takes neither the focus nor a click.
  bool Enabled() const { return enabled_; }
  void Enable(bool on);
  // Said while the pointer rests on the control, where the back end has a pointer; empty: none.
  const std::string& Tip() const { return tip_; }
  void SetTip(std::string_view tip);

  // Starts a radio group or a tab group (WS_GROUP in the template).
  bool StartsGroup() const;
  bool TabStop() const;

 protected:
  void Changed();
  // The program set the text.
  virtual void TextSet() {}
  std::string text_;

 private:
  TWindow* parent_;
  const ControlTemplate& tmpl_;
  bool enabled_ = true;
  std::string tip_;
};

class TStatic : public TControl {
 public:
  using TControl::TControl;
  void SetText(std::string_view text) { SetWindowText(text); }
};

class TButton : public TControl {
 public:
  using TControl::TControl;
  bool IsDefault() const;
};

class TGroupBox : public TControl {
 public:
  using TControl::TControl;
};

// Automatic check box: the user's click toggles it.
class TCheckBox : public TControl {
 public:
  using TControl::TControl;
  // Any state is kept as given; 1 shows checked, 0 clear, others indeterminate.
  void SetCheck(int state);
  int GetCheck() const { return check_; }
  virtual void UserClick();

 protected:
  int check_ = 0;
};

// Automatic radio button: the user's click checks it and clears the others of its group.
class TRadioButton : public TCheckBox {
 public:
  using TCheckBox::TCheckBox;
  void UserClick() override;
};

// What edits and the command box's edit part share: a typing limit, the caret
// and the whole-text selection that the keyboard focus brings.
class TTextControl : public TControl {
 public:
  TTextControl(TWindow* parent, const ControlTemplate& t);
  // Typing stops at this many characters; 0 is no limit. A text the program sets is kept whole.
  void SetTextLimit(size_t chars) { limit_ = chars; }
  size_t TextLimit() const { return limit_; }

  // The caret as a byte offset into the text, on a character boundary.
  size_t Caret() const { return caret_; }
  // True when the whole text stands selected: the next character typed replaces it.
  bool TextSelected() const { return textSelected_; }
  // The focus came by the keyboard: all selected, caret at the end.
  void SelectAll();

  // What the user typed: the whole new contents, limits applied here.
  virtual void UserSetText(std::string_view text);
  // The editing keys at the caret: Left, Right, Home, End, Delete, Backspace and
  // typed characters. False when the key is none of these.
  bool UserEditKey(const KeyPress& k);

 protected:
  // The text a user edit leaves; the typing limit refuses growth beyond it.
  std::string Limited(std::string_view text) const;
  virtual void Normalize(std::string& /*text*/) const {}
  virtual void Edited() {}
  void TextSet() override;
  size_t limit_ = 0;
  size_t caret_ = 0;
  bool textSelected_ = false;
};

// Single-line edit with a typing limit.
class TEdit : public TTextControl {
 public:
  TEdit(TWindow* parent, const ControlTemplate& t);
  bool Uppercase() const;

  // Copies line 0 with its NUL; fails when the line is empty or does not fit.
  bool GetLine(char* buffer, size_t size) const;
  void DeleteLine();
  void Insert(std::string_view text);

 protected:
  void Normalize(std::string& text) const override;
};

// Items a combo box shows that another object keeps: the box asks for them
// as it draws, and what is added to or removed from the box goes there.
class ItemSource {
 public:
  virtual const std::vector<std::string>& Items() const = 0;
  // Counts the changes of the items.
  virtual uint64_t Revision() const = 0;
  // At its sorted place, after its equals; returns the index.
  virtual int Insert(std::string_view text) = 0;
  virtual void Erase(int index) = 0;
  // Adds items (in any order) to those there.
  virtual void Append(std::vector<std::string> items) = 0;

 protected:
  ~ItemSource() = default;
};

// Editable drop-down list whose items stay sorted.
class TComboBox : public TTextControl {
 public:
  TComboBox(TWindow* parent, const ControlTemplate& t);

  int GetCount() const { return static_cast<int>(Items().size()); }
  // Copies item i with its NUL, cut to fit on a character boundary; returns its
  // whole length, -1 when there is no item i.
  int GetString(int index, char* buffer, size_t size) const;
  // Item i whole; nullptr when there is none.
  const std::string* Item(int index) const;
  const std::vector<std::string>& Items() const { return source_ ? source_->Items() : items_; }
  // Counts the changes of the items, so that a back end redraws a long list
  // only when it changed, without comparing it item by item.
  uint64_t ItemsRevision() const { return source_ ? source_->Revision() : revision_; }
  // Shows and edits the items source keeps instead of its own; source outlives the box.
  void ShowItems(ItemSource* source);
  // Inserts at the sorted place (after equal items); returns the index.
  int AddString(std::string_view text);
  void DeleteString(int index);
  int GetSelIndex() const { return selected_; }
  // Selects the first item that begins with text; else the text goes into the
  // edit part, all of it selected. The empty text clears the edit part.
  void SetText(std::string_view text);
  // Selects item index, its text in the edit part, all of it selected: what
  // SetText of that item's text does, without looking for it.
  void SelectItem(int index);
  // Fills the list from a transfer record: nothing selected, edit part untouched.
  void Transfer(std::vector<std::string> items);

  // What the user did.
  void UserPick(int index);
  // The open list where the window system draws one: open, the item marked in it.
  bool Dropped() const { return dropped_; }
  int DropIndex() const { return dropIndex_; }
  void UserDrop(bool open);
  void UserMoveDrop(int step);

 protected:
  void Edited() override;

 private:
  void SortItems();
  void ItemAdded(int index);
  void ItemRemoved(int index);
  std::vector<std::string> items_;
  ItemSource* source_ = nullptr;
  uint64_t revision_ = 0;
  int selected_ = -1;
  bool dropped_ = false;
  int dropIndex_ = 0;
};

// Orders list items as the list control does: ASCII letters without regard to case.
bool ListTextLess(std::string_view a, std::string_view b);
