/*
 * Carries out a command-line request on the schedule and turns the result into text, JSON or a
 * refusal with an exit status. RunRequest checks the input first, then works through a
 * ScheduleHolder, so the same verbs serve two holders: one built on the settings file with a
 * desktop that shows nothing, one on the running copy's main window. After a change it asks the
 * holder again, so the printed answer shows the state that resulted. The formatting helpers cut
 * entries at fixed offsets, and ArmedDate turns a typed date into the real day before the holder
 * arms it.
 */
#include "app/schedule_request.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <variant>

#include "app/event_app.h"
#include "app/settings_folder.h"
#include "call/recent_calls.h"
#include "fields/entry_text.h"
#include "fields/field_readers.h"
#include "fields/recurrence.h"
#include "platform/os/file_system.h"
#include "platform/text/utf8_text.h"
#include "platform/window_system/controls.h"
#include "platform/window_system/desktop.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window.h"
#include "scheduler/current_event.h"
#include "scheduler/event_moment.h"
#include "ui/schedule_list.h"

namespace {

// No windows, no boxes: the settings file on the machine's clock.
class NoDesktop : public Desktop {
 public:
  LocalMillis Now() override { return SystemLocalNow(); }
  DesktopCaps Capabilities() const override { return {}; }
  void OpenWindow(TWindow&) override {}
  void ShowWindow(TWindow&, int) override {}
  void CloseWindow(TWindow&) override {}
  void EnableWindow(TWindow&, bool) override {}
  void TimersChanged() override {}
  // Nobody answers a box here: it ends as its Cancel would, at once.
  void RunLoop(TWindow* dialog, const std::function<bool()>&) override {
    if (dialog) dialog->EndDialog(IDCANCEL);
  }
  void WakeLoops() override {}
  void Beep() override {}
};

constexpr const char* kArmed = "armed";

// The platform the settings file is read on, made before the application object.
struct FilePlatform {
  NoDesktop desk;
  Platform platform{desk};
  FilePlatform() { platform.settingsDir = SettingsFolder(); }
};

// FilePlatform is the first base because bases are built before members: app_ takes a reference to
// platform, which must exist with its settingsDir already set. Destruction runs the other way, so
// the platform also outlives app_.
class FileHolder : private FilePlatform, public ScheduleHolder {
 public:
  FileHolder() : app_("Tolvarek", SW_HIDE, platform, nullptr) {
    // Nothing but what a request changes is written: the options stay as the user left them.
    app_.Options().ReadOnly = true;
    app_.ReadOptions();
    app_.LoadList();
  }
  TEventApp& App() override { return app_; }
  // The schedule's own order, as the window shows it.
  std::vector<std::string> Entries() override { return app_.Schedule().Entries(); }
  // The list in memory changes first and is then saved whole, so the Entries() call that
  // RunRequest makes afterwards already includes the new entry.
  bool AddEntry(const std::string& entry, std::string* error) override {
    app_.Schedule().AddEntry(entry);
    return app_.SaveList(app_.Schedule().Entries(), error);
  }
  // The index counts from 0 and must be in range; RunRequest checks the typed number against
  // Entries() before calling.
  bool RemoveEntry(size_t index, std::string* error) override {
    app_.Schedule().RemoveEntry(static_cast<int>(index));
    return app_.SaveList(app_.Schedule().Entries(), error);
  }
  // Arming here only stores the event under the settings file's keys; the date has already been
  // worked out by ArmedDate.
  bool Arm(const TypedFields& e, std::string* error) override {
    return SetArmed(e.command, e.time, e.date, error);
  }
  bool Disarm(std::string* error) override { return SetArmed("", "", "", error); }
  std::vector<UpcomingCall> Upcoming(size_t count) override {
    UpcomingFrom from;
    // Read as --start reads them, so that what is listed is what arms.
    from.command = Armed("EventCommand");
    from.time = Armed("EventTime");
    from.date = Armed("EventDate");
    // One that does not fit was never armed, and --start would not arm it.
    if (!FitsCommand(from.command)) from.time.clear();
    from.today = app_.DateText();
    // Cut to HH:MM, the precision entries have.
    from.now = app_.ClockText().substr(0, 5);
    // The two flags cannot both be true: this one needs RecycleList at 0, the next needs it at 1.
    // With RunList 1 and RecycleList 1, only recycle is set.
    from.runList = app_.Options().RunList == 1 && app_.Options().RecycleList == 0;
    from.recycle = app_.Options().RecycleList == 1;
    from.year = app_.CurrentYear();
    // The leading :: is needed, as this member hides the free function of the same name.
    return ::Upcoming(app_.Schedule().Entries(), from, count);
  }

