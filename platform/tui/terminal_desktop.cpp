#include "platform/tui/terminal_desktop.h"

#include <ncurses.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/help_document.h"
#include "platform/local_time.h"
#include "platform/services.h"
#include "platform/win_types.h"
#include "platform/window.h"

namespace {

constexpr int kEsc = 27;

// Cells of a rectangle in dialog units: a quarter cell across, an eighth down.
struct Cells {
  int top, left, rows, cols;
};
// sx widens a window whose fixed texts would not fit its cells otherwise.
Cells ToCells(const DialogRect& r, double sx = 1) {
  int top = r.y / 8, left = static_cast<int>(r.x * sx / 4);
  int right = static_cast<int>((r.x + r.cx) * sx / 4);
  return Cells{top, left, std::max(1, (r.y + r.cy) / 8 - top), std::max(1, right - left)};
}

std::string Plain(const std::string& text, int* mark);

// How much wider than a quarter cell per unit the window must be for every fixed text to fit.
double FitTexts(const DialogTemplate& t) {
  double ratio = 1;
  for (const ControlTemplate& c : t.controls) {
    if (c.text.empty() || c.rect.cx <= 0) continue;
    int pad = 0;
    switch (c.kind) {
      case ControlKind::PushButton:
        pad = 2;
        break;
      case ControlKind::CheckBox:
      case ControlKind::RadioButton:
        pad = 4;
        break;
      case ControlKind::GroupBox:
        pad = 2;
        break;
      case ControlKind::Static:
        if ((c.style & 0xF) == SS_ICON || (c.style & WS_BORDER) || c.rect.cy >= 16) continue;
        break;
      default:
        continue;
    }
    int mark;
    double need = static_cast<double>(Plain(c.text, &mark).size() + static_cast<size_t>(pad));
    ratio = std::max(ratio, need * 4 / c.rect.cx);
  }
  return ratio;
}

bool Focusable(const TControl& c) {
  return c.Kind() != ControlKind::GroupBox && c.Kind() != ControlKind::Static;
}

// The text without its '&' marks, and the index of the mnemonic letter or -1.
std::string Plain(const std::string& text, int* mark) {
  std::string out;
  *mark = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      if (text[i + 1] != '&') *mark = static_cast<int>(out.size());
      ++i;
    }
    out.push_back(text[i]);
  }
  return out;
}

int MnemonicOf(const std::string& text) {
  int mark;
  std::string plain = Plain(text, &mark);
  return mark < 0 ? 0 : std::tolower(static_cast<unsigned char>(plain[static_cast<size_t>(mark)]));
}

void Put(int y, int x, const std::string& text, int width, int mark = -1, attr_t attr = A_NORMAL) {
  if (width <= 0) return;
  for (int i = 0; i < width && i < static_cast<int>(text.size()); ++i) {
    attr_t a = attr | (i == mark ? A_UNDERLINE : A_NORMAL);
    mvaddch(y, x + i, static_cast<unsigned char>(text[static_cast<size_t>(i)]) | a);
  }
}

void Frame(int top, int left, int rows, int cols) {
  if (rows < 2 || cols < 2) return;
  mvaddch(top, left, ACS_ULCORNER);
  mvaddch(top, left + cols - 1, ACS_URCORNER);
  mvaddch(top + rows - 1, left, ACS_LLCORNER);
  mvaddch(top + rows - 1, left + cols - 1, ACS_LRCORNER);
  mvhline(top, left + 1, ACS_HLINE, cols - 2);
  mvhline(top + rows - 1, left + 1, ACS_HLINE, cols - 2);
  mvvline(top + 1, left, ACS_VLINE, rows - 2);
  mvvline(top + 1, left + cols - 1, ACS_VLINE, rows - 2);
}

