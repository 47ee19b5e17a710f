/*
 * Turns list entries into systemd timer and service files or into crontab lines. An entry is read
 * by position: its mark at 0, the date field at 1 to 8, the time at 11 to 15 and the command from
 * 18. Both exporters have an entry checked first, then its program resolved to a full path, and
 * only then format it for its reader. An entry that fails a check is named in err with status 1
 * and the others still go out, while a failed write ends the systemd export.
 */
#include "app/schedule_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "fields/calendar_date.h"
#include "fields/entry_refusal.h"
#include "fields/recurrence.h"
#include "platform/os/command_line.h"

namespace {

// A week that begins on a Monday: 4 January 2027.
constexpr long kMonday = 20270104;
// Indexed by the numbers WeekdaysOf returns, in the spelling systemd's calendar expressions take.
const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The weekdays a form names, Monday 0.
std::vector<int> WeekdaysOf(std::string_view form) {
  // The seven dates 20270104 to 20270110 lie in one month, so adding i to the number gives a real
  // date each time. The result is ascending, as Compact needs.
  std::vector<int> days;
  for (int i = 0; i < 7; ++i)
    if (RecursOn(form, kMonday + i)) days.push_back(i);
  return days;
}

// Runs of three days or more as a range, the rest one by one.
std::string Compact(const std::vector<int>& days, const std::string& to,
                    const std::function<std::string(int)>& name) {
  // Days must be ascending without repeats, as a run is found by each day being one more than the
  // last. With ".." the days 0 to 3 and 5 give Mon..Thu,Sat.
  std::string out;
  for (size_t i = 0; i < days.size();) {
    size_t j = i;
    while (j + 1 < days.size() && days[j + 1] == days[j] + 1) ++j;
    if (!out.empty()) out += ",";
    // A distance of two is three days; Sat and Sun stay Sat,Sun.
    if (j - i >= 2) {
      out += name(days[i]) + to + name(days[j]);
    } else {
      for (size_t k = i; k <= j; ++k) out += (k > i ? "," : "") + name(days[k]);
    }
    i = j + 1;
  }
  return out;
}

// Keeps a leading zero, unlike Number, since the calendar form is written with two digits.
std::string Two(std::string_view digits) {
  return std::string(digits.substr(0, 2));
}

// Leading zeros away, as cron writes its numbers.
std::string Number(std::string_view digits) {
  // Copied to a string first because atoi needs a terminating null, which a view need not have: 07
  // becomes 7 and 00 becomes 0.
  return std::to_string(std::atoi(std::string(digits).c_str()));
}

// An empty word is not plain: it must be written as two quotes, or the shell would drop it from
// the arguments.
bool Plain(const std::string& word) {
  if (word.empty()) return false;
  for (unsigned char c : word)
    if (!std::isalnum(c) && !std::strchr("_./:=+-,@", c)) return false;
  return true;
}

// A word for /bin/sh, which runs a crontab's commands: quoted where it would
// be read otherwise, so the program gets the words Tolvarek gives it.
std::string ShellWord(const std::string& word) {
  if (Plain(word)) return word;
  // Nothing is special between single quotes except the quote itself, which closes them, stands
  // escaped and opens them again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A crontab entry is one line, so a newline inside a word would cut the command in two;
// ExportCrontab leaves such entries out.
bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

bool WriteWhole(const std::filesystem::path& file, const std::string& text, std::string* why) {
  // Next to it, then renamed: a unit the manager reads is never half written.
  std::filesystem::path part = file;
  part += ".part";
  // O_TRUNC clears what an interrupted export left under this name, and O_NOFOLLOW refuses a
  // symbolic link there rather than writing through it.
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool ok = fd >= 0;
  // A write may take only part of the text, so the rest is sent from where it stopped; an
  // interrupted call is tried again.
  for (size_t at = 0; ok && at < text.size();) {
    ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n <= 0 && errno != EINTR) ok = false;
    if (n > 0) at += static_cast<size_t>(n);
  }
  // Kept before close can change errno. A failure of close counts too, as it may report a late
  // write error, but it does not replace an earlier reason.
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(part.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  // A file already under the final name is untouched by a failure, since only the rename replaces
  // it.
  if (!ok) {
    ::unlink(part.c_str());
    *why = file.string() + ": " + std::strerror(error);
  }
  return ok;
}

// A unit an earlier export left for entry N that this one did not write: gone,
// so a removed entry's timer no longer runs its command. Only a plain file
// that begins as ours; anything else of that name is the user's.
void RemoveStaleUnit(const std::filesystem::path& file, const std::string& n) {
  // O_NONBLOCK keeps the open from waiting on a named pipe; a symbolic link is refused by
  // O_NOFOLLOW.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  // Must match the beginning ExportSystemd writes in both unit files, byte for byte; change one
  // without the other and old units are no longer recognized. The text after the number keeps
  // entry 1 apart from entry 12.
  std::string head = "[Unit]\nDescription=Tolvarek list entry " + n + ", at ";
  std::string seen(head.size(), '\0');
  bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              ::read(fd, seen.data(), seen.size()) == static_cast<ssize_t>(seen.size()) &&
              seen == head;
  ::close(fd);
  if (ours) ::unlink(file.c_str());
}

}  // namespace

std::optional<std::string> CalendarOf(const std::string& entry, int currentYear) {
  // Checked before the fixed positions below are read.
  if (EntryRefusal(entry, currentYear)) return std::nullopt;
  std::string at = entry.substr(11, 5) + ":00";
  // Every day: with 07:30 this gives *-*-* 07:30:00.
  if (entry[0] == '+') return "*-*-* " + at;
  if (entry[0] == '=') {
    std::optional<long> day = CalendarDay(entry.substr(1, 8), currentYear);
    if (!day) return std::nullopt;
    // YYYYMMDD as YYYY-MM-DD.
    std::string digits = std::to_string(*day);
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2) + " " + at;
  }
  std::string_view form = FieldForm(std::string_view(entry).substr(1, 8));
  if (form.size() == 8 && form[2] == '/') {
    std::string month = form[0] == '*' ? "*" : Two(form);
    return "*-" + month + "-" + Two(form.substr(3)) + " " + at;
  }
  std::vector<int> days = WeekdaysOf(form);
  // Without a weekday the expression would begin at the date pattern and match every day.
  if (days.empty()) return std::nullopt;
  // Mo-Fr at 07:30 gives Mon..Fri *-*-* 07:30:00.
  return Compact(days, "..", [](int d) { return std::string(kDayNames[d]); }) + " *-*-* " + at;
}

