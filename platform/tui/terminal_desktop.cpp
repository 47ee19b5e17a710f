#include "platform/tui/terminal_desktop.h"

#include <ncurses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <sstream>

#include "platform/os/help_document.h"
#include "platform/os/local_time.h"
#include "platform/os/shutdown_signals.h"
#include "platform/window_system/application.h"
#include "platform/window_system/event_loop.h"
#include "platform/window_system/services.h"
#include "platform/window_system/template_text.h"
#include "platform/window_system/text_lines.h"
#include "platform/window_system/win_types.h"
#include "platform/window_system/window.h"

struct TerminalDesktop::Box {
  std::string text, caption;
  std::vector<std::pair<std::string, int>> buttons;
  int focus = 0;
  int answer = 0;
};

struct TerminalDesktop::Viewer : FollowedFile {
  std::string title;
  int first = 0;
  bool atEnd = false;  // keeps the last line in view as the file grows
};

namespace {

// Cells of a rectangle in dialog units: a quarter cell across, an eighth down.
struct Cells {
  int top, left, rows, cols;
};
Cells ToCells(const DialogRect& r, double sx = 1) {
  int top = r.y / 8, left = static_cast<int>(r.x * sx / 4);
  int right = static_cast<int>((r.x + r.cx) * sx / 4);
  return Cells{top, left, std::max(1, (r.y + r.cy) / 8 - top), std::max(1, right - left)};
}

// The cells a fixed text takes beside its text.
double NeedCells(const ControlTemplate& c, const MarkedText& m) {
  int pad = c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton ? 4
            : c.kind == ControlKind::Static                                       ? 0
                                                                                  : 2;
  return static_cast<double>(TextColumns(m.plain) + static_cast<size_t>(pad));
}

int Width(const std::string& s) {
  return static_cast<int>(TextColumns(s));
}

// Up to width characters of text; the character at mark (a byte index) underlined.
void Put(int y, int x, const std::string& text, int width, int mark = -1, attr_t attr = A_NORMAL) {
  if (width <= 0 || y < 0 || y >= LINES || x >= COLS) return;
  width = std::min(width, COLS - x);
  std::string shown = TextSlice(text, 0, static_cast<size_t>(width));
  int at = mark < 0 ? -1 : Width(text.substr(0, static_cast<size_t>(mark)));
  attrset(attr);
  mvaddstr(y, x, shown.c_str());
  if (at >= 0 && at < width) {
    attrset(attr | A_UNDERLINE);
    mvaddstr(y, x + at, TextSlice(text, static_cast<size_t>(at), 1).c_str());
  }
  attrset(A_NORMAL);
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

bool KeyOfCode(wint_t code, KeyPress* k) {
  static const std::pair<wint_t, Key> keys[] = {
      {KEY_UP, Key::Up},        {KEY_DOWN, Key::Down},
      {KEY_LEFT, Key::Left},    {KEY_RIGHT, Key::Right},
      {KEY_HOME, Key::Home},    {KEY_END, Key::End},
      {KEY_DC, Key::Delete},    {KEY_BACKSPACE, Key::Backspace},
      {KEY_PPAGE, Key::PageUp}, {KEY_NPAGE, Key::PageDown},
      {KEY_ENTER, Key::Return}, {KEY_BTAB, Key::Tab},
      {KEY_F(1), Key::F1},      {KEY_F(5), Key::F5},
  };
  for (auto [c, key] : keys)
    if (c == code) {
      k->key = key;
      if (code == KEY_BTAB) k->mods |= kShift;
      return true;
    }
  return false;
}

}  // namespace

TerminalDesktop::TerminalDesktop() {
  std::setlocale(LC_ALL,
                 "");  // line drawing and typed letters in UTF-8 where the terminal speaks it
  set_escdelay(25);
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // the loop waits in poll(); reads never block
  typeahead(-1);          // no look for typed keys at each refresh: the loop polls for them
  nonl();
  mousemask(BUTTON1_CLICKED | BUTTON1_PRESSED, nullptr);
  mouseinterval(0);
  curs_set(0);
}

TerminalDesktop::~TerminalDesktop() {
  endwin();
}

DesktopCaps TerminalDesktop::Capabilities() const {
  return DesktopCaps{true, false, true, false, true};
}

// One clock read per wake: a tick's handlers, its texts and the next wait
// all see the moment the loop woke at.
LocalMillis TerminalDesktop::Now() {
  if (!now_) now_ = SystemLocalNow(true);
  return *now_;
}

TerminalDesktop::Layer* TerminalDesktop::Top() {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
    if (it->shown) return &*it;
  return nullptr;
}

void TerminalDesktop::OpenWindow(TWindow& w) {
  Layer l;
  l.w = &w;
  l.shown = false;
  l.sx = WideningRatio(w.Template(), 0.25, NeedCells);
  w.Peer = this;
  for (const auto& c : w.Controls()) c->Peer = this;  // every change reaches Refresh
  stack_.push_back(l);
  Invalidate();
}

void TerminalDesktop::ShowWindow(TWindow& w, int cmd) {
  for (Layer& l : stack_)
    if (l.w == &w) {
      l.shown = cmd != SW_HIDE;
      l.minimized = cmd == SW_SHOWMINIMIZED;
    }
  Invalidate();
}

void TerminalDesktop::TrayChanged(const std::string& tooltip) {
  status_ = tooltip;
  if (AnyMinimized()) Invalidate();
}

bool TerminalDesktop::AnyMinimized() const {
  return std::any_of(stack_.begin(), stack_.end(),
                     [](const Layer& l) { return l.w && l.shown && l.minimized; });
}

void TerminalDesktop::DrawMinimized() {
  lineSecond_ = Now() / 1000;
  std::string line = ClockTextAt(Now()) + "  " + status_;
  line += std::string(static_cast<size_t>(std::max(0, COLS - Width(line))), ' ');
  Put(LINES - 1, 0, line, COLS, -1, A_REVERSE);
}

void TerminalDesktop::CloseWindow(TWindow& w) {
  std::erase_if(stack_, [&](const Layer& l) { return l.w == &w; });
  for (const auto& c : w.Controls()) c->Peer = nullptr;
  w.Peer = nullptr;
  Invalidate();
}

void TerminalDesktop::Beep() {
  beep();
}

TerminalDesktop::Place TerminalDesktop::WindowPlace(const Layer& l) const {
  const DialogTemplate& t = l.w->Template();
  Cells c = ToCells(t.rect);
  c.cols = ToCells(DialogRect{0, 0, t.rect.cx, 8}, l.sx).cols;
  Place p{c.top, c.left, c.rows + 2, c.cols + 2};
  for (const Layer& o : stack_)
    if (o.w && o.w == l.w->Parent()) {
      Place parent = WindowPlace(o);
      p.top += parent.top + 1;
      p.left += parent.left + 1;
    }
  // Kept on the screen, where there is room.
  p.top = std::max(0, std::min(p.top, LINES - p.rows));
  p.left = std::max(0, std::min(p.left, COLS - p.cols));
  return p;
}

bool TerminalDesktop::TooSmall(std::string* need) {
  int rows = 0, cols = 0;
  for (const Layer& l : stack_)
    if (l.w && l.shown && !l.minimized) {
      Place p = WindowPlace(l);
      rows = std::max(rows, p.rows);
      cols = std::max(cols, p.cols);
    }
  if (rows <= LINES && cols <= COLS) return false;
  *need = "The terminal is too small for Tolvarek: it needs " + std::to_string(cols) + "x" +
          std::to_string(rows) + ", this one is " + std::to_string(COLS) + "x" +
          std::to_string(LINES) + ".";
  return true;
}

void TerminalDesktop::DrawControl(const Layer& l, const Place& p, TControl& c) {
  Cells r = ToCells(c.Template().rect, l.sx);
  int y = p.top + 1 + r.top, x = p.left + 1 + r.left;
  bool focused = Top() == &l && l.w->Focused() == &c;
  MarkedText m = SplitMnemonic(c.GetText());
  switch (c.Kind()) {
    case ControlKind::GroupBox:
      Frame(y, x, std::max(2, r.rows), r.cols);
      Put(y, x + 1, m.plain, r.cols - 2, m.mark);
      break;
    case ControlKind::Static: {
      Fill(y, x, r.rows, r.cols);  // a shorter text leaves nothing of the longer one
      if (IsIcon(c.Template())) {
        Put(y, x, "(@)", r.cols);
        break;
      }
      auto lines = Wraps(c.Template()) ? WrapWords(c.GetText(), static_cast<size_t>(r.cols))
                                       : std::vector<std::string>{c.GetText()};
      bool center = (c.Style() & 0xF) == SS_CENTER;
      for (int i = 0; i < r.rows && i < static_cast<int>(lines.size()); ++i) {
        const std::string& s = lines[static_cast<size_t>(i)];
        int pad = center ? std::max(0, (r.cols - Width(s)) / 2) : 0;
        Put(y + i, x + pad, s, r.cols - pad, -1, HasBorder(c.Template()) ? A_UNDERLINE : A_NORMAL);
      }
      break;
    }
    case ControlKind::PushButton: {
      bool def = static_cast<TButton&>(c).IsDefault();
      std::string label = (def ? "<" : "[") + m.plain + (def ? ">" : "]");
      int pad = std::max(0, (r.cols - Width(label)) / 2);
      Put(y, x + pad, label, r.cols - pad, m.mark < 0 ? -1 : m.mark + 1,
          focused ? A_REVERSE : A_NORMAL);
      break;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
      int state = static_cast<TCheckBox&>(c).GetCheck();
      std::string box = c.Kind() == ControlKind::RadioButton ? (state ? "(*)" : "( )")
                        : state == 1                         ? "[x]"
                        : state                              ? "[-]"
                                                             : "[ ]";
      Put(y, x, box + " " + m.plain, r.cols, m.mark < 0 ? -1 : m.mark + 4,
          !c.Enabled() ? A_DIM
          : focused    ? A_BOLD
                       : A_NORMAL);
      if (focused) mvchgat(y, x, 3, A_REVERSE, 0, nullptr);
      break;
    }
    case ControlKind::Edit:
    case ControlKind::ComboBox: {
      auto& field = static_cast<TTextControl&>(c);
      bool list = c.Kind() == ControlKind::ComboBox;
      int width = std::max(1, r.cols - (list ? 2 : 0));
      // Scrolled so that the caret stays in view.
      int caret = Width(c.GetText().substr(0, field.Caret()));
      int from = focused ? std::max(0, caret - width + 1) : 0;
      std::string shown =
          TextSlice(c.GetText(), static_cast<size_t>(from), static_cast<size_t>(width));
      shown += std::string(static_cast<size_t>(std::max(0, width - Width(shown))), '_');
      Put(y, x, shown, width, -1, focused ? (field.TextSelected() ? A_REVERSE : A_BOLD) : A_NORMAL);
      if (list) Put(y, x + width, "v", 1, -1, A_REVERSE);
      if (focused && !(list && static_cast<TComboBox&>(c).Dropped()))
        caret_ = {y, x + caret - from};
      break;
    }
  }
}

void TerminalDesktop::DrawWindow(const Layer& l) {
  TWindow& w = *l.w;
  Place p = WindowPlace(l);
  Fill(p.top, p.left, p.rows, p.cols);
  Frame(p.top, p.left, p.rows, p.cols);
  std::string caption = " " + w.Caption() + " ";
  Put(p.top, p.left + std::max(1, (p.cols - Width(caption)) / 2), caption, p.cols - 2, -1, A_BOLD);
  for (const auto& control : w.Controls()) DrawControl(l, p, *control);
  // The open list of the drop-down, over what lies below it.
  auto* box = dynamic_cast<TComboBox*>(w.Focused());
  if (box && box->Dropped()) {
    Cells r = ToCells(box->Template().rect, l.sx);
    int y = p.top + 2 + r.top, x = p.left + 1 + r.left;
    int rows = std::min(std::max(1, box->GetCount()), std::max(3, LINES - y - 2));
    int first = std::max(0, std::min(box->DropIndex() - rows + 1, box->GetCount() - rows));
    Fill(y, x, rows + 2, r.cols);
    Frame(y, x, rows + 2, r.cols);
    for (int i = 0; i < rows && first + i < box->GetCount(); ++i)
      Put(y + 1 + i, x + 1, *box->Item(first + i), r.cols - 2, -1,
          first + i == box->DropIndex() ? A_REVERSE : A_NORMAL);
  }
}

void TerminalDesktop::DrawBox(const Box& box) {
  int buttons = 0;
  for (const auto& b : box.buttons) buttons += Width(b.first) + 3;
  // The text wrapped to the screen, never cut at its edge.
  auto lines = WrapWords(box.text, static_cast<size_t>(std::max(8, COLS - 4)));
  int width = std::max(Width(box.caption) + 6, buttons + 2);
  for (const auto& l : lines) width = std::max(width, Width(l) + 4);
  width = std::min(width, COLS);
  int rows = std::min(static_cast<int>(lines.size()) + 4, LINES);
  int top = std::max(0, (LINES - rows) / 2), left = std::max(0, (COLS - width) / 2);
  Fill(top, left, rows, width);
  Frame(top, left, rows, width);
  Put(top, left + 2, " " + box.caption + " ", width - 4, -1, A_BOLD);
  for (int i = 0; i < rows - 4; ++i)
    Put(top + 1 + i, left + 2, lines[static_cast<size_t>(i)], width - 4);
  int x = left + std::max(1, (width - buttons) / 2);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    MarkedText m = SplitMnemonic(box.buttons[i].first);
    Put(top + rows - 2, x, "[" + m.plain + "]", COLS - x, m.mark < 0 ? -1 : m.mark + 1,
        static_cast<int>(i) == box.focus ? A_REVERSE : A_NORMAL);
    x += Width(m.plain) + 3;
  }
}