void Fill(int top, int left, int rows, int cols) {
  for (int r = 0; r < rows; ++r) mvhline(top + r, left, ' ', cols);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// The help document as plain lines: tags dropped, paragraphs kept.
std::vector<std::string> HelpLines(const std::string& path, int width) {
  std::ifstream in(path);
  std::stringstream raw;
  raw << in.rdbuf();
  std::string html = raw.str(), text;
  bool tag = false;
  std::string name;
  for (char c : html) {
    if (c == '<') {
      tag = true;
      name.clear();
      continue;
    }
    if (tag) {
      if (c == '>') {
        tag = false;
        static const char* breaks[] = {"p",  "/p", "h1", "/h1", "h2",  "/h2",  "h3",  "/h3",
                                       "li", "dt", "dd", "br",  "pre", "/pre", "/dl", "/ul"};
        std::string n = name.substr(0, name.find(' '));
        for (const char* b : breaks)
          if (n == b) text += "\n";
        if (n == "li") text += "  * ";
        if (n == "dd") text += "    ";
      } else {
        name.push_back(c);
      }
      continue;
    }
    text.push_back(c);
  }
  for (auto [from, to] : {std::pair{"&gt;", ">"}, {"&lt;", "<"}, {"&amp;", "&"}, {"&quot;", "\""}})
    for (size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, std::strlen(from), to);
  std::vector<std::string> lines;
  for (std::string& line : Lines(text)) {
    // Words wrapped to the width.
    std::string out;
    std::istringstream words(line);
    std::string lead = line.substr(
        0, line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' '));
    std::string word;
    out = lead;
    while (words >> word) {
      if (out.size() + word.size() + 1 > static_cast<size_t>(width) && out.size() > lead.size()) {
        lines.push_back(out);
        out = lead;
      }
      if (out.size() > lead.size()) out += ' ';
      out += word;
    }
    if (out.size() > lead.size() || lines.empty() || !lines.back().empty()) lines.push_back(out);
  }
  return lines;
}

}  // namespace

TerminalDesktop::TerminalDesktop() {
  std::setlocale(LC_ALL, "");  // line drawing in UTF-8 where the terminal speaks it
  set_escdelay(25);
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  nonl();
  mousemask(BUTTON1_CLICKED | BUTTON1_PRESSED, nullptr);
  mouseinterval(0);
  curs_set(0);
}

TerminalDesktop::~TerminalDesktop() {
  endwin();
}

DesktopCaps TerminalDesktop::Capabilities() const {
  return DesktopCaps{false, false, true, false, true};
}

LocalMillis TerminalDesktop::Now() {
  return SystemLocalNow();
}

TerminalDesktop::Win* TerminalDesktop::Find(TWindow& w) {
  for (Win& win : wins_)
    if (win.w == &w) return &win;
  return nullptr;
}

TerminalDesktop::Win* TerminalDesktop::Top() {
  for (auto it = wins_.rbegin(); it != wins_.rend(); ++it)
    if (it->shown) return &*it;
  return nullptr;
}

void TerminalDesktop::OpenWindow(TWindow& w) {
  Win win{&w};
  win.sx = FitTexts(w.Template());
  Cells c = ToCells(w.Template().rect);
  c.cols = ToCells(DialogRect{0, 0, w.Template().rect.cx, 8}, win.sx).cols;
  Win* parent = w.Parent() ? Find(*w.Parent()) : nullptr;
  win.top = (parent ? parent->top + 1 : 0) + c.top;
  win.left = (parent ? parent->left + 1 : 0) + c.left;
  win.rows = c.rows + 2;
  win.cols = c.cols + 2;
  // Kept on the screen, where there is room.
  win.top = std::max(0, std::min(win.top, LINES - win.rows));
  win.left = std::max(0, std::min(win.left, COLS - win.cols));
  for (size_t i = 0; i < w.Controls().size(); ++i)
    if (win.focus < 0 && Focusable(*w.Controls()[i]) && w.Controls()[i]->TabStop())
      win.focus = static_cast<int>(i);
  w.Peer = this;
  wins_.push_back(win);
  dirty_ = true;
}

void TerminalDesktop::ShowWindow(TWindow& w, int cmd) {
  if (Win* win = Find(w)) win->shown = cmd != SW_HIDE;
  dirty_ = true;
}

void TerminalDesktop::CloseWindow(TWindow& w) {
  std::erase_if(wins_, [&](const Win& win) { return win.w == &w; });
  w.Peer = nullptr;
  dirty_ = true;
}

void TerminalDesktop::Beep() {
  beep();
}