 private:
  std::string Armed(const char* key) const {
    return ArmedValueText(app_.GetPrivateProfileString(kArmed, key, "", kSettingsFile));
  }
  bool SetArmed(const std::string& command, const std::string& time, const std::string& date,
                std::string* error) {
    // Command, time and date are gathered and go out in a single Commit, whose result is the
    // answer for all three.
    ProfileBatch file(app_, kSettingsFile);
    file.Set(kArmed, "EventCommand", command);
    file.Set(kArmed, "EventTime", time);
    file.Set(kArmed, "EventDate", date);
    return file.Commit(error);
  }

  TEventApp app_;
};

}  // namespace

namespace {

// The running copy: what the main window shows and holds, saved at each change.
class WindowHolder : public ScheduleHolder {
 public:
  explicit WindowHolder(TEventApp& app) : app_(app) {}
  TEventApp& App() override { return app_; }
  // Without a main window, reading gives an empty list, while adding, removing and arming fail
  // through Gone.
  std::vector<std::string> Entries() override {
    AppWindow* w = app_.Main();
    return w ? w->ShownList() : std::vector<std::string>{};
  }
  bool AddEntry(const std::string& entry, std::string* error) override {
    AppWindow* w = app_.Main();
    if (!w) return Gone(error);
    w->AddListEntry(entry);
    // A request from the command line is the user's own yes to saving.
    return app_.SaveShownList(error);
  }
  bool RemoveEntry(size_t index, std::string* error) override {
    AppWindow* w = app_.Main();
    if (!w) return Gone(error);
    // The index refers to the order of ShownList, which is what Entries() returned and the user's
    // number was checked against.
    w->RemoveListEntry(index);
    return app_.SaveShownList(error);
  }
  bool Arm(const TypedFields& e, std::string* error) override {
    AppWindow* w = app_.Main();
    if (!w) return Gone(error);
    // Success is judged by reading the event back afterwards. That works only with the resolved
    // day in e.date: a recurring date would not equal the day the event is armed for.
    w->ArmTyped(e.command, e.time, e.date);
    if (app_.Armed() && e.time == app_.EventTime && e.date == app_.EventDate) return true;
    *error = "the running copy did not arm it";
    return false;
  }
  bool Disarm(std::string*) override {
    app_.Disarm();
    return true;
  }
  std::vector<UpcomingCall> Upcoming(size_t count) override {
    AppWindow* w = app_.Main();
    return w ? w->UpcomingCalls(count) : std::vector<UpcomingCall>{};
  }

 private:
  static bool Gone(std::string* error) {
    *error = "the running copy has no main window";
    return false;
  }
  TEventApp& app_;
};

// Only '\n' is replaced, one space for each, so a message laid out over several lines fits on the
// single line of an error.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

std::string Reason(const FieldWarning& w) {
  return std::string(w.caption) + ": " + OneLine(w.text);
}

// The kind of a list line, by its prefix and its date's form.
const char* KindOf(const std::string& entry) {
  // The layout check comes first because the lines below read the prefix and take substr(1, 8),
  // which throws on an empty string.
  if (!HasEntryLayout(entry)) return "malformed";
  if (entry[0] == '+') return "daily";
  if (entry[0] == '=') return "dated";
  std::string_view form = FieldForm(std::string_view(entry).substr(1, 8));
  if (form.size() > 1 && form[0] == '*') return "monthly";
  if (form.find('*') != std::string_view::npos) return "yearly";
  return "weekdays";
}

// The fields at their fixed offsets, as every reader of an entry takes them.
std::string Part(const std::string& entry, size_t at, size_t size) {
  // substr throws when the offset is past the end, so a malformed short entry gives empty text
  // instead: with 10 characters, the time at offset 11 is "". A size reaching past the end is
  // simply clipped.
  return at < entry.size() ? entry.substr(at, size) : std::string();
}

// Numbers start at 1 and are the ones --remove takes. An empty list prints nothing as plain text
// and "[]" as JSON.
std::string ListText(const std::vector<std::string>& entries, bool json) {
  std::string out;
  if (!json) {
    for (size_t i = 0; i < entries.size(); ++i)
      out += std::to_string(i + 1) + "  " + ShownText(entries[i]) + "\n";
    return out;
  }
  out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    std::string date = Part(e, 1, 8);
    // A '*' entry shows its date through FieldForm, the form KindOf also judges; other entries
    // show the eight characters as stored.
    if (!e.empty() && e[0] == '*') date = std::string(FieldForm(date));
    // The comma goes before each object except the first, so none trails at the end, which JSON
    // forbids.
    out += std::string(i ? ",\n " : "") + "{\"number\": " + std::to_string(i + 1) +
           ", \"date\": " + JsonString(date) + ", \"time\": " + JsonString(Part(e, 11, 5)) +
           ", \"kind\": " + JsonString(KindOf(e)) +
           ", \"command\": " + JsonString(Part(e, 18, std::string::npos)) + "}";
  }
  return out + "]\n";
}