void TerminalDesktop::DrawViewer(Viewer& v) {
  Fill(0, 0, LINES, COLS);
  Put(0, 0, " " + v.title + " -- arrows and PgUp/PgDn scroll, Esc closes ", COLS, -1, A_REVERSE);
  std::vector<std::string> rows;
  for (const std::string& line : v.lines)
    for (std::string& part : WrapWords(line, static_cast<size_t>(std::max(1, COLS - 1))))
      rows.push_back(std::move(part));
  if (v.lines.empty()) rows.push_back(v.note);
  int page = std::max(1, LINES - 1), last = std::max(0, static_cast<int>(rows.size()) - page);
  v.first = v.atEnd ? last : std::clamp(v.first, 0, last);
  for (int r = 1; r < LINES; ++r) {
    size_t i = static_cast<size_t>(v.first + r - 1);
    if (i < rows.size()) Put(r, 0, rows[i], COLS);
  }
}

void TerminalDesktop::Invalidate() {
  dirty_ = true;
  whole_ = true;
}

void TerminalDesktop::Refresh(TControl& c) {
  dirty_ = true;
  if (!whole_ && std::find(changed_.begin(), changed_.end(), &c) == changed_.end())
    changed_.push_back(&c);
}

bool TerminalDesktop::DrawChanged() {
  // Only controls of the topmost window changed (a tick of the clock): those
  // are drawn again, nothing else. Anything else is drawn whole.
  Layer* top = Top();
  std::string need;
  if (whole_ || !top || !top->w || top->minimized || TooSmall(&need)) return false;
  for (TControl* c : changed_)
    if (c->Parent() != top->w) return false;
  Place p = WindowPlace(*top);
  for (TControl* c : changed_) DrawControl(*top, p, *c);
  return true;
}

