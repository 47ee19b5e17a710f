#include "platform/tui/terminal_desktop.h"

#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/os/local_time.h"
#include "platform/os/shutdown_signals.h"
#include "platform/tui/terminal_keys.h"
#include "platform/window_system/application.h"
#include "platform/window_system/event_loop.h"
#include "platform/window_system/services.h"
#include "platform/window_system/text_lines.h"
#include "platform/window_system/win_types.h"
#include "platform/window_system/window.h"

namespace {

// Line drawing and typed letters in UTF-8 where the terminal speaks it; else
// frames in ASCII. Only the character set is taken from the locale: nothing
// else of it is read (every text is the program's own), so a start loads none
// of its other parts.
bool SpeaksUtf8() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

TerminalDesktop::TerminalDesktop() : painter_(stack_, !SpeaksUtf8()) {
  initscr();
  SetUp();
}

TerminalDesktop::TerminalDesktop(FILE* in, FILE* out, const char* type, WaitSource* wait)
    : painter_(stack_, !SpeaksUtf8()), poll_(wait), inFd_(::fileno(in)) {
  screen_ = newterm(type, out, in);
  SetUp();
}

void TerminalDesktop::SetUp() {
  set_escdelay(25);
  raw();
  noecho();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // the loop waits in poll(); reads never block
  typeahead(-1);          // no look for typed keys at each refresh: the loop polls for them
  nonl();
  mousemask(BUTTON1_CLICKED | BUTTON1_PRESSED | BUTTON1_DOUBLE_CLICKED, nullptr);
  mouseinterval(0);
  curs_set(0);
}

TerminalDesktop::~TerminalDesktop() {
  endwin();
  if (screen_) delscreen(screen_);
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

TerminalWindow* TerminalDesktop::Top() {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
    if ((*it)->shown) return it->get();
  return nullptr;
}

TerminalWindow* TerminalDesktop::KeyTarget() {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
    if ((*it)->shown && !(*it)->w.Quiet()) return it->get();
  return nullptr;
}

void TerminalDesktop::OpenWindow(TWindow& w) {
  auto l = std::make_unique<TerminalWindow>(*this, w);
  l->sx = WideningOf(w);
  w.SetPeer(l.get());
  stack_.push_back(std::move(l));
  Invalidate();
}

void TerminalDesktop::ShowWindow(TWindow& w, int cmd) {
  for (auto it = stack_.begin(); it != stack_.end(); ++it)
    if (&(*it)->w == &w) {
      // A window shown again (help asked for once more) comes to the top;
      // a first show, or a minimize, leaves the stack as it is.
      bool again = (*it)->shown && !(*it)->minimized && cmd == SW_SHOWNORMAL;
      (*it)->shown = cmd != SW_HIDE;
      (*it)->minimized = cmd == SW_SHOWMINIMIZED;
      if (again) std::rotate(it, it + 1, stack_.end());
      break;
    }
  Invalidate();
}

void TerminalDesktop::TrayChanged(const std::string& tooltip) {
  status_ = tooltip;
  if (AnyMinimized()) Invalidate();
}

bool TerminalDesktop::AnyMinimized() const {
  return std::any_of(stack_.begin(), stack_.end(),
                     [](const auto& l) { return l->shown && l->minimized; });
}

void TerminalDesktop::DrawMinimized() {
  lineSecond_ = Now() / 1000;
  std::string line = ClockTextAt(Now()) + "  " + status_;
  line += std::string(static_cast<size_t>(std::max(0, COLS - static_cast<int>(TextColumns(line)))),
                      ' ');
  attrset(A_REVERSE);
  mvaddstr(LINES - 1, 0, TextSlice(line, 0, static_cast<size_t>(COLS)).c_str());
  attrset(A_NORMAL);
}

void TerminalDesktop::CloseWindow(TWindow& w) {
  w.SetPeer(nullptr);
  std::erase_if(stack_, [&](const auto& l) { return &l->w == &w; });
  Invalidate();
}

void TerminalDesktop::Beep() {
  beep();
}

void TerminalDesktop::Invalidate() {
  dirty_ = true;
  whole_ = true;
}

void TerminalDesktop::ControlChanged(TControl& c) {
  dirty_ = true;
  if (!whole_ && std::find(changed_.begin(), changed_.end(), &c) == changed_.end())
    changed_.push_back(&c);
}

bool TerminalDesktop::DrawChanged() {
  // Only controls of the topmost window changed (a tick of the clock): those
  // are drawn again, then the open list over them; nothing else.
  TerminalWindow* top = Top();
  if (whole_ || !top || top->minimized || !painter_.TooSmall().empty()) return false;
  for (TControl* c : changed_)
    if (c->Parent() != &top->w) return false;
  // A viewer's status line may take other rows from its text view.
  if (FillsScreen(top->w))
    for (TControl* c : changed_)
      if (c->Kind() == ControlKind::Static) return false;
  for (TControl* c : changed_) painter_.DrawControl(*top, *c, top == KeyTarget());
  painter_.DrawOpenList(*top);
  return true;
}

void TerminalDesktop::Draw() {
  bool part = DrawChanged();
  changed_.clear();
  whole_ = false;
  if (!part) {
    erase();
    painter_.ForgetCaret();
    std::string notice = painter_.TooSmall();
    if (!notice.empty()) {
      painter_.DrawTooSmall(notice);
      wasSmall_ = true;
    } else {
      if (wasSmall_) clearok(curscr, TRUE);  // grown again: everything afresh
      wasSmall_ = false;
      TerminalWindow* top = Top();
      TerminalWindow* keys = KeyTarget();
      // The window with the keys shows its focus and sets the caret, on top or not.
      for (const auto& l : stack_)
        if (l->shown && l.get() != top)
          l->minimized ? DrawMinimized() : painter_.DrawWindow(*l, l.get() == keys);
      // The topmost last, over everything else.
      if (top) top->minimized ? DrawMinimized() : painter_.DrawWindow(*top, top == keys);
    }
  }
  // The cursor stands where the user types, or is hidden.
  const auto& caret = painter_.Caret();
  curs_set(caret ? 1 : 0);
  if (caret) move(caret->first, caret->second);
  refresh();
  // What drawing itself changed (a text view told its room) needs no second draw.
  changed_.clear();
  dirty_ = false;
}

void TerminalDesktop::ReadKeys() {
  KeyPress k;
  for (TerminalInput got; (got = ReadTerminalKey(&k)) != TerminalInput::None;) {
    switch (got) {
      case TerminalInput::Key:
        Key(k);
        break;
      case TerminalInput::Mouse:
        Mouse();
        break;
      case TerminalInput::Interrupt:
        RequestShutdown(SIGINT);
        break;
      case TerminalInput::Resize:
      case TerminalInput::Redraw:
        clearok(curscr, TRUE);
        Invalidate();
        break;
      default:
        break;
    }
  }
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
  // The minimized line's clock ticks each second, whatever the clock rate.
  if (AnyMinimized()) {
    LocalMillis nextSecond = (Now() / 1000 + 1) * 1000;
    if (Now() / 1000 != lineSecond_) Invalidate();
    until = until ? std::min(*until, nextSecond) : nextSecond;
  }
  if (dirty_) Draw();
  // The keyboard, the signal pipe and the zone file's watch, whichever speaks
  // first, or the next timer's moment.
  pollfd fds[4] = {{inFd_, POLLIN, 0}};
  int n = 1;
  for (int fd : {ShutdownSignalFd(), ZoneWatchFd(), watchFd_})
    if (fd >= 0) fds[n++] = {fd, POLLIN, 0};
  // The wake-up is measured from the clock as it is now, not as this wake read it.
  int ready = poll_.Wait(fds, n, until, SystemLocalNow(true));
  now_.reset();
  if (ready < 0 && errno == EINTR) {
    // A resize interrupts the wait; ncurses tells of it as a key.
    ReadKeys();
    return;
  }
  if (ready <= 0) return;
  for (int i = 1; i < n; ++i) {
    if (!(fds[i].revents & POLLIN)) continue;
    if (fds[i].fd == ZoneWatchFd()) {
      FollowZoneFile();
      continue;
    }
    if (fds[i].fd == watchFd_) {
      if (watchReady_) watchReady_();
      continue;
    }
    HandleShutdownSignal();
    return;
  }
  pollfd& p = fds[0];
  if (!p.revents) return;
  int avail = 0;
  // A hung-up terminal or the end of input: nobody is left to answer.
  if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) || ::ioctl(inFd_, FIONREAD, &avail) != 0 ||
      avail == 0) {
    gone_ = true;
    TerminalGone();
    return;
  }
  ReadKeys();
}

