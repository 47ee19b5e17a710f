#include "call/activity_log.h"

#include <cstdio>

#include "app/event_app.h"
#include "call/event_call.h"
#include "platform/window_system/services.h"

long long AppendLogRecord(FileSystem& files, const std::filesystem::path& file,
                          const std::string& stamp, const char* message, const char* second) {
  std::string record = "\r\nLog Entry -- " + stamp + "\r\n";
  if (message) record.append(message).append("\r\n");
  if (second) record.append(second).append("\r\n");
  // One write: a record is never split by another writer. A FIFO, a device or
  // a folder under the log's name is passed over like any log that cannot be written.
  return files.Append(file, record);
}

void EventCall::WriteLog(const char* message, const char* second) {
  std::filesystem::path dir = owner_.GetWindowsDirectory();
  // A folder that others can write gets nothing of ours.
  if (!owner_.MayWriteIn((dir / kLogFile).parent_path())) return;
  std::string stamp = owner_.DateText() + "  " + owner_.ClockText();
  unsigned limit = app_.MaxLog;
  long long size = AppendLogRecord(owner_.Files(), dir / kLogFile, stamp, message, second);
  if (limit != 0 && size >= 0 && size > static_cast<long long>(limit)) LogFull = 1;
}

void EventCall::TellLogFull() {
  if (LogFull != 1) return;
  char text[81];
  std::snprintf(text, sizeof text, "Your log file has exceeded %u K Bytes",
                static_cast<unsigned>(app_.MaxLog) / 1000u);
  owner_.MessageBox(&owner_, text, "Log Size", MB_OK | MB_ICONINFORMATION);
}