void TerminalDesktop::Draw() {
  bool part = DrawChanged();
  changed_.clear();
  whole_ = false;
  if (part) {
    curs_set(caret_ ? 1 : 0);
    if (caret_) move(caret_->first, caret_->second);
    refresh();
    dirty_ = false;
    return;
  }
  erase();
  caret_.reset();
  std::string need;
  if (TooSmall(&need)) {
    Put(0, 0, need, COLS);
    wasSmall_ = true;
  } else {
    if (wasSmall_) clearok(curscr, TRUE);  // grown again: everything afresh
    wasSmall_ = false;
    Layer* top = Top();
    for (Layer& l : stack_) {
      if (!l.shown || &l == top) continue;
      if (l.w) l.minimized ? DrawMinimized() : DrawWindow(l);
      if (l.box) DrawBox(*l.box);
      if (l.viewer) DrawViewer(*l.viewer);
    }
    // The topmost last, over everything else.
    if (top) {
      caret_.reset();
      if (top->box) DrawBox(*top->box);
      if (top->viewer) DrawViewer(*top->viewer);
      if (top->w) top->minimized ? DrawMinimized() : DrawWindow(*top);
    }
  }
  // The cursor stands where the user types, or is hidden.
  curs_set(caret_ ? 1 : 0);
  if (caret_) move(caret_->first, caret_->second);
  refresh();
  dirty_ = false;
}

