// Time that passed between two ticks (a suspend, a stopped program, a clock
// step, a skipped daylight-saving hour): the armed events whose minutes went
// by unseen and the days that changed meanwhile are taken in their order.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>

#include "call/event_call.h"
#include "fields/calendar_date.h"
#include "fields/entry_refusal.h"
#include "fields/recurrence.h"
#include "platform/window_system/application.h"
#include "platform/window_system/services.h"
#include "scheduler/clock_view.h"
#include "scheduler/event_clock.h"
#include "scheduler/event_moment.h"
#include "scheduler/schedule_model.h"
#include "settings/settings.h"

namespace {

// A year of days is walked one by one; a longer gap is one change of day.
constexpr long kMostDaysWalked = 366;
// Enough for a year of a long list, and an end whatever the list does.
constexpr int kMostSteps = 600000;
// Missed events named in the box; the log has them all.
constexpr size_t kMostNamed = 6;

// text up to its first NUL, cut to fit size with its NUL: a plain copy, since
// the walk sets the reference at every missed minute.
template <size_t size>
void CopyCut(char (&to)[size], const std::string& text) {
  size_t n = std::min(std::strlen(text.c_str()), size - 1);
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

// The days the list's dated and recurring entries fall on: any other day
// holds the every-day entries alone. Unknown (no jumps) when an entry's date
// cannot be read.
class PlainDays {
 public:
  PlainDays(const ScheduleModel& model, int year) {
    for (int i = 0; i < model.Count(); ++i) {
      std::string_view e = *model.Entry(i);
      if (model.Kind(i) == EntryKind::EveryDay) {
        if (e.substr(0, 9) != "+00/00/00") known_ = false;
      } else if (model.Kind(i) == EntryKind::Recurring) {
        std::string_view form = e.size() >= 9 ? FieldForm(e.substr(1, 8)) : "";
        if (!IsRecurrence(form)) known_ = false;
        forms_.emplace_back(form);
      } else if (std::optional<long> day =
                     e.size() >= 9 ? CalendarDay(e.substr(1, 8), year) : std::nullopt) {
        dated_.push_back(*day);
      } else {
        known_ = false;
      }
    }
    std::sort(dated_.begin(), dated_.end());
  }
  bool Known() const { return known_; }
  bool Plain(long day) const {
    if (std::binary_search(dated_.begin(), dated_.end(), day)) return false;
    for (const std::string& form : forms_)
      if (RecursOn(form, day)) return false;
    return SteadyOffsetAround(day);
  }

 private:
  bool known_ = true;
  std::vector<long> dated_;
  std::vector<std::string> forms_;
};

}  // namespace

// The walk's state as a day begins, the day before walked whole.
struct EventClock::DayStart {
  long day = 0;
  int step = 0;
  std::optional<long> armedDay;
  std::string time, command, lastCalled;
  int walkArmed = -1;
  bool loaded = false, waiting = false, modelWaiting = false;
  Exhausted exhausted = NotExhausted;
  // The same as before, one day on: the next days without their own entries repeat it.
  bool RepeatsDayBefore(const DayStart& b) const {
    bool armedSame = time.empty() ? b.time.empty()
                                  : armedDay && b.armedDay && *armedDay == DayAfter(*b.armedDay);
    return day == DayAfter(b.day) && armedSame && time == b.time && command == b.command &&
           lastCalled == b.lastCalled && walkArmed == b.walkArmed && loaded == b.loaded &&
           waiting == b.waiting && modelWaiting == b.modelWaiting && exhausted == b.exhausted;
  }
};

EventClock::DayStart EventClock::DayStartOf(long day, int step) const {
  DayStart s;
  s.day = day;
  s.step = step;
  s.time = model_.Armed().EventTime;
  s.command = model_.Armed().EventCommand;
  if (!s.time.empty()) s.armedDay = CalendarDay(model_.Armed().EventDate, CurrentYear());
  s.lastCalled = model_.LastCalled();
  s.walkArmed = WalkArmed;
  s.loaded = WalkLoaded;
  s.waiting = WalkWaiting;
  s.modelWaiting = model_.Waiting();
  s.exhausted = WalkExhausted;
  return s;
}

EventClock::ReferenceScope::ReferenceScope(EventClock& c, const std::string& date,
                                           const std::string& time)
    : c_(c), date_(c.RefDate), time_(c.RefTime) {
  CopyCut(c_.RefDate, date);
  CopyCut(c_.RefTime, time);
}

EventClock::ReferenceScope::~ReferenceScope() {
  CopyCut(c_.RefDate, date_);
  CopyCut(c_.RefTime, time_);
}

void EventClock::CatchUp() {
  std::vector<MissedEvent> run;
  {
    struct Walking {
      EventClock& w;
      ListIndex index;
      Walking(EventClock& c, std::vector<MissedEvent>& r)
          : w(c), index(c.model_.Entries(), c.CurrentYear()) {
        w.CatchingUp = true;
        w.WalkArmed = w.ArmedEntry();
        w.WalkLoaded = false;
        w.WalkWaiting = false;
        w.WalkExhausted = NotExhausted;
        // The list is read once for the whole walk; nothing changes it meanwhile,
        // since the walk opens no box.
        w.WalkIndex = &index;
        w.WalkRun = &r;
      }
      ~Walking() {
        w.WalkIndex = nullptr;
        w.WalkRun = nullptr;
      }
    } walking(*this, run);
    PlainDays plainDays(model_, CurrentYear());
    // The state the last day walked began with, while the days can be jumped.
    std::optional<DayStart> dayBefore;
    for (int step = 0; step < kMostSteps; ++step) {
      std::optional<EventMoment> now = Now();
      std::optional<long> walkDay = CalendarDay(model_.LastDate(), CurrentYear());
      if (!now || !walkDay) break;
      std::optional<EventMoment> armed =
          RunMomentOf(model_.Armed().EventDate, model_.Armed().EventTime, CurrentYear());
      if (armed && *armed < *now && armed->day <= *walkDay) {
        MissEvent();
      } else if (*walkDay == now->day) {
        StepDays = true;
        break;
      } else if (*walkDay < now->day && StepDays &&
                 MinutesBetween({*walkDay, "00:00"}, {now->day, "00:00"}) <=
                     kMostDaysWalked * 1440) {
        // Each day from its first minute: what fell in the gap comes up as missed.
        long next = DayAfter(*walkDay);
        DayStart begins = DayStartOf(next, step);
        if (jumpDays_ && plainDays.Known() && dayBefore && begins.RepeatsDayBefore(*dayBefore) &&
            (!LastCallMoment || *LastCallMoment < EventMoment{dayBefore->day, "00:00"})) {
          // The days on until one with entries of its own repeat the one just
          // walked: its records are kept from the last of them alone, so the
          // walk goes on from there with each step those days would take.
          long last = next, shift = 0;
          bool plain = plainDays.Plain(*walkDay) && plainDays.Plain(next);
          for (long d = DayAfter(next); plain && d < now->day && plainDays.Plain(d);
               d = DayAfter(d))
            last = d, ++shift;
          long steps = shift * static_cast<long>(step - dayBefore->step);
          if (plain && shift > 0 && step + steps < kMostSteps) {
            step += static_cast<int>(steps);
            next = last;
            if (begins.armedDay) {
              long armedDay = *begins.armedDay;
              for (long i = 0; i < shift; ++i) armedDay = DayAfter(armedDay);
              model_.Armed().Arm(begins.command, begins.time, DateTextOf(armedDay));
            }
          }
          dayBefore.reset();
        } else {
          dayBefore = begins;
        }
        ChangeDay(DateTextOf(next), "00:00");
      } else {
        // A date set back, or the days a stopped timer did not see: one change, from now.
        ChangeDay(app_.DateText(), "");
        StepDays = true;
        dayBefore.reset();
      }
      if (TimerId == 0) break;
    }
  }
  EndWalk(run);
  CatchingUp = false;
  SaveArmedEvent();
  if (StartedAfterWalk) {
    StartedAfterWalk = false;
    Started();
  }
  ShowMissed(run);
  Exhausted exhausted = WalkExhausted;
  WalkExhausted = NotExhausted;
  // After the late calls, as it came after their minutes.
  if (!late_.calls.empty())
    late_.exhausted = exhausted;
  else
    TellExhausted(exhausted);
}

int EventClock::ArmedEntry() const {
  if (model_.Armed().EventTime[0] == '\0') return -1;
  const std::vector<std::string>& items = model_.Entries();
  for (std::string date : {std::string("00/00/00"), std::string(model_.Armed().EventDate)}) {
    std::string entry = (date == "00/00/00" ? "+" : "=") + date + "  " + model_.Armed().EventTime +
                        "  " + model_.Armed().EventCommand;
    // Sorted without regard to case: the exact text among its equals.
    for (auto it = std::lower_bound(items.begin(), items.end(), entry, ListTextLess);
         it != items.end() && !ListTextLess(entry, *it); ++it)
      if (*it == entry) return static_cast<int>(it - items.begin());
  }
  // A recurring entry, armed for a day its form names: they stand together, by their '*'.
  std::optional<long> day = CalendarDay(model_.Armed().EventDate, CurrentYear());
  std::string tail =
      std::string("  ") + model_.Armed().EventTime + "  " + model_.Armed().EventCommand;
  size_t first = static_cast<size_t>(
      std::lower_bound(items.begin(), items.end(), std::string_view("*"), ListTextLess) -
      items.begin());
  for (size_t i = first; day && i < items.size() && items[i][0] == '*'; ++i)
    if (items[i].size() == 9 + tail.size() && items[i].compare(9, std::string::npos, tail) == 0 &&
        RecursOn(FieldForm(std::string_view(items[i]).substr(1, 8)), *day))
      return static_cast<int>(i);
  return -1;
}

int EventClock::ArmInWalk(int index, const std::string& text) {
  if (const char* why = EntryRefusal(text, CurrentYear())) {
    MissedEvent skipped;
    skipped.command = text;
    skipped.skipped = true;
    skipped.refusal = why;
    skipped.entry = index;
    WalkRun->push_back(std::move(skipped));
    return -1;
  }
  // The fields show it once the walk is over.
  ArmEntry(index, text);
  WalkArmed = index;
  WalkLoaded = true;
  WalkWaiting = false;
  return 1;
}

void EventClock::ChangeDay(const std::string& date, const char* refTime) {
  model_.SetLastDate(date);
  view_.ShowDate(app_.DateText());
  ReferenceScope ref(*this, *refTime ? date : std::string(), refTime);
  AdvanceEvent(DayChange);
}

void EventClock::MissEvent() {
  // Called before the clock was set back: not missed, and never called late.
  if (ArmedWasCalled()) {
    ReferenceScope ref(*this, model_.Armed().EventDate, model_.Armed().EventTime);
    WalkArmed = -1;
    AdvanceEvent(EventMissed);
    return;
  }
  MissedEvent missed;
  missed.command = model_.Armed().EventCommand;
  missed.date = model_.Armed().EventDate;
  missed.time = model_.Armed().EventTime;
  missed.entry = WalkArmed;
  WalkRun->push_back(std::move(missed));
  // The list moves on from the missed minute, so the entries after it come in their order.
  ReferenceScope ref(*this, model_.Armed().EventDate, model_.Armed().EventTime);
  WalkArmed = -1;
  AdvanceEvent(EventMissed);
}

void EventClock::EndWalk(std::vector<MissedEvent>& run) {
  // Each entry once, at its latest time in the gap, as catch-up schedulers do:
  // a week away calls a daily entry once, not seven times.
  {
    std::vector<char> seenMissed(static_cast<size_t>(model_.Count()), 0);
    std::vector<char> seenSkipped(seenMissed.size(), 0);
    std::vector<MissedEvent> kept;
    for (auto it = run.rbegin(); it != run.rend(); ++it) {
      if (it->entry >= 0 && static_cast<size_t>(it->entry) < seenMissed.size()) {
        char& seen = (it->skipped ? seenSkipped : seenMissed)[static_cast<size_t>(it->entry)];
        if (seen) continue;
        seen = 1;
      }
      kept.push_back(std::move(*it));
    }
    run.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
  }
  // The event the walk ends on, put back after the late calls.
  CurrentEvent::Fields armed = model_.Armed().Saved();
  std::string lastCalled = model_.LastCalled();
  bool called = false;
  // Late or not is judged for all at once; the first late call is made now,
  // the ones after it wait their turn in the queue and are logged as each comes.
  std::optional<EventMoment> now = Now();
  std::deque<LateCall> queued;
  const MissedEvent* first = nullptr;
  for (MissedEvent& m : run) {
    if (m.skipped) continue;
    std::optional<EventMoment> at = RunMomentOf(m.date, m.time, CurrentYear());
    m.calledLate = settings_.LateLimit > 0 && at && now && !app_.Terminating() &&
                   MinutesBetween(*at, *now) <= static_cast<long>(settings_.LateLimit);
    if (!m.calledLate) continue;
    if (first)
      queued.push_back({m.command, m.date, m.time});
    else
      first = &m;
  }
  for (MissedEvent& m : run) {
    if (m.skipped) {
      SkipEntry(m.command, m.refusal);
      continue;
    }
    if (m.calledLate && &m != first) continue;
    if (!m.calledLate) {
      if (settings_.ActLog == 1) call_.WriteLog("Event Missed;", m.command.c_str());
      continue;
    }
    LogLate(m.command);
    model_.Armed().Arm(m.command, m.time, m.date);
    called = true;
    // The queue goes on once this call has started, also while its advisory is open.
    QueueLate(std::move(queued), call_.Starts + 1);
    queued.clear();
    // Its countdown is the queue's: the ones after it come without one.
    CallEvent(true);
    if (call_.Canceled != 0) {
      for (const LateCall& c : late_.calls) {
        LogLate(c.command);
        if (settings_.ActLog == 1)
          call_.WriteLog("Event Call Canceled by User.", c.command.c_str());
      }
      QueueLate({}, 0);
    }
  }
  std::erase_if(run, [](const MissedEvent& m) { return m.skipped; });
  if (called) {
    model_.Armed().Arm(armed);
    model_.SetLastCalled(lastCalled);
  }
  if (WalkWaiting) view_.ShowWaiting();
  // The entry the walk armed is loaded as any: its fields, its place in the list, its record.
  if (WalkLoaded && WalkArmed >= 0 && model_.Armed().EventTime[0] != '\0') {
    std::string date = model_.Armed().EventDate;
    ReferenceScope ref(*this, date, "");
    WalkLoaded = false;
    if (LoadNextEvent(WalkArmed) != 1) {
      model_.Armed().Disarm();
    }
  }
}

void EventClock::ShowMissed(const std::vector<MissedEvent>& run) {
  if (run.empty()) return;
  std::string text = run.size() == 1
                         ? "The minute of this event passed while Tolvarek could not call it:"
                         : "The minutes of these events passed while Tolvarek could not call them:";
  for (size_t i = 0; i < std::min(run.size(), kMostNamed); ++i) {
    const MissedEvent& m = run[i];
    text += "\n\n" + m.command + "\nDue at " + m.time + " on " + m.date +
            (m.calledLate ? ", called late." : ", not called.");
  }
  if (run.size() > kMostNamed)
    text += "\n\n... and " + std::to_string(run.size() - kMostNamed) + " more.";
  // The notice stays for a user who was away; the box only when advisories are wanted.
  app_.Notify("Event Missed", text);
  if (settings_.WarnPostEvent == 1) view_.OpenBox(text, "Event Missed", MB_OK | MB_ICONEXCLAMATION);
}