std::string UpcomingText(ScheduleHolder& holder, bool json) {
  std::vector<UpcomingCall> calls = holder.Upcoming(20);
  std::string out;
  if (!json) {
    for (const std::string& line : UpcomingLines(calls)) out += line + "\n";
    return out;
  }
  TEventApp& app = holder.App();
  // Only the JSON marks the armed call, and only the first call can be it. With a main window the
  // live event is compared; without one the stored time and date are, read through ArmedValueText
  // just as FileHolder::Upcoming reads them.
  bool armedFirst = false;
  if (!calls.empty()) {
    // The first call is the armed event's when the holder has one to come at that minute.
    armedFirst =
        app.Main()
            ? app.Armed() && calls[0].time == app.EventTime && calls[0].date == app.EventDate
            : ArmedValueText(app.GetPrivateProfileString(kArmed, "EventTime", "", kSettingsFile)) ==
                      calls[0].time &&
                  ArmedValueText(app.GetPrivateProfileString(kArmed, "EventDate", "",
                                                             kSettingsFile)) == calls[0].date;
  }
  out = "[";
  for (size_t i = 0; i < calls.size(); ++i) {
    const UpcomingCall& c = calls[i];
    out += std::string(i ? ",\n " : "") + "{\"date\": " + JsonString(c.date) +
           ", \"time\": " + JsonString(c.time) +
           ", \"kind\": " + JsonString(i == 0 && armedFirst ? "armed" : "list") +
           ", \"command\": " + JsonString(c.command) + "}";
  }
  return out + "]\n";
}

std::string RecentText(const std::vector<RecentCall>& calls, bool json) {
  std::string out;
  if (!json) {
    for (const std::string& line : RecentLines(calls)) out += line + "\n";
    return out;
  }
  out = "[";
  for (size_t i = 0; i < calls.size(); ++i) {
    // A when of "03/14/25 07:30" splits into date "03/14/25" at offset 0 and time "07:30" at
    // offset 9. Negative seconds become an unquoted null, which keeps them apart from a call that
    // took 0 seconds.
    const RecentCall& c = calls[i];
    // "MM/DD/YY HH:MM"
    out += std::string(i ? ",\n " : "") + "{\"date\": " + JsonString(Part(c.when, 0, 8)) +
           ", \"time\": " + JsonString(Part(c.when, 9, 5)) + ", \"kind\": \"call\"" +
           ", \"command\": " + JsonString(c.command) + ", \"result\": " + JsonString(c.result) +
           ", \"duration\": " + (c.seconds < 0 ? std::string("null") : std::to_string(c.seconds)) +
           "}";
  }
  return out + "]\n";
}

// The day Start arms: every day is today, or tomorrow once the minute has
// passed; a recurring date its next day; nothing for a date whose minute has passed.
std::optional<std::string> ArmedDate(const TypedFields& e, TEventApp& app) {
  std::string today = app.DateText();
  // Without seconds, an event in the current minute still counts as to come. Both times are
  // zero-padded HH:MM, so comparing them as text gives clock order.
  std::string now = app.ClockText().substr(0, 5);
  std::optional<EventMoment> at = MomentOf(today, now, app.CurrentYear());
  if (!at) return std::nullopt;
  if (RecurrenceOf(e.date)) {
    // The search starts today if the time is still to come, else tomorrow: at 07:30, an event for
    // 07:30 may fall today, one for 07:29 from tomorrow on.
    std::optional<long> day = NextRecurrence(e.date, e.time >= now ? at->day : DayAfter(at->day));
    if (!day) return std::nullopt;
    return DateTextOf(*day);
  }
  // At 18:00, an every-day event for 07:30 is armed for tomorrow and one for 18:00 for today.
  if (e.date == "00/00/00") return e.time < now ? DateTextOf(DayAfter(at->day)) : today;
  std::optional<EventMoment> event = MomentOf(e.date, e.time, app.CurrentYear());
  if (!event || *event < *at) return std::nullopt;
  return e.date;
}

}  // namespace