int TerminalDesktop::ReadKey(KeyPress* k) {
  wint_t c;
  int r = get_wch(&c);
  if (r == ERR) return 0;
  *k = KeyPress{};
  if (r == KEY_CODE_YES) {
    if (c == KEY_RESIZE) {
      clearok(curscr, TRUE);
      Invalidate();
      return 2;
    }
    if (c == KEY_MOUSE) {
      Mouse();
      return 2;
    }
    return KeyOfCode(c, k) ? 1 : 2;
  }
  if (c == 27) {
    // Esc and a key at once is Alt and that key; Esc alone is Escape.
    int next = get_wch(&c);
    if (next == ERR) {
      k->key = Key::Escape;
      return 1;
    }
    if (next == KEY_CODE_YES) return KeyOfCode(c, k) ? (k->mods |= kAlt, 1) : 2;
    k->mods = kAlt;
  }
  // Raw mode keeps Ctrl+C and Ctrl+\ from becoming signals; they end the
  // program as SIGINT would, wherever the focus is: no field here edits with them.
  if ((c == 3 || c == 28) && !k->mods) {
    RequestShutdown(SIGINT);
    return 2;
  }
  if (c == 12 && !k->mods) {  // Ctrl+L
    clearok(curscr, TRUE);
    Invalidate();
    return 2;
  }
  if (c == '\t')
    k->key = Key::Tab;
  else if (c == '\r' || c == '\n')
    k->key = Key::Return;
  else if (c == 127 || c == 8)
    k->key = Key::Backspace;
  else if (c < 32) {
    k->mods |= kCtrl;
    k->text = std::string(1, static_cast<char>('a' + c - 1));
  } else {
    std::string s = Utf8Of(static_cast<char32_t>(c));
    if ((k->mods & kAlt) && s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z') s[0] += 'a' - 'A';
    k->text = s;
  }
  return 1;
}

void TerminalDesktop::Wait(std::optional<LocalMillis> until) {
  if (gone_) {
    TerminalGone();
    // Nothing to read any more: only the time ends the wait.
    if (!until) until = Now() + 1000;
    poll_.Wait(nullptr, 0, until, SystemLocalNow(true));
    now_.reset();
    return;
  }
  for (Layer& l : stack_)
    if (l.viewer && !l.viewer->file.empty() && l.viewer->Reload()) Invalidate();
  // The minimized line's clock ticks each second, whatever the clock rate.
  if (AnyMinimized()) {
    LocalMillis nextSecond = (Now() / 1000 + 1) * 1000;
    if (Now() / 1000 != lineSecond_) Invalidate();
    until = until ? std::min(*until, nextSecond) : nextSecond;
  }
  if (dirty_) Draw();
  // The keyboard, the signal pipe and the zone file's watch, whichever speaks
  // first, or the next timer's moment.
  pollfd fds[3] = {{0, POLLIN, 0}};
  int n = 1;
  for (int fd : {ShutdownSignalFd(), ZoneWatchFd()})
    if (fd >= 0) fds[n++] = {fd, POLLIN, 0};
  // The wake-up is measured from the clock as it is now, not as this wake read it.
  int ready = poll_.Wait(fds, n, until, SystemLocalNow(true));
  now_.reset();
  KeyPress k;
  if (ready < 0 && errno == EINTR) {
    // A resize interrupts the wait; ncurses tells of it as a key.
    for (int got; (got = ReadKey(&k)) != 0;)
      if (got == 1) Key(k);
    return;
  }
  if (ready <= 0) return;
  for (int i = 1; i < n; ++i) {
    if (!(fds[i].revents & POLLIN)) continue;
    if (fds[i].fd == ZoneWatchFd()) {
      FollowZoneFile();
      continue;
    }
    HandleShutdownSignal();
    return;
  }
  pollfd& p = fds[0];
  if (!p.revents) return;
  int avail = 0;
  // A hung-up terminal or the end of input: nobody is left to answer.
  if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) || ::ioctl(0, FIONREAD, &avail) != 0 ||
      avail == 0) {
    gone_ = true;
    TerminalGone();
    return;
  }
  for (int got; (got = ReadKey(&k)) != 0;)
    if (got == 1) Key(k);
}