// Checks nothing itself: the entry must have passed EntryRefusal, and argv comes from
// ExportedCommand.
std::string CrontabLine(const std::string& entry, const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& word : argv) command += (command.empty() ? "" : " ") + ShellWord(word);
  // A % in a crontab's command ends it; escaped, it is the character.
  std::string escaped;
  // Done after the shell quoting, as cron takes this backslash off before the shell reads the
  // command.
  for (char c : command) escaped += c == '%' ? std::string("\\%") : std::string(1, c);
  // cron wants the minute before the hour: 07:30 becomes 30 7.
  std::string when = Number(entry.substr(14, 2)) + " " + Number(entry.substr(11, 2));
  if (entry[0] == '+') return when + " * * * " + escaped;
  if (entry[0] == '=')
    return "# " + entry.substr(1, 8) + " " + entry.substr(11, 5) + " " +
           std::string(entry.substr(18)) +
           ": cron cannot run a job on one date only; tolvarek --export systemd can";
  std::string_view form = FieldForm(std::string_view(entry).substr(1, 8));
  if (form.size() == 8 && form[2] == '/')
    return when + " " + Number(form.substr(3, 2)) + " " +
           (form[0] == '*' ? std::string("*") : Number(form.substr(0, 2))) + " * " + escaped;
  // cron counts Sunday as 0.
  std::vector<int> days;
  // Monday 0 becomes 1 and Sunday 6 becomes 0, which puts Sunday out of order; sorted again,
  // Saturday and Sunday give 0,6.
  for (int d : WeekdaysOf(form)) days.push_back((d + 1) % 7);
  std::sort(days.begin(), days.end());
  return when + " * * " + Compact(days, "-", [](int d) { return std::to_string(d); }) + " " +
         escaped;
}

