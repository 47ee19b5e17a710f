#include "call/activity_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app/event_app.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "ui/event_dialog.h"

long long AppendLogRecord(const std::filesystem::path& file, const std::string& stamp,
                          const char* message, const char* second, bool wantSize) {
  std::string record = "\r\nLog Entry -- " + stamp + "\r\n";
  if (message) record.append(message).append("\r\n");
  if (second) record.append(second).append("\r\n");

  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 && errno == ENOENT && MakeDirectories(file.parent_path(), nullptr))
    fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // One write: a record is never split by another writer.
  const char* p = record.data();
  size_t left = record.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // After an appending write the position is the file's size.
  long long size = ok ? (wantSize ? static_cast<long long>(::lseek(fd, 0, SEEK_CUR)) : 0) : -1;
  ::close(fd);
  return size;
}

void TEventDialog::WriteLog(const char* message, const char* second) {
  std::string stamp = DateText() + "  " + ClockText();
  unsigned limit = App()->MaxLog;
  long long size =
      AppendLogRecord(GetWindowsDirectory() / kLogFile, stamp, message, second, limit != 0);
  if (limit != 0 && size >= 0 && size > static_cast<long long>(limit)) LogFull = 1;
}
