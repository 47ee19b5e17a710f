/*
 * Runs the program's windows on a virtual clock, with a queue of pending actions in place of a
 * user. Opening a dialog or box turns the matching rules into pending actions tied to that window,
 * and closing it drops those still waiting. RunLoop and AdvanceTo ask NextDue for the earliest
 * timer or action, and StepTo moves the clock there and runs what is due. Rules must therefore be
 * queued before their window opens.
 */
#include "platform/headless/scripted_desktop.h"

#include <algorithm>
#include <cmath>

#include "platform/os/local_time.h"
#include "platform/os/program_ends.h"
#include "platform/os/shutdown_signals.h"
#include "platform/window_system/application.h"
#include "platform/window_system/event_loop.h"
#include "platform/window_system/message_box.h"
#include "platform/window_system/viewer_window.h"
#include "platform/window_system/window.h"

namespace {
// Rounds instead of truncating, so a product that lands just under a whole number of milliseconds
// does not lose one.
LocalMillis Ms(double seconds) {
  return static_cast<LocalMillis>(std::llround(seconds * 1000));
}
}  // namespace

ScriptedDesktop::ScriptedDesktop() {
  // A fixed instant, so a script does not depend on the machine's clock.
  now_ = FromCivil(2026, 1, 1, 12, 0, 0);
}

// Pending actions keep their absolute times. One that the jump passes over does not run here but
// at the next step.
void ScriptedDesktop::SetNow(LocalMillis t) {
  now_ = t;
  if (Application()) Application()->GetPlatform().timers.Realign(now_);
}

void ScriptedDesktop::SetNow(int year, int month, int day, int hour, int minute, int second) {
  SetNow(FromCivil(year, month, day, hour, minute, second));
}

// Writes *at only when it returns true. The time may lie in the past, after SetNow has jumped over
// an action.
bool ScriptedDesktop::NextDue(LocalMillis* at) const {
  bool any = false;
  if (Application()) {
    if (auto t = Application()->GetPlatform().timers.Earliest()) {
      *at = *t;
      any = true;
    }
  }
  for (const Pending& p : pending_) {
    // Testing any first keeps *at from being read before something has set it.
    if (!any || p.at < *at) *at = p.at;
    any = true;
  }
  return any;
}

void ScriptedDesktop::StepTo(LocalMillis t) {
  // An overdue time leaves the clock alone, so late actions run at the present time.
  if (t > now_) now_ = t;
  // The system's own ticks at an instant come before the user's actions at it.
  FireDueTimers(*this);
  // Searches afresh each round because an action may queue others or close windows. An action
  // queued for this same instant still runs in this step; seq keeps equal times in the order they
  // were queued.
  for (;;) {
    auto it =
        std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
          return a.at != b.at ? a.at < b.at : a.seq < b.seq;
        });
    if (it == pending_.end() || it->at > now_) break;
    // Taken out of the queue before it is called: the action may itself change pending_, which
    // would leave the iterator invalid.
    auto action = std::move(it->action);
    pending_.erase(it);
    action();
  }
}

// With actions at 10 and 25, AdvanceTo(20) steps to 10, runs that one and then sets the clock to
// 20.
void ScriptedDesktop::AdvanceTo(LocalMillis t) {
  LocalMillis next;
  while (NextDue(&next) && next <= t) StepTo(next);
  // An action may have moved the clock beyond t already, and it must not be set back.
  if (t > now_) now_ = t;
}

void ScriptedDesktop::Advance(double seconds) {
  AdvanceTo(now_ + Ms(seconds));
}

// Looks at open_ alone, so while a box or viewer is up the actions below still go to the window in
// open_ that opened last.
TWindow& ScriptedDesktop::Top() const {
  if (open_.empty()) throw ScriptError("no window is open");
  return *open_.back();
}

TWindow* ScriptedDesktop::FindOpen(int templateId) const {
  // Newest first, which decides between two open windows of one template.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if ((*it)->Template().id == templateId) return *it;
  return nullptr;
}

void ScriptedDesktop::Type(int id, const std::string& text) {
  Top().UserType(id, text);
}
void ScriptedDesktop::Pick(int id, int index) {
  Top().UserPick(id, index);
}
void ScriptedDesktop::Press(int id) {
  Top().UserPress(id);
}
void ScriptedDesktop::Click(int id) {
  Top().UserClick(id);
}
void ScriptedDesktop::Enter(int focusId) {
  Top().UserEnter(focusId);
}
void ScriptedDesktop::Escape() {
  Top().UserEscape();
}
void ScriptedDesktop::CloseBox() {
  Top().UserCloseBox();
}