std::string UnitFileCommand(const std::vector<std::string>& argv) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const std::string& word : argv) {
    // Every word is quoted, so spaces and empty words survive systemd's own splitting.
    if (!out.empty()) out += ' ';
    out += '"';
    for (char ch : word) {
      auto c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += ch;
      } else if (c == '%' || c == '$') {
        // A specifier and a variable otherwise.
        out += ch;
        // Written twice, it stands for the character itself: 50% becomes 50%%.
        out += ch;
      } else if (c < 0x20 || c == 0x7f) {
        // A newline becomes \x0a, which keeps ExecStart on one line.
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      } else {
        out += ch;
      }
    }
    out += '"';
  }
  return out;
}

// Splits the command and replaces its first word by a full path, since cron and systemd may search
// other folders than the PATH given here. On false, why holds the reason and argv is not to be
// used.
bool ExportedCommand(const std::string& command, const std::string& path,
                     std::vector<std::string>* argv, std::string* why) {
  if (!SplitCommandLine(command, argv)) {
    *why = "its command cannot be split into words";
    return false;
  }
  std::string& program = argv->front();
  auto runnable = [](const std::filesystem::path& p) {
    struct stat st {};
    // Folders can carry the execute permission as well, hence the test for a regular file.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  // A name with a slash is not searched for but taken from the current folder, so ./run in
  // /home/me becomes /home/me/run.
  if (program.find('/') != std::string::npos) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(program, ec).lexically_normal();
    if (ec || !runnable(full)) {
      *why = "the program " + program + " is not there to run";
      return false;
    }
    program = full.string();
    return true;
  }
  // As a start searches: each folder of PATH in turn, an empty one the current folder.
  for (size_t at = 0; at <= path.size();) {
    // Without a further colon the folder reaches to the end. The loop also runs with at equal to
    // the size, so an empty path or a closing colon yields one empty folder.
    size_t colon = std::min(path.find(':', at), path.size());
    std::string folder = path.substr(at, colon - at);
    std::error_code ec;
    std::filesystem::path dir =
        folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(folder);
    // Relative folders are passed over, because the result must not depend on where the job later
    // starts.
    if (!ec && dir.is_absolute() && runnable(dir / program)) {
      program = (dir / program).lexically_normal().string();
      return true;
    }
    at = colon + 1;
  }
  *why = "the program " + program + " is not found on PATH";
  return false;
}

