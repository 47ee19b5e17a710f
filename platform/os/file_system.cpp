/*
 * Reads, replaces and appends to files with direct POSIX calls, reporting failures as text and
 * taking care that saved data outlasts a power cut. RealFiles only forwards the FileSystem
 * interface to the free functions below, where the work is done. A replace goes through a
 * temporary in the same folder, a sync, a rename and a sync of the folder; an append creates the
 * file and its missing folders when needed. FileFaults makes chosen steps fail on request, through
 * the same error paths as real failures.
 */
#include "platform/os/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

std::string Reason(const char* what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

void Fill(const struct stat& st, FileInfo* info) {
  info->exists = true;
  info->regular = S_ISREG(st.st_mode);
  info->directory = S_ISDIR(st.st_mode);
  info->link = S_ISLNK(st.st_mode);
  info->owner = st.st_uid;
  // Keeps the permission bits with setuid, setgid and sticky, and drops the file type.
  info->mode = st.st_mode & 07777;
  info->dev = st.st_dev;
  info->ino = st.st_ino;
  info->size = st.st_size;
  info->mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// Writes all of bytes, or as much as faults allow; the error, or 0.
int WriteAll(int fd, std::string_view bytes, const FileFaults& faults) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  size_t allowed = faults.writeLimit;
  while (left > 0) {
    // With a writeLimit of 10 and 25 bytes to write, 10 are written and the next round returns the
    // fault.
    if (allowed == 0) return faults.writeError ? faults.writeError : EIO;
    ssize_t n = ::write(fd, p, std::min(left, allowed));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A write that takes nothing would otherwise repeat for ever.
    if (n == 0) return ENOSPC;
    p += n;
    left -= static_cast<size_t>(n);
    // SIZE_MAX means no limit and is never counted down.
    if (allowed != SIZE_MAX) allowed -= static_cast<size_t>(n);
  }
  return 0;
}

// Temporaries of replaces that were killed half way are removed once they are
// a minute old; a younger one may belong to a second copy writing right now.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
  std::error_code ec;
  auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    if (!IsOurTemporary(file, e.path().filename().native())) continue;
    auto age = now - e.last_write_time(ec);
    // ec is set when the age could not be read, for instance because the file has just been
    // renamed; it is then left alone.
    if (!ec && age > std::chrono::minutes(1)) std::filesystem::remove(e.path(), ec);
  }
}

// A rename or a new name is only durable once its folder is synced: after a
// power cut the folder could otherwise still name the old file, or none. A
// file system that cannot sync a folder (EINVAL) has nothing to sync.
int SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
  ::close(fd);
  return err;
}

// Holds no state, so the single instance from RealFileSystem can serve all callers.
class RealFiles : public FileSystem {
 public:
  bool Stat(const std::filesystem::path& p, bool followLinks, FileInfo* info,
            std::string* error) override {
    return StatPath(p, followLinks, info, error);
  }
  bool ReadLink(const std::filesystem::path& p, std::filesystem::path* target) override {
    std::string buf(256, '\0');
    for (;;) {
      ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
      if (n < 0) return false;
      // readlink cuts a long target without saying so. A result that fills the buffer may be cut,
      // so it is asked again with twice the room; 255 bytes fit the first time, 256 do not.
      if (static_cast<size_t>(n) < buf.size()) {
        buf.resize(static_cast<size_t>(n));
        *target = buf;
        return true;
      }
      buf.resize(buf.size() * 2);
    }
  }
  ReadResult Read(const std::filesystem::path& p, size_t limit, std::string* text,
                  std::string* error) override {
    return ReadRegularFile(p, limit, text, error);
  }
  bool Replace(const std::filesystem::path& file, std::string_view contents,
               std::string* error) override {
    return WriteFileAtomically(file, contents, error);
  }
  long long Append(const std::filesystem::path& file, std::string_view bytes,
                   std::string* error) override {
    return AppendToFile(file, bytes, {}, error);
  }
  bool MakeDirectories(const std::filesystem::path& dir, std::string* error) override {
    // The leading :: picks the free function; without it this method would call itself.
    return ::MakeDirectories(dir, error);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static RealFiles files;
  return files;
}

std::filesystem::path ConfigHome() {
  // A relative value is ignored and HOME is used. With neither usable, the result is an empty
  // path.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".config";
  return {};
}

// Follows links one at a time and returns the last name reached, even when nothing exists there.
// The 40 hops end a circle of links.
std::filesystem::path LinkTarget(std::filesystem::path at) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) break;
    // A relative target counts from the link's own folder: /a/b pointing to ../c becomes /a/../c.
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at;
}