void TerminalDesktop::DrawWindow(const Win& win) {
  TWindow& w = *win.w;
  Fill(win.top, win.left, win.rows, win.cols);
  Frame(win.top, win.left, win.rows, win.cols);
  std::string caption = " " + w.Caption() + " ";
  Put(win.top, win.left + std::max(1, (win.cols - static_cast<int>(caption.size())) / 2), caption,
      win.cols - 2, -1, A_BOLD);
  const auto& controls = w.Controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    TControl& c = *controls[i];
    Cells r = ToCells(c.Template().rect, win.sx);
    int y = win.top + 1 + r.top, x = win.left + 1 + r.left;
    bool focused = static_cast<int>(i) == win.focus;
    int mark;
    std::string text = Plain(c.GetText(), &mark);
    switch (c.Kind()) {
      case ControlKind::GroupBox:
        Frame(y, x, std::max(2, r.rows), r.cols);
        Put(y, x + 1, text, r.cols - 2, mark);
        break;
      case ControlKind::Static: {
        uint32_t kind = c.Style() & 0xF;
        if (kind == SS_ICON) {
          Put(y, x, "(@)", r.cols);
          break;
        }
        std::vector<std::string> lines = Lines(c.GetText());
        for (int l = 0; l < r.rows && l < static_cast<int>(lines.size()); ++l) {
          std::string s = lines[static_cast<size_t>(l)];
          int pad = kind == SS_CENTER ? std::max(0, (r.cols - static_cast<int>(s.size())) / 2) : 0;
          Put(y + l, x + pad, s, r.cols - pad, -1,
              (c.Style() & WS_BORDER) ? A_UNDERLINE : A_NORMAL);
        }
        break;
      }
      case ControlKind::PushButton: {
        bool def = static_cast<TButton&>(c).IsDefault();
        std::string label = (def ? "<" : "[") + text + (def ? ">" : "]");
        int pad = std::max(0, (r.cols - static_cast<int>(label.size())) / 2);
        Put(y, x + pad, label, r.cols - pad, mark < 0 ? -1 : mark + 1,
            focused ? A_REVERSE : A_NORMAL);
        break;
      }
      case ControlKind::CheckBox:
      case ControlKind::RadioButton: {
        int state = static_cast<TCheckBox&>(c).GetCheck();
        bool radio = c.Kind() == ControlKind::RadioButton;
        std::string mark3 = radio ? (state ? "(*)" : "( )")
                                  : (state == 1 ? "[x]"
                                     : state    ? "[-]"
                                                : "[ ]");
        Put(y, x, mark3 + " " + text, r.cols, mark < 0 ? -1 : mark + 4,
            focused ? A_BOLD : A_NORMAL);
        if (focused) mvchgat(y, x, 3, A_REVERSE, 0, nullptr);
        break;
      }
      case ControlKind::Edit:
      case ControlKind::ComboBox: {
        int width = r.cols - (c.Kind() == ControlKind::ComboBox ? 1 : 0);
        if (c.Kind() == ControlKind::ComboBox) width = std::max(1, width - 1);
        std::string shown = text.size() > static_cast<size_t>(width - 1) && focused
                                ? text.substr(text.size() - static_cast<size_t>(width - 1))
                                : text;
        std::string field =
            shown +
            std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(shown.size()))),
                        '_');
        Put(y, x, field, width, -1, focused ? A_BOLD : A_NORMAL);
        if (c.Kind() == ControlKind::ComboBox) Put(y, x + width, "v", 1, -1, A_REVERSE);
        break;
      }
    }
  }
  // The open list of the drop-down, over what lies below it.
  if (win.dropped && win.focus >= 0) {
    auto& box = static_cast<TComboBox&>(*controls[static_cast<size_t>(win.focus)]);
    Cells r = ToCells(box.Template().rect, win.sx);
    int y = win.top + 2 + r.top, x = win.left + 1 + r.left;
    int rows = std::min(std::max(1, box.GetCount()), std::max(3, LINES - y - 2));
    int first = std::max(0, std::min(win.dropIndex - rows + 1, box.GetCount() - rows));
    Fill(y, x, rows + 2, r.cols);
    Frame(y, x, rows + 2, r.cols);
    for (int i = 0; i < rows && first + i < box.GetCount(); ++i)
      Put(y + 1 + i, x + 1, *box.Item(first + i), r.cols - 2, -1,
          first + i == win.dropIndex ? A_REVERSE : A_NORMAL);
  }
}