std::vector<KeyPress> ScriptedDesktop::ParseKeys(const std::string& word) {
  static const std::pair<const char*, Key> names[] = {
      {"Tab", Key::Tab},       {"Return", Key::Return},
      {"Enter", Key::Return},  {"Escape", Key::Escape},
      {"Up", Key::Up},         {"Down", Key::Down},
      {"Left", Key::Left},     {"Right", Key::Right},
      {"Home", Key::Home},     {"End", Key::End},
      {"Delete", Key::Delete}, {"Backspace", Key::Backspace},
      {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},
      {"F1", Key::F1},         {"F5", Key::F5},
      {"F6", Key::F6},
  };
  std::string rest = word;
  unsigned mods = 0;
  // Repeats until a pass strips nothing, so prefixes may come in either order: "Ctrl+Shift+Tab"
  // loses Ctrl+ in the first pass and Shift+ in the second.
  for (bool more = true; more;) {
    more = false;
    for (auto [prefix, bit] : {std::pair{"Shift+", kShift}, {"Alt+", kAlt}, {"Ctrl+", kCtrl}}) {
      std::string p = prefix;
      // The word must be longer than the prefix, so a bare "Shift+" is typed as text.
      if (rest.size() > p.size() && rest.compare(0, p.size(), p) == 0) {
        mods |= bit;
        rest.erase(0, p.size());
        more = true;
      }
    }
  }
  for (auto [name, key] : names)
    if (rest == name) return {KeyPress{key, mods, ""}};
  if (rest == "Space") return {KeyPress{Key::Char, mods, " "}};
  // A modified key that has no name must be a single byte. Letters are lowered, so Alt+T and Alt+t
  // give the same press.
  if (mods) {
    if (rest.size() != 1) throw ScriptError("no such key: " + word);
    char c = rest[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return {KeyPress{Key::Char, mods, std::string(1, c)}};
  }
  std::vector<KeyPress> typed;
  for (size_t i = 0; i < rest.size();) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and stay with its first byte: the two
    // bytes C3 A9 make one press.
    size_t n = 1;
    while (i + n < rest.size() && (static_cast<unsigned char>(rest[i + n]) & 0xC0) == 0x80) ++n;
    typed.push_back(KeyPress{Key::Char, 0, rest.substr(i, n)});
    i += n;
  }
  return typed;
}

namespace {
// Each word of a Keys text to the window target() names when the word comes.
void TypeKeys(const std::function<TWindow&()>& target, const std::string& keys) {
  size_t at = 0;
  while (at < keys.size()) {
    size_t end = keys.find(' ', at);
    if (end == std::string::npos) end = keys.size();
    std::string word = keys.substr(at, end - at);
    at = end + 1;
    // Two spaces in a row give an empty word, which presses nothing.
    if (word.empty()) continue;
    if (word == "CloseBox") {
      target().UserCloseBox();
      continue;
    }
    // target() is asked again for each press, so when one letter of a word opens a window, Keys
    // sends the remaining letters there.
    for (const KeyPress& k : ScriptedDesktop::ParseKeys(word)) target().UserKey(k);
  }
}
}  // namespace

void ScriptedDesktop::Keys(const std::string& keys) {
  TypeKeys([this]() -> TWindow& { return Top(); }, keys);
}

// The window must last through the whole text, as it is held by reference.
void ScriptedDesktop::KeysTo(TWindow& w, const std::string& keys) {
  TypeKeys([&w]() -> TWindow& { return w; }, keys);
}

void ScriptedDesktop::Signal(int signal) {
  Trace.push_back("signal " + std::to_string(signal));
  RequestShutdown(signal);
  HandleShutdownSignal();
}

void ScriptedDesktop::EndProgram(unsigned handle, bool signaled, int number,
                                 const std::string& errorTail) {
  Trace.push_back("end " + std::to_string(handle));
  ProgramEnd end;
  end.handle = handle;
  end.signaled = signaled;
  end.number = number;
  end.errorTail = errorTail;
  PostProgramEnd(end);
  HandleShutdownSignal();
}

