// Program entry: reads the options, takes the settings folder's lock, chooses
// the back end from the table, makes the platform current and runs TEventApp.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/back_ends.h"
#include "app/event_app.h"
#include "app/schedule_export.h"
#include "app/schedule_request.h"
#include "app/settings_folder.h"
#include "platform/os/autostart.h"
#include "platform/os/local_time.h"
#include "platform/os/shutdown_signals.h"
#include "platform/os/single_instance.h"
#include "platform/os/sleep_watch.h"
#include "platform/os/wake_alarm.h"
#include "platform/window_system/back_end.h"
#include "platform/window_system/platform.h"
#include "platform/window_system/win_types.h"
#include "ui/event_dialog.h"

// Comparing through string_view checks the text rather than pointers, so renaming the file in one
// place alone stops the build.
static_assert(std::string_view(kSettingsFile) == kGuardedFile,
              "the one-copy lock guards the settings file");

namespace {

// What the options ask of this start.
struct StartRequest {
  // --start: arm at once, without waiting for the start-up notice.
  bool launchStart = false;
};
// RunProgram is handed only a Desktop, so the parsed options reach it through this variable, which
// main fills before it tries a back end.
StartRequest theStart;

// Writes or removes the login entry and says what it did.
int Autostart(const char* state) {
  bool on = !std::strcmp(state, "on");
  if (!on && std::strcmp(state, "off") != 0) {
    std::fprintf(stderr, "tolvarek: --autostart takes on or off\n");
    return 2;
  }
  std::string error;
  if (!SetAutostart(on, &error)) {
    std::fprintf(stderr, "tolvarek: %s\n", error.c_str());
    return 1;
  }
  // The "off" text has no %s; printf ignores the path passed in excess.
  std::printf(on ? "Start at Login is on: %s\n" : "Start at Login is off.\n",
              AutostartEntryPath().c_str());
  return 0;
}

// Prints what a request printed; its exit status.
int Told(const RequestAnswer& a) {
  std::fwrite(a.out.data(), 1, a.out.size(), stdout);
  std::fwrite(a.err.data(), 1, a.err.size(), stderr);
  return a.status;
}

// A request about the schedule: to the copy that runs with this settings
// folder, else on the file, under the lock that copy would hold.
RequestAnswer Answer(const ScheduleRequest& request) {
  std::filesystem::path folder = SettingsFolder();
  RequestAnswer a;
  if (LockSettingsFolder(folder)) {
    if (std::unique_ptr<ScheduleHolder> file = FileSchedule(&a)) {
      a = RunRequest(request, *file);
      // The program ends once it is told: the list and the parsed file go
      // with it whole, not freed entry by entry (still reachable, not leaked).
      [[maybe_unused]] static ScheduleHolder* kept = file.release();
    }
    return a;
  }
  std::string bytes;
  if (!AskRunningCopy(folder, EncodeRequest(request), &bytes) || !DecodeAnswer(bytes, &a)) {
    a = {1, "",
         "tolvarek: Tolvarek runs with the settings folder " + folder.string() +
             " but did not answer within 2 seconds; nothing was changed\n"};
  }
  return a;
}

int Ask(const ScheduleRequest& request) {
  return Told(Answer(request));
}

// "--export systemd DIR" or "--export crontab": the entries --list numbers,
// from the running copy when one runs.
int Export(const std::vector<std::string>& args) {
  bool systemd = args.size() == 2 && args[0] == "systemd";
  if (!systemd && !(args.size() == 1 && args[0] == "crontab")) {
    std::fprintf(stderr, "tolvarek: --export takes systemd DIR or crontab\n");
    return 2;
  }
  RequestAnswer a = Answer({"entries", {}, false});
  std::vector<std::string> entries;
  if (a.status != 0 || !DecodeEntries(a.out, &entries)) return Told(a);
  int year = ToCivil(SystemLocalNow()).year;
  return Told(systemd ? ExportSystemd(entries, year, args[1]) : ExportCrontab(entries, year));
}

// What each request takes after its name: TIME DATE COMMAND..., N, or nothing.
enum class Takes { Nothing, Number, Event, Export };

struct RequestOption {
  const char* name;
  Takes takes;
  bool json;  // may have --json
};
const RequestOption kRequests[] = {
    {"--add", Takes::Event, false},      {"--list", Takes::Nothing, true},
    {"--remove", Takes::Number, false},  {"--arm", Takes::Event, false},
    {"--disarm", Takes::Nothing, false}, {"--upcoming", Takes::Nothing, true},
    {"--recent", Takes::Nothing, true},  {"--export", Takes::Export, false},
};

// A request from argv[at] on (after any --json); -1 when argv holds none there.
int ReadRequest(int argc, char** argv, int at) {
  bool json = false;
  while (at < argc && !std::strcmp(argv[at], "--json")) {
    json = true;
    ++at;
  }
  if (at >= argc) return -1;
  const RequestOption* option = nullptr;
  for (const RequestOption& r : kRequests)
    if (!std::strcmp(argv[at], r.name)) option = &r;
  if (!option) return -1;
  ScheduleRequest request;
  request.verb = option->name + 2;
  for (int i = at + 1; i < argc; ++i) request.args.push_back(argv[i]);
  // The words of a command are its own: --json there is one of them.
  if (option->takes != Takes::Event)
    while (option->json && !request.args.empty() && request.args.back() == "--json") {
      json = true;
      request.args.pop_back();
    }
  if (json && !option->json) {
    std::fprintf(stderr, "tolvarek: %s does not take --json\n", option->name);
    return 2;
  }
  request.json = json;
  size_t wanted = option->takes == Takes::Number ? 1 : 0;
  if ((option->takes == Takes::Nothing || option->takes == Takes::Number) &&
      request.args.size() != wanted) {
    std::fprintf(stderr,
                 wanted ? "tolvarek: %s takes one number N, from --list\n"
                        : "tolvarek: %s takes nothing after it\n",
                 option->name);
    return 2;
  }
  if (option->takes == Takes::Export) return Export(request.args);
  return Ask(request);
}

// One row of the table that both ReadOptions and Usage walk, so a new row is parsed and shown in
// the help without further code. The lambdas in act capture nothing, as a plain function pointer
// requires.
struct Option {
  const char* name;
  const char* alias;  // or nullptr
  const char* value;  // the value's name in the usage text; nullptr when it takes none
  const char* help;
  // The exit code when the option ends the program here, else -1.
  int (*act)(const char* value, StartRequest& start);
};

// Declared ahead because the --help row calls Usage, which itself reads the table.
void Usage(std::FILE* out);

const Option kOptions[] = {
    {"--help", "-h", nullptr, "show this text and exit",
     [](const char*, StartRequest&) {
       Usage(stdout);
       return 0;
     }},
    {"--version", nullptr, nullptr, "show the version and exit",
     [](const char*, StartRequest&) {
       std::printf("Tolvarek 1.0\n");
       return 0;
     }},
    {"--start", nullptr, nullptr, "arm the next event at once: the list's, else the last run's",
     [](const char*, StartRequest& start) {
       start.launchStart = true;
       // Parsing goes on after this, so "--start --help" still prints the help and exits.
       return -1;
     }},
    {"--autostart", nullptr, "on|off", "start with --start at login, or no longer",
     [](const char* value, StartRequest&) { return Autostart(value); }},
};

// The requests' lines in the usage text, after the options.
const char* const kRequestUsage[][2] = {
    {"--add TIME DATE COMMAND...", "add an entry to the list (and save it)"},
    {"--list [--json]", "print the list, each entry with its number N"},
    {"--remove N", "remove entry N of --list (and save the list)"},
    {"--arm TIME DATE COMMAND...", "arm an event as Start does"},
    {"--disarm", "disarm the armed event"},
    {"--upcoming [--json]", "print the next 20 calls the options would make"},
    {"--recent [--json]", "print the last calls, newest first"},
    {"--export systemd DIR", "write a timer and a service for each entry in DIR"},
    {"--export crontab", "print the list as a crontab"},
};

void Usage(std::FILE* out) {
  std::fprintf(out,
               "Usage: tolvarek [OPTION]\n"
               "Starts programs at a date and time you choose.\n\n");
  for (const Option& o : kOptions) {
    std::string names = std::string(o.alias ? o.alias : "") + (o.alias ? ", " : "    ") + o.name;
    if (o.value) names += std::string(" ") + o.value;
    std::fprintf(out, "  %-22s %s\n", names.c_str(), o.help);
  }
  std::fprintf(out, "\nThe schedule, from scripts (each then exits):\n");
  for (const auto& r : kRequestUsage) std::fprintf(out, "  %-28s %s\n", r[0], r[1]);
  std::fprintf(out,
               "\nTIME and DATE as the fields take them (07:30, 7:30; 00/00/00 for every day,\n"
               "Mo-Fr, Sa,Su, **/15/**, 12/24/**, 01/05/27). While a copy runs with the same\n"
               "settings folder it answers these itself, on its own clock, and saves the list at\n"
               "once. Exit status: 0 done, 1 the file or the running copy failed (said on\n"
               "standard error; nothing changed), 2 bad input (the field's reason; nothing\n"
               "changed).\n"
               "Example: tolvarek --add 07:30 Mo-Fr backup --quiet; tolvarek --list\n");
  std::fprintf(out,
               "\nSettings and list: %s/Tolvarek.INI; activity log: TOLVAREK.LOG beside it;\n"
               "each call's output: output/ beside it (KeepOutput=0 in [options]: not kept).\n"
               "One copy runs per settings folder (its lock files: lock-* in\n"
               "$XDG_RUNTIME_DIR/tolvarek, else .Tolvarek.lock beside the INI); a second start\n"
               "brings the first one's window to the front where it can, else says so and\n"
               "exits with 1.\n"
               "Environment: TOLVAREK_DESKTOP=qt or terminal (the back end; else Qt where a\n"
               "display opens, else the terminal), TOLVAREK_HOME (settings folder),\n"
               "TOLVAREK_HELP (help).\n"
               "Sleep: with logind on the system bus the options and the armed event are\n"
               "written before the machine sleeps, and the time slept through is handled at\n"
               "once when it wakes. WakeForEvent=1 in [options] (or Wake for Event in the\n"
               "tray) wakes it a minute before the armed event, as root or through the\n"
               "package's helper tolvarek-wake, which has the CAP_WAKE_ALARM capability.\n",
               SettingsFolder().c_str());
}

// Runs the options in order. Returns the exit code when one ends the program, else -1.
int ReadOptions(int argc, char** argv, StartRequest& start) {
  for (int i = 1; i < argc; ++i) {
    if (int code = ReadRequest(argc, argv, i); code >= 0) return code;
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      hasValue = true;
    }
    const Option* option = nullptr;
    for (const Option& o : kOptions)
      if (arg == o.name || (o.alias && arg == o.alias)) option = &o;
    if (!option || (hasValue && !option->value)) {
      std::fprintf(stderr,
                   argv[i][0] == '-' ? "tolvarek: unknown option %s\n\n"
                                     : "tolvarek: unexpected argument %s\n\n",
                   argv[i]);
      Usage(stderr);
      return 2;
    }
    if (option->value && !hasValue) {
      if (i + 1 == argc) {
        std::fprintf(stderr, "tolvarek: %s needs %s\n\n", option->name, option->value);
        Usage(stderr);
        return 2;
      }
      value = argv[++i];
    }
    int code = option->act(option->value ? value.c_str() : nullptr, start);
    if (code >= 0) return code;
  }
  return -1;
}