void TerminalDesktop::DrawBox(const Box& box) {
  int width = static_cast<int>(box.caption.size()) + 4;
  for (const auto& l : box.lines) width = std::max(width, static_cast<int>(l.size()) + 4);
  int buttons = 0;
  for (const auto& b : box.buttons) buttons += static_cast<int>(b.first.size()) + 3;
  width = std::min(std::max(width, buttons + 2), COLS);
  int rows = static_cast<int>(box.lines.size()) + 4;
  int top = std::max(0, (LINES - rows) / 2), left = std::max(0, (COLS - width) / 2);
  Fill(top, left, rows, width);
  Frame(top, left, rows, width);
  Put(top, left + 2, " " + box.caption + " ", width - 4, -1, A_BOLD);
  for (size_t i = 0; i < box.lines.size(); ++i)
    Put(top + 1 + static_cast<int>(i), left + 2, box.lines[i], width - 4);
  int x = left + std::max(1, (width - buttons) / 2);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    int mark;
    std::string label = "[" + Plain(box.buttons[i].first, &mark) + "]";
    Put(top + rows - 2, x, label, COLS - x, mark + 1,
        static_cast<int>(i) == box.focus ? A_REVERSE : A_NORMAL);
    x += static_cast<int>(label.size()) + 1;
  }
}

void TerminalDesktop::DrawViewer(const Viewer& v) {
  Fill(0, 0, LINES, COLS);
  Put(0, 0, " Tolvarek Help -- arrows and PgUp/PgDn scroll, q or Esc closes ", COLS, -1, A_REVERSE);
  for (int r = 1; r < LINES; ++r) {
    size_t i = static_cast<size_t>(v.first + r - 1);
    if (i < v.lines.size()) Put(r, 0, v.lines[i], COLS);
  }
}

void TerminalDesktop::Draw() {
  erase();
  curs_set(0);
  for (const Win& win : wins_)
    if (win.shown) DrawWindow(win);
  for (const Box* b : boxes_) DrawBox(*b);
  if (viewer_) DrawViewer(*viewer_);
  // The caret at the end of a focused field.
  Win* top = Top();
  if (!viewer_ && boxes_.empty() && top && top->focus >= 0 && !top->dropped) {
    TControl& c = *top->w->Controls()[static_cast<size_t>(top->focus)];
    if (c.Kind() == ControlKind::Edit || c.Kind() == ControlKind::ComboBox) {
      Cells r = ToCells(c.Template().rect, top->sx);
      int width = r.cols - (c.Kind() == ControlKind::ComboBox ? 2 : 0);
      int at = std::min(static_cast<int>(c.GetText().size()), width - 1);
      move(top->top + 1 + r.top, top->left + 1 + r.left + at);
      curs_set(1);
    }
  }
  refresh();
  dirty_ = false;
}

int TerminalDesktop::ReadKey(bool* alt) {
  *alt = false;
  int ch = getch();
  if (ch != kEsc) return ch;
  // Esc and a key at once is Alt and that key; Esc alone is Escape.
  nodelay(stdscr, TRUE);
  int next = getch();
  nodelay(stdscr, FALSE);
  if (next == ERR) return kEsc;
  *alt = true;
  return next;
}

void TerminalDesktop::Loop(const std::function<bool()>& done) {
  while (!done()) {
    Sys().timers.FireDue(Now());
    if (done()) break;
    if (dirty_) Draw();
    auto due = Sys().timers.Earliest();
    int wait = -1;
    if (due) wait = static_cast<int>(std::clamp<LocalMillis>(*due - Now(), 0, 60000));
    timeout(wait);
    bool alt;
    int ch = ReadKey(&alt);
    timeout(-1);
    if (ch == ERR) continue;
    if (alt) {
      ch = std::tolower(ch);
      if (!boxes_.empty())
        BoxKey(*boxes_.back(), ch, true);
      else if (Win* w = Top())
        WindowKey(*w, ch, true);
      dirty_ = true;
      continue;
    }
    Key(ch);
  }
}

void TerminalDesktop::RunLoop(TWindow*, const std::function<bool()>& done) {
  Loop(done);
}

void TerminalDesktop::Key(int ch) {
  dirty_ = true;
  if (ch == KEY_RESIZE) return;
  if (ch == 12) {  // Ctrl+L
    clearok(curscr, TRUE);
    return;
  }
  if (ch == KEY_MOUSE) return Mouse();
  if (viewer_) {
    int page = std::max(1, LINES - 2);
    if (ch == 'q' || ch == kEsc) viewer_->open = false;
    if (ch == KEY_DOWN) ++viewer_->first;
    if (ch == KEY_UP) --viewer_->first;
    if (ch == KEY_NPAGE || ch == ' ') viewer_->first += page;
    if (ch == KEY_PPAGE) viewer_->first -= page;
    viewer_->first =
        std::clamp(viewer_->first, 0, std::max(0, static_cast<int>(viewer_->lines.size()) - page));
    return;
  }
  if (!boxes_.empty()) return BoxKey(*boxes_.back(), ch, false);
  if (Win* w = Top()) WindowKey(*w, ch, false);
}