void ScriptedDesktop::After(int templateId, double seconds, std::function<void(TWindow&)> action) {
  dialogRules_.push_back(DialogRule{templateId, seconds, std::move(action)});
}

void ScriptedDesktop::PressAfter(int templateId, double seconds, int buttonId) {
  After(templateId, seconds, [buttonId](TWindow& w) { w.UserPress(buttonId); });
}

void ScriptedDesktop::At(LocalMillis t, std::function<void()> action) {
  // Tied to no window, so no closing drops it.
  pending_.push_back(Pending{t, seq_++, nullptr, std::move(action)});
}

void ScriptedDesktop::Answer(const std::string& caption, int answer, double seconds) {
  answers_.push_back(AnswerRule{caption, answer, seconds, false, {}});
}

void ScriptedDesktop::AlwaysAnswer(const std::string& caption, int answer) {
  answers_.push_back(AnswerRule{caption, answer, 0, true, {}});
}

void ScriptedDesktop::AnswerWithKeys(const std::string& caption, const std::string& keys) {
  answers_.push_back(AnswerRule{caption, 0, 0, false, keys});
}

std::vector<ScriptedDesktop::Box> ScriptedDesktop::BoxesCaptioned(
    const std::string& caption) const {
  std::vector<Box> r;
  for (const Box& b : Boxes)
    if (b.caption == caption) r.push_back(b);
  return r;
}

size_t ScriptedDesktop::BeepsBetween(LocalMillis from, LocalMillis to) const {
  // Both ends count: a beep exactly at from or at to is included.
  return static_cast<size_t>(std::count_if(Beeps.begin(), Beeps.end(),
                                           [&](LocalMillis t) { return t >= from && t <= to; }));
}

bool ScriptedDesktop::IsBox(const TWindow* w) const {
  return std::any_of(boxes_.begin(), boxes_.end(), [w](const auto& b) { return b.first == w; });
}

TWindow* ScriptedDesktop::TopBox() const {
  return boxes_.empty() ? nullptr : boxes_.back().first;
}

void ScriptedDesktop::OpenBox(TWindow& w) {
  auto& box = static_cast<TMessageBox&>(w);
  const std::string& caption = box.Caption();
  TWindow* owner = box.Parent();
  Trace.push_back("box " + caption);
  Boxes.push_back(
      Box{owner, owner ? owner->Caption() : "", box.Text(), caption, box.BoxStyle(), now_, 0});
  // Kept as an index because Boxes may move its elements as it grows. CloseWindow uses it to fill
  // in the answer, which is 0 until then.
  size_t index = Boxes.size() - 1;
  // Called before the rules are searched, so the callback can still queue the answer for this very
  // box.
  if (BoxOpened) BoxOpened(Boxes[index]);
  // The first rule with the caption wins. Several Answer calls are used up in the order made, and
  // an AlwaysAnswer hides rules queued after it.
  auto rule = std::find_if(answers_.begin(), answers_.end(),
                           [&](const AnswerRule& r) { return r.caption == caption; });
  if (rule == answers_.end())
    throw ScriptError("box \"" + caption + "\" has no scripted answer: " + box.Text());
  // Copied, since erasing the rule would leave the iterator invalid.
  AnswerRule r = *rule;
  if (!r.always) answers_.erase(rule);
  boxes_.emplace_back(&w, index);
  int answer = r.answer;
  std::string keys = r.keys;
  // Tied to the box, so the captured reference is dropped from the queue if the box closes
  // earlier.
  pending_.push_back(Pending{now_ + Ms(r.seconds), seq_++, &w, [&w, answer, keys] {
                               if (keys.empty())
                                 w.EndDialog(answer);
                               else
                                 KeysTo(w, keys);
                             }});
}

bool ScriptedDesktop::IsViewer(const TWindow* w) const {
  return std::find(viewers_.begin(), viewers_.end(), w) != viewers_.end();
}