void TerminalDesktop::TerminalGone() {
  // Nobody is left to answer: the program ends in order, as on a hang-up.
  if (Application() && Application()->Terminating()) return;
  RequestShutdown(SIGHUP);
  HandleShutdownSignal();
}

void TerminalDesktop::RunLoop(TWindow*, const std::function<bool()>& done) {
  RunMessageLoop(*this, done, [this](std::optional<LocalMillis> until) { Wait(until); });
}

void TerminalDesktop::Key(const KeyPress& k) {
  Invalidate();
  Layer* top = Top();
  if (!top) return;
  // The key that restores a minimized window does nothing else.
  if (top->w && top->minimized) return top->w->ShowWindow(top->w, SW_SHOWNORMAL);
  if (top->viewer) return ViewerKey(*top->viewer, k);
  if (top->box) return BoxKey(*top->box, k);
  if (top->w) top->w->UserKey(k);
}

void TerminalDesktop::ViewerKey(Viewer& v, const KeyPress& k) {
  int page = std::max(1, LINES - 2);
  int step = k.key == Key::Down       ? 1
             : k.key == Key::Up       ? -1
             : k.key == Key::PageDown ? page
             : k.key == Key::PageUp   ? -page
             : k.key == Key::Home     ? -(1 << 30)
             : k.key == Key::End      ? (1 << 30)
             : k.text == " "          ? page
                                      : 0;
  if (step) {
    v.first = static_cast<int>(std::clamp<long>(static_cast<long>(v.first) + step, 0, 1 << 30));
    v.atEnd = step == (1 << 30);
    return;
  }
  if (k.key == Key::Escape || (k.text == "q" && !k.mods) || (k.text == "w" && k.mods == kCtrl))
    CloseViewer(&v);
}