// Status 0 is success, 1 a change that could not be made, 2 bad input. Input is checked before the
// holder is asked to change anything, so a refusal with status 2 leaves the schedule as it was.
RequestAnswer RunRequest(const ScheduleRequest& request, ScheduleHolder& holder) {
  TEventApp& app = holder.App();
  RequestAnswer a;
  // Drops output gathered so far, so a refusal carries only its reason, and returns a copy of the
  // answer for the caller to pass on.
  auto refuse = [&a](int status, const std::string& text) {
    a.status = status;
    a.out.clear();
    a.err = "tolvarek: " + text + "\n";
    return a;
  };
  const std::string& verb = request.verb;
  const std::vector<std::string>& args = request.args;
  std::string error;
  // Captures error by reference, so it must be called after the holder has filled it in.
  auto unsaved = [&] {
    return refuse(1, "cannot write the settings file " +
                         (app.GetWindowsDirectory() / kSettingsFile).string() + ": " + error +
                         "; nothing was changed");
  };
  if (verb == "list") {
    a.out = ListText(holder.Entries(), request.json);
  } else if (verb == "entries") {
    a.out = EncodeEntries(holder.Entries());
  } else if (verb == "upcoming") {
    a.out = UpcomingText(holder, request.json);
  } else if (verb == "recent") {
    a.out = RecentText(ReadRecentCalls(RealFileSystem(), app.GetWindowsDirectory()), request.json);
  } else if (verb == "add" || verb == "arm") {
    if (args.size() < 3) return refuse(2, "--" + verb + " needs TIME DATE COMMAND");
    std::string command = args[2];
    // Words after the third are joined with single spaces, so the command need not be quoted:
    // xterm -e top arrives as three words and is stored as "xterm -e top".
    for (size_t i = 3; i < args.size(); ++i) command += " " + args[i];
    // No box takes one; the settings file could not hold it, and that is bad input, not the file.
    if (command.find_first_of("\r\n") != std::string::npos)
      return refuse(2, "Invalid Command Line: a command is one line; this one holds a line break.");
    std::variant<TypedFields, FieldWarning> read =
        ReadTypedFields(args[0], args[1], command, app.DateText(), app.CurrentYear());
    if (const FieldWarning* w = std::get_if<FieldWarning>(&read)) return refuse(2, Reason(*w));
    TypedFields fields = std::get<TypedFields>(read);
    if (verb == "add") {
      // The limit is tested before adding: with MaxList at 50, a list of 49 takes one more and a
      // list of 50 is refused.
      if (holder.Entries().size() >= app.Options().MaxList)
        return refuse(2, "List Full: " + OneLine(ListFullText(app.Options().MaxList)));
      if (!holder.AddEntry(EntryOf(fields), &error)) return unsaved();
      a.out = ListText(holder.Entries(), false);
    } else {
      std::optional<std::string> day = ArmedDate(fields, app);
      if (!day)
        return refuse(2, "Event Time Passed: The event time " + fields.time + " on " + fields.date +
                             " has already passed. The event will not be called: enter a "
                             "later time or date.");
      // The holder must get the real day, not the typed pattern, since WindowHolder::Arm compares
      // it with the armed event.
      fields.date = *day;
      if (!holder.Arm(fields, &error)) return unsaved();
      a.out = UpcomingText(holder, false);
    }
  } else if (verb == "remove") {
    if (args.size() != 1) return refuse(2, "--remove needs N, the entry's number in --list");
    std::vector<std::string> entries = holder.Entries();
    size_t n = 0;
    const std::string& text = args[0];
    // from_chars takes no sign or leading space and reports overflow in ec; the test of end
    // rejects leftovers, as in "3x". Refusing 0 keeps n - 1 from wrapping round below.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > entries.size())
      return refuse(2, "--remove: the list has no entry " + OneLine(text) + "; it holds " +
                           std::to_string(entries.size()));
    if (!holder.RemoveEntry(n - 1, &error)) return unsaved();
    a.out = ListText(holder.Entries(), false);
  } else if (verb == "disarm") {
    if (!holder.Disarm(&error)) return unsaved();
    a.out = UpcomingText(holder, false);
  } else {
    return refuse(2, "unknown request " + OneLine(verb));
  }
  return a;
}

// The holder reads the settings as it is built, and only then is the refusal asked for. On success
// refused is left untouched.
std::unique_ptr<ScheduleHolder> FileSchedule(RequestAnswer* refused) {
  auto holder = std::make_unique<FileHolder>();
  TEventApp& app = holder->App();
  // The window says so in a box; going on would hide it, or write over what could not be read.
  if (std::string why = app.ProfileRefusal(kSettingsFile); !why.empty()) {
    refused->status = 1;
    refused->err = "tolvarek: cannot use the settings file " +
                   (app.GetWindowsDirectory() / kSettingsFile).string() + ": " + why + "\n";
    return nullptr;
  }
  return holder;
}

std::unique_ptr<ScheduleHolder> WindowSchedule(TEventApp& app) {
  // The caller owns the holder but keeps ownership of app.
  return std::make_unique<WindowHolder>(app);
}