void TerminalDesktop::BoxKey(Box& box, int ch, bool) {
  int n = static_cast<int>(box.buttons.size());
  if (ch == '\t' || ch == KEY_RIGHT) box.focus = (box.focus + 1) % n;
  if (ch == KEY_BTAB || ch == KEY_LEFT) box.focus = (box.focus + n - 1) % n;
  if (ch == '\r' || ch == '\n' || ch == KEY_ENTER || ch == ' ')
    box.answer = box.buttons[static_cast<size_t>(box.focus)].second;
  if (ch == kEsc) box.answer = n == 1 ? box.buttons[0].second : IDCANCEL;
  for (const auto& [label, id] : box.buttons)
    if (ch == MnemonicOf(label)) box.answer = id;
}

void TerminalDesktop::Focus(Win& win, int index) {
  if (index == win.focus) return;
  win.focus = index;
  win.dropped = false;
  win.replace = true;
}

void TerminalDesktop::Mnemonic(Win& win, int ch) {
  const auto& controls = win.w->Controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    TControl& c = *controls[i];
    if (MnemonicOf(c.GetText()) != ch) continue;
    int index = static_cast<int>(i);
    if (!Focusable(c)) {
      // A group box or label: the next control takes the focus.
      for (size_t j = i + 1; j < controls.size(); ++j)
        if (Focusable(*controls[j])) return Focus(win, static_cast<int>(j));
      return;
    }
    Focus(win, index);
    TWindow* w = win.w;
    if (c.Kind() == ControlKind::PushButton) return w->UserPress(c.Id());
    if (c.Kind() == ControlKind::CheckBox || c.Kind() == ControlKind::RadioButton)
      return w->UserClick(c.Id());
    return;
  }
}

void TerminalDesktop::WindowKey(Win& win, int ch, bool alt) {
  TWindow* w = win.w;
  const auto& controls = w->Controls();
  TControl* focused = win.focus >= 0 ? controls[static_cast<size_t>(win.focus)].get() : nullptr;
  int n = static_cast<int>(controls.size());
  if (alt) return Mnemonic(win, ch);
  if (win.dropped && focused) {
    auto* box = static_cast<TComboBox*>(focused);
    if (ch == KEY_DOWN) win.dropIndex = std::min(win.dropIndex + 1, box->GetCount() - 1);
    if (ch == KEY_UP) win.dropIndex = std::max(win.dropIndex - 1, 0);
    if (ch == '\r' || ch == '\n' || ch == KEY_ENTER) {
      win.dropped = false;
      w->UserPick(focused->Id(), win.dropIndex);
      win.replace = true;
    }
    if (ch == kEsc) win.dropped = false;
    return;
  }
  if (ch == '\t' || ch == KEY_BTAB) {
    int step = ch == '\t' ? 1 : -1;
    for (int i = 1; i <= n; ++i) {
      int j = ((win.focus + step * i) % n + n) % n;
      if (Focusable(*controls[static_cast<size_t>(j)]) &&
          controls[static_cast<size_t>(j)]->TabStop())
        return Focus(win, j);
    }
    return;
  }
  if (ch == '\r' || ch == '\n' || ch == KEY_ENTER) return w->UserEnter(focused ? focused->Id() : 0);
  if (ch == kEsc) return w->UserEscape();
  bool field =
      focused && (focused->Kind() == ControlKind::Edit || focused->Kind() == ControlKind::ComboBox);
  if (field) {
    if (focused->Kind() == ControlKind::ComboBox && ch == KEY_DOWN &&
        static_cast<TComboBox*>(focused)->GetCount() > 0) {
      win.dropped = true;
      win.dropIndex = std::max(0, static_cast<TComboBox*>(focused)->GetSelIndex());
      return;
    }
    std::string text = win.replace ? "" : focused->GetText();
    if (ch == KEY_BACKSPACE || ch == 127 || ch == 8) {
      text = focused->GetText();
      if (!text.empty()) text.pop_back();
    } else if (ch == 21) {  // Ctrl+U
      text.clear();
    } else if (ch >= 32 && ch < 256 && ch != 127) {
      text.push_back(static_cast<char>(ch));
    } else {
      return;
    }
    win.replace = false;
    return w->UserType(focused->Id(), text);
  }
  if (focused && ch == ' ') {
    if (focused->Kind() == ControlKind::PushButton) return w->UserPress(focused->Id());
    return w->UserClick(focused->Id());
  }
  if (focused && (ch == KEY_UP || ch == KEY_DOWN || ch == KEY_LEFT || ch == KEY_RIGHT)) {
    // Within the group of the focused control, as the dialog manager moves.
    int step = (ch == KEY_DOWN || ch == KEY_RIGHT) ? 1 : -1;
    int first = win.focus, last = win.focus;
    while (first > 0 && !controls[static_cast<size_t>(first)]->StartsGroup()) --first;
    while (last + 1 < n && !controls[static_cast<size_t>(last + 1)]->StartsGroup()) ++last;
    int size = last - first + 1;
    for (int i = 1; i < size; ++i) {
      int j = first + ((win.focus - first + step * i) % size + size) % size;
      TControl& c = *controls[static_cast<size_t>(j)];
      if (!Focusable(c)) continue;
      Focus(win, j);
      if (c.Kind() == ControlKind::RadioButton) w->UserClick(c.Id());
      return;
    }
    return;
  }
  // A letter on a button or box is its mnemonic, as in any dialog.
  if (ch > 32 && ch < 127) Mnemonic(win, std::tolower(ch));
}