void TerminalDesktop::CloseViewer(const Viewer* v) {
  std::erase_if(stack_, [v](const Layer& l) { return l.viewer.get() == v; });
  Invalidate();
}

void TerminalDesktop::BoxKey(Box& box, const KeyPress& k) {
  int n = static_cast<int>(box.buttons.size());
  if (k.key == Key::Tab) box.focus = (box.focus + ((k.mods & kShift) ? n - 1 : 1)) % n;
  if (k.key == Key::Right) box.focus = (box.focus + 1) % n;
  if (k.key == Key::Left) box.focus = (box.focus + n - 1) % n;
  if (k.key == Key::Return || k.text == " ")
    box.answer = box.buttons[static_cast<size_t>(box.focus)].second;
  if (k.key == Key::Escape) box.answer = n == 1 ? box.buttons[0].second : IDCANCEL;
  for (const auto& [label, id] : box.buttons)
    if (k.key == Key::Char && k.text.size() == 1 && !(k.mods & kCtrl) &&
        MnemonicLetter(label) == std::tolower(static_cast<unsigned char>(k.text[0])))
      box.answer = id;
}

void TerminalDesktop::Mouse() {
  MEVENT e;
  Layer* top = Top();
  if (getmouse(&e) != OK || !top || !top->w) return;
  if (top->minimized) return top->w->ShowWindow(top->w, SW_SHOWNORMAL);
  Place p = WindowPlace(*top);
  TWindow* w = top->w;
  for (const auto& control : w->Controls()) {
    TControl& c = *control;
    if (!c.Focusable()) continue;
    Cells r = ToCells(c.Template().rect, top->sx);
    int y = p.top + 1 + r.top, x = p.left + 1 + r.left;
    if (e.y != y || e.x < x || e.x >= x + r.cols) continue;
    w->UserClickControl(c.Id());
    if (auto* box = dynamic_cast<TComboBox*>(&c); box && e.x >= x + r.cols - 2) box->UserDrop(true);
    Invalidate();
    return;
  }
}