void ScriptedDesktop::OpenWindow(TWindow& w) {
  if (dynamic_cast<TMessageBox*>(&w)) return OpenBox(w);
  if (auto* v = dynamic_cast<TViewerWindow*>(&w)) {
    viewers_.push_back(&w);
    if (v->IsHelp()) {
      Trace.push_back("help " + std::to_string(HELP_INDEX));
      Helps.push_back(HelpCall{v->HelpName(), HELP_INDEX});
    } else {
      // A viewer of lines is named by its caption, a file's by its path.
      std::string name = v->Kind() == ViewerKind::Lines ? v->Caption() : v->File().string();
      Trace.push_back("view " + name);
      Viewed.push_back(name);
    }
    return;
  }
  // The order of opening is the stacking order: Top takes the last.
  open_.push_back(&w);
  Trace.push_back("open " + std::to_string(w.Template().id));
  Windows.push_back(Opened{w.Template().id, w.Caption(), now_});
  // Every rule queued for this template so far belongs to this opening.
  TWindow* target = &w;
  // Delays count from this opening: at 1000 ms a rule of 2.5 seconds is due at 3500. Rules are
  // used up here, so a second opening of the template needs new ones.
  for (auto it = dialogRules_.begin(); it != dialogRules_.end();) {
    if (it->templateId != w.Template().id) {
      ++it;
      continue;
    }
    auto action = std::move(it->action);
    pending_.push_back(
        Pending{now_ + Ms(it->seconds), seq_++, target, [target, action] { action(*target); }});
    it = dialogRules_.erase(it);
  }
}

void ScriptedDesktop::ShowWindow(TWindow& w, int cmd) {
  if (IsBox(&w) || IsViewer(&w)) return;
  Trace.push_back("show " + std::to_string(w.Template().id) + " " + std::to_string(cmd));
}

void ScriptedDesktop::CloseWindow(TWindow& w) {
  // These actions hold a pointer to the window and must not outlive it.
  std::erase_if(pending_, [&](const Pending& p) { return p.window == &w; });
  for (auto it = boxes_.begin(); it != boxes_.end(); ++it)
    if (it->first == &w) {
      // The result is known only at closing, so the record made at opening is completed here.
      Boxes[it->second].answer = w.Result();
      boxes_.erase(it);
      return;
    }
  if (IsViewer(&w)) {
    std::erase(viewers_, &w);
    if (static_cast<TViewerWindow&>(w).IsHelp()) {
      Trace.push_back("help " + std::to_string(HELP_QUIT));
      Helps.push_back(HelpCall{static_cast<TViewerWindow&>(w).HelpName(), HELP_QUIT});
    }
    return;
  }
  Trace.push_back("close " + std::to_string(w.Template().id));
  std::erase(open_, &w);
}

bool ScriptedDesktop::TimerAvailable(TWindow& w, unsigned id) {
  // With no predicate set, every timer is granted.
  return !(RefuseTimer && RefuseTimer(w, id));
}

void ScriptedDesktop::RunLoop(TWindow* dialog, const std::function<bool()>& done) {
  LocalMillis start = now_;
  std::string name = dialog ? "dialog \"" + dialog->Caption() + "\"" : "the main loop";
  const bool box = IsBox(dialog);
  while (!done()) {
    // A box answered at once is answered before anything else happens.
    auto now = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
      return box && p.window == dialog && p.at <= now_;
    });
    // Runs one action and then asks done() again, so nothing more is taken from the queue once the
    // box has ended.
    if (now != pending_.end()) {
      auto action = std::move(now->action);
      pending_.erase(now);
      action();
      continue;
    }
    LocalMillis next;
    if (!NextDue(&next))
      throw ScriptError(name + " cannot end: nothing is due and no script is left");
    bool scripted = !pending_.empty();
    // Timers alone could keep the main loop turning forever, so it needs at least one pending
    // action to go on.
    if (!dialog && !scripted)
      throw ScriptError(name + " cannot end: only timers are left in the script");
    // Measured from the loop's start to the next due time: with the default 3600, a step at
    // exactly 3,600,000 ms still runs. Boxes are exempt, so an Answer may be set to come later
    // than that.
    if (dialog && !box && next - start > Ms(Patience))
      throw ScriptError(name + " did not end within the script's patience");
    StepTo(next);
  }
}

unsigned ScriptedDesktop::Start(const std::string& commandLine, int show, int*,
                                const std::filesystem::path& output) {
  Trace.push_back("start " + commandLine);
  // Recorded before StartResult is asked, so refused starts are listed too.
  Starts.push_back(ProgramStart{commandLine, show, now_, output});
  // 33 is the lowest value that counts as success.
  return StartResult ? StartResult(commandLine) : 33;
}