void TerminalDesktop::Mouse() {
  MEVENT e;
  if (getmouse(&e) != OK || !boxes_.empty() || viewer_) return;
  Win* win = Top();
  if (!win) return;
  const auto& controls = win->w->Controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    TControl& c = *controls[i];
    if (!Focusable(c)) continue;
    Cells r = ToCells(c.Template().rect, win->sx);
    int y = win->top + 1 + r.top, x = win->left + 1 + r.left;
    if (e.y != y || e.x < x || e.x >= x + r.cols) continue;
    Focus(*win, static_cast<int>(i));
    TWindow* w = win->w;
    if (c.Kind() == ControlKind::PushButton) return w->UserPress(c.Id());
    if (c.Kind() == ControlKind::CheckBox || c.Kind() == ControlKind::RadioButton)
      return w->UserClick(c.Id());
    if (c.Kind() == ControlKind::ComboBox && e.x == x + r.cols - 1) {
      win->dropped = static_cast<TComboBox&>(c).GetCount() > 0;
      win->dropIndex = std::max(0, static_cast<TComboBox&>(c).GetSelIndex());
    }
    return;
  }
}

int TerminalDesktop::MessageBox(TWindow*, const std::string& text, const std::string& caption,
                                unsigned style) {
  Box box;
  box.lines = Lines(text);
  box.caption = caption;
  if ((style & MB_TYPEMASK) == MB_YESNOCANCEL)
    box.buttons = {{"&Yes", IDYES}, {"&No", IDNO}, {"&Cancel", IDCANCEL}};
  else
    box.buttons = {{"&OK", IDOK}};
  boxes_.push_back(&box);
  dirty_ = true;
  Loop([&box] { return box.answer != 0; });
  boxes_.pop_back();
  dirty_ = true;
  return box.answer;
}

void TerminalDesktop::Help(TWindow*, const std::string&, unsigned command) {
  if (command != HELP_INDEX || viewer_) return;
  Viewer v;
  v.lines = HelpLines(HelpDocument(), std::max(20, COLS - 1));
  viewer_ = &v;
  dirty_ = true;
  Loop([&v] { return !v.open; });
  viewer_ = nullptr;
  dirty_ = true;
}

bool TerminalDesktop::ViewTextFile(const std::filesystem::path& file) {
  const char* pager = std::getenv("PAGER");
  std::string program = pager && *pager ? pager : "less";
  def_prog_mode();
  endwin();
  pid_t pid = ::fork();
  if (pid == 0) {
    // The path is an argument of its own; the pager's name may carry options.
    ::execlp("sh", "sh", "-c", "exec $0 \"$1\"", program.c_str(), file.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  reset_prog_mode();
  clearok(curscr, TRUE);
  refresh();
  dirty_ = true;
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 127;
}