int TerminalDesktop::MessageBox(TWindow*, const std::string& text, const std::string& caption,
                                unsigned style) {
  Box box;
  box.text = text;
  box.caption = caption;
  if ((style & MB_TYPEMASK) == MB_YESNOCANCEL)
    box.buttons = {{"&Yes", IDYES}, {"&No", IDNO}, {"&Cancel", IDCANCEL}};
  else if ((style & MB_TYPEMASK) == MB_YESNO)
    box.buttons = {{"&Yes", IDYES}, {"&No", IDNO}};
  else
    box.buttons = {{"&OK", IDOK}};
  Layer l;
  l.box = &box;
  stack_.push_back(l);
  Invalidate();
  // A signal ends the program: the box then answers Cancel at once.
  RunLoop(nullptr, [this, &box] {
    return box.answer != 0 || (Application() && Application()->Terminating());
  });
  if (box.answer == 0) box.answer = IDCANCEL;
  std::erase_if(stack_, [&](const Layer& x) { return x.box == &box; });
  Invalidate();
  return box.answer;
}

void TerminalDesktop::Help(TWindow*, const std::string&, unsigned command) {
  auto help = std::find_if(stack_.begin(), stack_.end(),
                           [](const Layer& l) { return l.viewer && l.viewer->file.empty(); });
  if (command == HELP_QUIT) {
    if (help != stack_.end()) stack_.erase(help);
    Invalidate();
    return;
  }
  if (command != HELP_INDEX) return;
  Layer l;
  if (help != stack_.end()) {
    // Shown again on top of what is open.
    l = *help;
    stack_.erase(help);
  } else {
    l.viewer = std::make_shared<Viewer>();
    l.viewer->title = "Tolvarek Help";
    std::string html = ReadHelpDocument(HelpDocument(), &l.viewer->note);
    std::istringstream lines(HtmlText(html));
    for (std::string line; std::getline(lines, line);) l.viewer->lines.push_back(line);
  }
  stack_.push_back(l);
  Invalidate();
}

bool TerminalDesktop::ViewTextFile(const std::filesystem::path& file) {
  Layer l;
  l.viewer = std::make_shared<Viewer>();
  l.viewer->title = file.filename().string();
  l.viewer->file = file;
  l.viewer->atEnd = true;
  l.viewer->Reload();
  stack_.push_back(l);
  Invalidate();
  return true;
}
