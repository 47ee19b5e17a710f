// The lock one running copy holds on its settings folder and file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/os/file_system.h"
#include "platform/os/single_instance.h"

namespace {

int folderLockFd = -1;
int fileLockFd = -1;

bool MakeFolder(const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (folder.has_parent_path() && folder.parent_path() != folder) MakeFolder(folder.parent_path());
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool IsFolder(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::filesystem::path LockedFolder(const std::filesystem::path& folder) {
  std::filesystem::path target = LinkTarget(folder / kGuardedFile).parent_path();
  return IsFolder(target) ? target : folder;
}

bool OnlyOurs(const std::filesystem::path& p, bool followLinks, mode_t mask) {
  struct stat st {};
  int r = followLinks ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st);
  return r == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077 & ~mask) == 0;
}

namespace {

// The place only we can open where the lock files live: the session's
// runtime folder, or /run/user/<uid> where a start came without one (from
// cron, say), so that such a start and the desktop's find the same lock.
std::optional<std::filesystem::path> LockPlace() {
  std::filesystem::path runtime;
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r == '/')
    runtime = r;
  else
    runtime = "/run/user/" + std::to_string(::geteuid());
  if (!OnlyOurs(runtime, true, 0)) return std::nullopt;
  std::filesystem::path ours = runtime / "tolvarek";
  ::mkdir(ours.c_str(), 0700);
  if (!OnlyOurs(ours, false, 0)) return std::nullopt;
  return ours;
}

// A lock file of ours, never through a link, made 0600 when missing; -1 when
// the name is something else or another user's.
int OpenLockFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
  return fd;
}

std::string LockName(const struct stat& st) {
  char name[64];
  std::snprintf(name, sizeof name, "lock-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return name;
}

enum class Locked { Yes, Taken, Cannot };

Locked TryLock(int fd) {
  if (fd < 0) return Locked::Cannot;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Locked::Yes;
  return errno == EWOULDBLOCK ? Locked::Taken : Locked::Cannot;
}

// The folder's lock: a file named after the folder's device and inode in the
// lock place (every path to the folder, a bind mount too, names one file),
// else a lock file in the folder itself when only we can write there. As a
// last resort the folder itself, which anyone who can read it could lock.
int FolderLockFd(const std::filesystem::path& locked,
                 const std::optional<std::filesystem::path>& place) {
  struct stat st {};
  if (place && ::stat(locked.c_str(), &st) == 0)
    if (int fd = OpenLockFile(*place / LockName(st)); fd >= 0) return fd;
  if (OnlyOurs(locked, true, 055))
    if (int fd = OpenLockFile(locked / kLockFile); fd >= 0) return fd;
  return ::open(locked.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The file's lock, for a second name of it in another folder (a hard link):
// a file named after its inode in the lock place; without one the file
// itself, only where nobody else may open it.
int FileLockFd(const std::filesystem::path& file,
               const std::optional<std::filesystem::path>& place) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (place) return OpenLockFile(*place / LockName(st));
  if (st.st_uid != ::geteuid() || (st.st_mode & 044) != 0) return -1;
  return ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
}

}  // namespace

bool LockSettingsFolder(const std::filesystem::path& folder) {
  if (folderLockFd >= 0) return true;
  if (!MakeFolder(folder)) return true;
  std::optional<std::filesystem::path> place = LockPlace();
  // Close-on-exec (every open above): a started program must not carry the
  // lock on past us.
  int dir = FolderLockFd(LockedFolder(folder), place);
  switch (TryLock(dir)) {
    case Locked::Yes:
      break;
    case Locked::Taken:
      ::close(dir);
      return false;
    case Locked::Cannot:
      if (dir >= 0) ::close(dir);
      return true;
  }
  int fd = FileLockFd(LinkTarget(folder / kGuardedFile), place);
  Locked file = TryLock(fd);
  if (file != Locked::Yes && fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  if (file == Locked::Taken) {
    ::close(dir);
    return false;
  }
  folderLockFd = dir;
  fileLockFd = fd;
  return true;
}