void TerminalDesktop::TerminalGone() {
  // However the orderly end fares with nobody to draw for, a copy whose
  // terminal is gone does not outlive it by more than this.
  if (!goneSince_) {
    goneSince_ = true;
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(kGoneGraceSeconds);
  }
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
  TerminalWindow* top = KeyTarget();
  if (!top) return;
  // The key that restores a minimized window does nothing else.
  if (top->minimized) return top->w.ShowWindow(&top->w, SW_SHOWNORMAL);
  top->w.UserKey(k);
}

void TerminalDesktop::Mouse() {
  MEVENT e;
  if (getmouse(&e) != OK) return;
  // The topmost window takes the click, or the one with the keys under it.
  TerminalWindow* top = nullptr;
  for (TerminalWindow* l : {Top(), KeyTarget()}) {
    if (!l) continue;
    Cells p = painter_.WindowCells(*l);
    if (l->minimized ||
        (e.y >= p.top && e.y < p.top + p.rows && e.x >= p.left && e.x < p.left + p.cols)) {
      top = l;
      break;
    }
  }
  if (!top) return;
  if (top->minimized) return top->w.ShowWindow(&top->w, SW_SHOWNORMAL);
  TWindow& w = top->w;
  // A click in a window moves there, on a control or not.
  w.UserActivate();
  for (const auto& control : w.Controls()) {
    TControl& c = *control;
    if (!c.Focusable()) continue;
    Cells r = painter_.ControlCells(*top, c);
    if (e.y < r.top || e.y >= r.top + (c.Kind() == ControlKind::TextView ? r.rows : 1) ||
        e.x < r.left || e.x >= r.left + r.cols)
      continue;
    if (c.Kind() == ControlKind::TextView)
      w.UserClickRow(c.Id(), e.y - r.top, (e.bstate & BUTTON1_DOUBLE_CLICKED) != 0);
    else
      w.UserClickControl(c.Id());
    if (auto* box = dynamic_cast<TComboBox*>(&c); box && e.x >= r.left + r.cols - 2)
      box->UserDrop(true);
    Invalidate();
    return;
  }
}

void TerminalDesktop::Watch(int fd, std::function<void()> ready) {
  watchFd_ = fd;
  watchReady_ = std::move(ready);
}
