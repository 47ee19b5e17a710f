#include "call/activity_log.h"

#include <cstdio>

#include "call/event_call.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window.h"

long long AppendLogRecord(FileSystem& files, const std::filesystem::path& file,
                          const std::string& stamp, const char* message, const char* second,
                          std::string* error) {
  std::string record = "\r\nLog Entry -- " + stamp + "\r\n";
  if (message) record.append(message).append("\r\n");
  if (second) record.append(second).append("\r\n");
  // One write: a record is never split by another writer. A FIFO, a device or
  // a folder under the log's name is passed over like any log that cannot be written.
  return files.Append(file, record, error);
}

void EventCall::WriteLog(const char* message, const char* second) {
  if (logOff_) return;
  const std::filesystem::path file = owner_.GetWindowsDirectory() / kLogFile;
  // A folder that others can write gets nothing of ours.
  if (!owner_.MayWriteIn(file.parent_path())) return;
  // Another user's file, or a link to one, gets none of our records, nor
  // shows its content in View Log: judged as the settings file is, once.
  if (!logJudged_) {
    logJudged_ = true;
    if (std::string why = owner_.FileRefusal(file); !why.empty()) {
      logOff_ = true;
      TellLogTrouble(why, true);
      return;
    }
  }
  std::string stamp = owner_.DateText() + "  " + owner_.ClockText();
  unsigned limit = settings_.MaxLog;
  std::string error;
  long long size = AppendLogRecord(owner_.Files(), file, stamp, message, second, &error);
  if (size < 0) TellLogTrouble(error, false);
  if (limit != 0 && size >= 0 && size > static_cast<long long>(limit)) LogFull = 1;
}

void EventCall::TellLogTrouble(const std::string& why, bool off) {
  if (logTold_) return;
  logTold_ = true;
  const std::filesystem::path file = owner_.GetWindowsDirectory() / kLogFile;
  std::string text = std::string("Tolvarek cannot write its log ") + kLogFile + " (" +
                     file.string() + "):\n" + why + ".\n\n" +
                     (off ? "The log is off for this run."
                          : "Records that cannot be written are lost; each next one is tried.");
  // Started with --start nobody may be there to answer a box: standard
  // error, and a notice that waits on nobody.
  if (settings_.LaunchStart) {
    std::fprintf(stderr, "tolvarek: %s\n", text.c_str());
    owner_.Notify("Log Not Written", text);
    return;
  }
  // Before the main window shows (its first record) the box stands alone.
  owner_.MessageBox(owner_.Visible() ? &owner_ : nullptr, text, "Log Not Written",
                    MB_OK | MB_ICONEXCLAMATION);
}

void EventCall::TellLogFull() {
  if (LogFull != 1) return;
  char text[81];
  std::snprintf(text, sizeof text, "Your log file has exceeded %u K Bytes",
                static_cast<unsigned>(settings_.MaxLog) / 1000u);
  owner_.MessageBox(&owner_, text, "Log Size", MB_OK | MB_ICONINFORMATION);
}