int RunProgram(Desktop& desktop) {
  Platform platform(desktop);
  platform.settingsDir = SettingsFolder();
  platform.wakeAlarm = &SystemWakeAlarm();
  // Made before the application, so it goes after it: the sleep it tells of
  // reaches the application through the desktop's loop.
  SleepWatch sleep;
  TEventApp app("Tolvarek", SW_SHOWNORMAL, platform, TEventDialog::Make);
  app.Options().LaunchStart = theStart.launchStart;
  return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
  // Options come before the lock, so --help or --upcoming works while another copy holds the
  // settings folder.
  if (int code = ReadOptions(argc, argv, theStart); code >= 0) return code;

  std::filesystem::path folder = SettingsFolder();
  if (!LockSettingsFolder(folder)) {
    // The desktop's token for this start lets the running copy come to the front.
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    // Passes --start along, so the running copy can arm in place of this one.
    if (AskRunningCopyToShow(folder, token ? token : "", theStart.launchStart)) return 0;
    std::fprintf(stderr, "tolvarek: Tolvarek already runs with the settings folder %s\n",
                 folder.c_str());
    return 1;
  }
  const char* wanted = std::getenv("TOLVAREK_DESKTOP");
  std::string whyNot;
  for (const BackEnd* b : ProgramBackEnds()) {
    // An empty TOLVAREK_DESKTOP counts as unset, and then each back end is tried in table order.
    if (wanted && *wanted && std::strcmp(wanted, b->name) != 0) continue;
    if (b->CanOpen(&whyNot)) {
      if (!b->handsOver) InstallShutdownSignals();
      return b->Run(argc, argv, folder, RunProgram);
    }
    // A back end asked for by name gets no fallback: its reason is printed and the program ends.
    // Without a name the loop tries the next one.
    if (wanted && *wanted) {
      std::fprintf(stderr, "tolvarek: the %s back end cannot open: %s\n", b->name, whyNot.c_str());
      return 1;
    }
  }
  // Reached when the name matches no back end, or when none was named and none could open.
  std::fprintf(stderr,
               wanted && *wanted
                   ? "tolvarek: TOLVAREK_DESKTOP must be qt or terminal\n"
                   : "tolvarek: no display to open windows on and no terminal to draw in\n");
  return 1;
}