RequestAnswer ExportSystemd(const std::vector<std::string>& entries, int currentYear,
                            const std::filesystem::path& dir) {
  RequestAnswer a;
  struct stat st {};
  // Tested before anything is removed or written, so a wrong folder leaves everything as it was.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    a.status = 2;
    a.err = "tolvarek: --export systemd: " + dir.string() + " is not a folder\n";
    return a;
  }
  const char* pathEnv = std::getenv("PATH");
  std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  // Numbers an earlier export used beyond the list's end, as the folder shows them.
  std::vector<unsigned long> beyond;
  std::error_code ec;
  // With ec, a folder that cannot be opened for listing counts as empty instead of throwing.
  for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = f.path().filename().string();
    if (name.rfind("tolvarek-", 0) != 0) continue;
    size_t dot = name.find('.');
    // The prefix is 9 characters long, and the number runs to the first dot or the end of the
    // name. At most 9 digits are taken, so stoul cannot overflow.
    std::string digits = name.substr(9, dot == std::string::npos ? std::string::npos : dot - 9);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    unsigned long n = std::stoul(digits);
    // With 10 entries, tolvarek-12.timer puts 12 here. Its service adds 12 again, which is
    // harmless: the second removal finds no file.
    if (n > entries.size()) beyond.push_back(n);
  }
  // Removed only after the listing is done, so the folder does not change while it is being read.
  for (unsigned long n : beyond) {
    RemoveStaleUnit(dir / ("tolvarek-" + std::to_string(n) + ".timer"), std::to_string(n));
    RemoveStaleUnit(dir / ("tolvarek-" + std::to_string(n) + ".service"), std::to_string(n));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string n = std::to_string(i + 1);
    const std::string& e = entries[i];
    std::optional<std::string> calendar = CalendarOf(e, currentYear);
    std::vector<std::string> argv;
    std::string why;
    if (!calendar) why = "it cannot be armed";
    // Resetting calendar sends both kinds of failure through the one branch below, with why
    // already filled.
    if (calendar && !ExportedCommand(e.substr(18), path, &argv, &why)) calendar.reset();
    if (!calendar) {
      a.status = 1;
      a.err += "tolvarek: entry " + n + " is not exported: " + why + "\n";
      // The number now belongs to an entry that cannot run, so units an earlier export wrote under
      // it must not go on running their command.
      RemoveStaleUnit(dir / ("tolvarek-" + n + ".timer"), n);
      RemoveStaleUnit(dir / ("tolvarek-" + n + ".service"), n);
      continue;
    }
    std::string name = "tolvarek-" + n;
    std::string when = e.substr(11, 5) + " " + std::string(FieldForm(e.substr(1, 8)));
    // The timer names no unit, so systemd starts the service of the same name; the two files must
    // share it. Persistent makes up a run missed while the timer was inactive.
    std::string timer = "[Unit]\nDescription=Tolvarek list entry " + n + ", at " + when +
                        "\n\n[Timer]\nOnCalendar=" + *calendar +
                        "\nPersistent=true\n\n[Install]\nWantedBy=timers.target\n";
    std::string service = "[Unit]\nDescription=Tolvarek list entry " + n + ", at " + when +
                          "\n\n[Service]\nType=exec\nExecStart=" + UnitFileCommand(argv) + "\n";
    // The first failure ends the export; units written for earlier entries stay, and out still
    // lists their timers.
    if (!WriteWhole(dir / (name + ".timer"), timer, &why) ||
        !WriteWhole(dir / (name + ".service"), service, &why)) {
      a.status = 1;
      a.err += "tolvarek: cannot write " + why + "\n";
      return a;
    }
    a.out += (dir / (name + ".timer")).string() + "\n";
  }
  return a;
}

// Touches no file: the crontab is returned in out, with refused entries left out and reported in
// err.
RequestAnswer ExportCrontab(const std::vector<std::string>& entries, int currentYear) {
  RequestAnswer a;
  const char* pathEnv = std::getenv("PATH");
  std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  a.out = "# Tolvarek's list, from tolvarek --export crontab\n# m h dom mon dow command\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    std::vector<std::string> argv;
    std::string why;
    // The words are searched for control characters only once the command has been split and its
    // program found.
    if (EntryRefusal(e, currentYear))
      why = "it cannot be armed";
    else if (ExportedCommand(e.substr(18), path, &argv, &why))
      for (const std::string& word : argv)
        if (HasControl(word)) why = "its command holds a control character";
    if (!why.empty()) {
      a.status = 1;
      a.err += "tolvarek: entry " + std::to_string(i + 1) + " is not exported: " + why + "\n";
      continue;
    }
    // A one-date entry that passes the checks comes out as a comment line and leaves the status as
    // it is.
    a.out += CrontabLine(e, argv) + "\n";
  }
  return a;
}
