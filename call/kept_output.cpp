// What each call leaves behind: its output under output/ in the settings
// folder, and its line in the Recent list.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "call/event_call.h"
#include "call/recent_calls.h"
#include "call/recent_viewer.h"
#include "platform/os/command_line.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window.h"

namespace {

// The command's first word as a file name shows it: its last part, letters,
// digits and . _ + - only, 32 at most.
std::string FirstWord(const std::string& command) {
  std::vector<std::string> argv;
  std::string word;
  if (SplitCommandLine(command, &argv)) word = std::filesystem::path(argv[0]).filename().string();
  std::string name;
  for (char c : word) {
    if (name.size() == 32) break;
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '_' || c == '+' || c == '-';
    name += plain ? c : '_';
  }
  // A leading dot would hide the file; "call" stands in for a word with no letters.
  if (!name.empty() && name[0] == '.') name[0] = '_';
  return name.empty() ? "call" : name;
}

// output/ made when missing, and only when it is a folder of ours that no one else can write.
bool OutputFolderSafe(const Services& on, const std::filesystem::path& dir) {
  std::string error;
  FileInfo info;
  if (!on.MayWriteIn(dir.parent_path()) || !on.Files().MakeDirectories(dir, &error)) return false;
  return on.Files().Stat(dir, false, &info, &error) && info.directory && !info.link &&
         info.owner == ::geteuid() && (info.mode & 022) == 0;
}

}  // namespace

void EventCall::PrepareOutput() {
  callOutput_.clear();
  CivilTime t = ToCivil(owner_.LocalNow());
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::filesystem::path dir = owner_.GetWindowsDirectory() / kOutputFolder;
  std::vector<RecentCall> calls = ReadRecentCalls(owner_.Files(), owner_.GetWindowsDirectory());
  std::string base = std::string(stamp) + "-" + FirstWord(event_.command);
  std::string id = base;
  FileInfo info;
  std::string error;
  // Never a name the list holds or a file there holds: a clock set back meets its own names.
  for (int n = 2;; ++n) {
    bool taken =
        std::any_of(calls.begin(), calls.end(), [&](const RecentCall& c) { return c.id == id; });
    if (!taken && owner_.Files().Stat(dir / (id + ".out"), false, &info, &error) && !info.exists)
      break;
    if (n > 1000) break;
    id = base + "-" + std::to_string(n);
  }
  callId_ = id;
  callStarted_ = owner_.LocalNow();
  if (settings_.KeepOutput != 1 || !OutputFolderSafe(owner_, dir)) return;
  callOutput_ = dir / (id + ".out");
}

void EventCall::PrepareAhead() {
  if (settings_.KeepOutput == 1)
    OutputFolderSafe(owner_, owner_.GetWindowsDirectory() / kOutputFolder);
}

void EventCall::NoteCall(const std::string& result) {
  std::filesystem::path home = owner_.GetWindowsDirectory();
  std::filesystem::path dir = home / kOutputFolder;
  std::string error;
  if (!OutputFolderSafe(owner_, dir)) return;
  std::vector<RecentCall> calls = ReadRecentCalls(owner_.Files(), home);
  RecentCall call;
  call.id = callId_;
  call.when = owner_.DateText() + " " + owner_.ClockText().substr(0, 5);
  call.result = result;
  if (!callOutput_.empty())
    call.file = std::string(kOutputFolder) + "/" + callOutput_.filename().string();
  call.command = event_.command;
  calls.insert(calls.begin(), call);
  std::vector<RecentCall> gone;
  if (calls.size() > kRecentKept) {
    gone.assign(calls.begin() + kRecentKept, calls.end());
    calls.resize(kRecentKept);
  }
  if (!owner_.Files().Replace(home / kRecentFile, RecentListText(calls), &error)) return;
  // Only what the list named, and only a plain file of that name in output/.
  for (const RecentCall& c : gone) {
    if (c.file.empty()) continue;
    std::filesystem::path file = dir / std::filesystem::path(c.file).filename();
    FileInfo info;
    if (owner_.Files().Stat(file, false, &info, &error) && info.regular && !info.link) {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    }
  }
  RecentChanged();
}

void EventCall::NoteEnd(const std::string& id, const std::string& result, long seconds) {
  std::filesystem::path home = owner_.GetWindowsDirectory();
  std::vector<RecentCall> calls = ReadRecentCalls(owner_.Files(), home);
  auto call =
      std::find_if(calls.begin(), calls.end(), [&](const RecentCall& c) { return c.id == id; });
  if (call == calls.end()) return;
  call->result = result;
  call->seconds = seconds;
  std::string error;
  if (owner_.Files().Replace(home / kRecentFile, RecentListText(calls), &error)) RecentChanged();
}

std::filesystem::path EventCall::OutputOf(const std::string& id) const {
  for (const RecentCall& c : ReadRecentCalls(owner_.Files(), owner_.GetWindowsDirectory()))
    if (c.id == id && !c.file.empty())
      return owner_.GetWindowsDirectory() / kOutputFolder /
             std::filesystem::path(c.file).filename();
  return {};
}

void EventCall::RecentChanged() {
  RefreshRecent(*owner_.GetApplication(), *this);
}