bool IsOurTemporary(const std::filesystem::path& file, std::string_view name) {
  const std::string base = file.filename().string();
  // Six characters is what mkstemp fills in. An exact length here also keeps the substr calls
  // below within the name.
  if (name.size() != base.size() + kTemporaryInfix.size() + 6) return false;
  if (name.substr(0, base.size()) != base) return false;
  if (name.substr(base.size(), kTemporaryInfix.size()) != kTemporaryInfix) return false;
  // mkstemp's letters and digits.
  for (char c : name.substr(name.size() - 6))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

bool StatPath(const std::filesystem::path& p, bool followLinks, FileInfo* info,
              std::string* error) {
  *info = FileInfo{};
  struct stat st {};
  int r = followLinks ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st);
  if (r == 0) {
    Fill(st, info);
    return true;
  }
  // A missing file is an answer, not a failure: true, with exists still false. ENOTDIR means that
  // a parent in the path is no folder.
  if (errno == ENOENT || errno == ENOTDIR) return true;
  if (error) *error = Reason("cannot look at it", errno);
  return false;
}

ReadResult ReadRegularFile(const std::filesystem::path& p, size_t limit, std::string* text,
                           std::string* error, const FileFaults& faults) {
  text->clear();
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    text->clear();
    return ReadResult::Failed;
  };
  // Without blocking: a FIFO with no writer would hold the open for ever.
  int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    return fail(Reason("cannot open it", errno));
  }
  // Closes the descriptor on each return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks the open descriptor, not the path, so the file that is checked is the one that is read.
  if (::fstat(fd, &st) != 0) return fail(Reason("cannot look at it", errno));
  if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
  auto tooLarge = [&] { return fail("it is larger than " + std::to_string(limit >> 20) + " MiB"); };
  if (static_cast<unsigned long long>(st.st_size) > limit) return tooLarge();
  // One byte more than the size: a file that grew meanwhile is read to its end.
  text->resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  // An injected read error strikes half way: a 1000-byte file gives 500 bytes and then fails.
  size_t faultAt = faults.readError ? static_cast<size_t>(st.st_size) / 2 : SIZE_MAX;
  for (;;) {
    if (got >= faultAt) return fail(Reason("cannot read it", faults.readError));
    if (got == text->size()) {
      if (got > limit) return tooLarge();
      // Never grows beyond limit + 1. That one extra byte is enough to tell a file at the limit
      // from a larger one.
      text->resize(std::min(text->size() * 2 + 4096, limit + 1));
    }
    size_t want = std::min(text->size(), faultAt) - got;
    ssize_t n = ::read(fd, text->data() + got, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(Reason("cannot read it", errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > limit) return tooLarge();
  // Cuts off the spare room, also when the file shrank while it was read.
  text->resize(got);
  return ReadResult::Read;
}

// Readers of the path see either the old contents or the new, never a part. False normally leaves
// the old file in place, but when only the final folder sync failed the new contents are already
// there.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string* error, const FileFaults& faults) {
  RemoveStaleTemporaries(file);
  auto fail = [&](const char* what, int err) {
    if (error) *error = Reason(what, err);
    return false;
  };
  // In the same folder, hence on the same file system, which rename needs to swap the file in one
  // step.
  std::string tmp = file.string() + std::string(kTemporaryInfix) + "XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0)
    return fail(("cannot create a file in " + file.parent_path().string()).c_str(), errno);
  struct stat st {};
  // The new file takes over the old one's permissions, which a rename would otherwise lose. A file
  // made for the first time is for its owner alone.
  mode_t mode = ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
  ::fchmod(fd, mode);
  auto drop = [&](const char* what, int err) {
    ::unlink(tmp.c_str());
    return fail(what, err);
  };
  if (int err = WriteAll(fd, contents, faults)) {
    ::close(fd);
    return drop("cannot write the file", err);
  }
  // Must come before the rename, or a power cut could leave the final name on contents that never
  // reached the disk.
  if (::fsync(fd) != 0) {
    // Saved because close may change errno.
    int err = errno;
    ::close(fd);
    return drop("cannot write the file", err);
  }
  // Some file systems report a failed write only on close.
  if (::close(fd) != 0) return drop("cannot write the file", errno);
  if (faults.renameError) return drop("cannot replace the file", faults.renameError);
  if (::rename(tmp.c_str(), file.c_str()) != 0) return drop("cannot replace the file", errno);
  // Reported as saved only when a power cut can no longer bring the old one back.
  if (int err = SyncFolder(file.parent_path()))
    return fail(("cannot sync " + file.parent_path().string()).c_str(), err);
  return true;
}

// Returns the file's size after the append, or -1 with the reason. A failed write may leave part
// of the record in the file.
long long AppendToFile(const std::filesystem::path& file, std::string_view bytes,
                       const FileFaults& faults, std::string* error) {
  auto fail = [&](const char* what, int err) {
    if (error) *error = err ? std::string(what) + ": " + std::strerror(err) : std::string(what);
    return -1LL;
  };
  // Without blocking: a FIFO would hold the open until someone reads it.
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  // Opened without O_CREAT first, so that a new file is noticed and gets its sync below.
  int fd = faults.openError ? -1 : ::open(file.c_str(), flags);
  int openErr = faults.openError ? faults.openError : errno;
  bool created = false;
  if (fd < 0 && openErr == ENOENT) {
    std::string why;
    // why is already a full sentence, so error 0 keeps fail from adding a second reason.
    if (!MakeDirectories(file.parent_path(), &why)) return fail(why.c_str(), 0);
    fd = ::open(file.c_str(), flags | O_CREAT | O_EXCL, 0600);
    openErr = errno;
    created = fd >= 0;
    // Someone else created the file between the two opens. It is opened as an existing one, and
    // created stays false.
    if (fd < 0 && errno == EEXIST) {
      fd = ::open(file.c_str(), flags);
      openErr = errno;
    }
  }
  if (fd < 0) return fail("cannot open it", openErr);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("it is not a regular file", 0);
  }
  if (int err = WriteAll(fd, bytes, faults)) {
    ::close(fd);
    return fail("cannot write it", err);
  }
  // A new log's first record and its name in the folder outlast a power cut;
  // later records are appends only and pay no sync.
  if (created) {
    // The contents are synced before the folder that names them.
    int err = ::fsync(fd) != 0 ? errno : SyncFolder(file.parent_path());
    if (err) {
      ::close(fd);
      return fail("cannot sync it", err);
    }
  }
  long long size = ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  ::close(fd);
  return size < 0 ? fail("cannot ask its size", errno) : size;
}

bool MakeDirectories(const std::filesystem::path& dir, std::string* error) {
  // An empty path means the current folder.
  if (dir.empty()) return true;
  struct stat st {};
  // stat follows links, so a link to a folder is accepted as one.
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    if (error) *error = "cannot create " + dir.string() + ": " + std::strerror(ENOTDIR);
    return false;
  }
  // Parents come first: for /a/b/c with only /a there, b is made and synced before c. The
  // comparison with dir ends the recursion at the root, which is its own parent.
  if (dir.has_parent_path() && dir.parent_path() != dir &&
      !MakeDirectories(dir.parent_path(), error))
    return false;
  if (::mkdir(dir.c_str(), 0700) != 0) {
    // Another program made it since the stat above, which serves as well.
    if (errno == EEXIST) return true;
    if (error) *error = "cannot create " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  // The new folder's name lives in its parent.
  if (int err = SyncFolder(dir.parent_path())) {
    if (error) *error = "cannot sync " + dir.parent_path().string() + ": " + std::strerror(err);
    return false;
  }
  return true;
}
