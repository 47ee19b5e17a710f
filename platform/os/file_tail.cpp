#include "platform/os/file_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

FileTail::FileTail(std::filesystem::path file) : file_(std::move(file)) {}

void FileTail::Clear() {
  text_.clear();
  starts_.assign(1, 0);
  first_ = 0;
  size_ = 0;
  cut_ = false;
}

size_t FileTail::LineCount() const {
  // A last line start at the very end is no line: the LF before it ended the last.
  size_t n = starts_.size() - first_;
  return starts_.back() == text_.size() ? n - 1 : n;
}

std::string_view FileTail::Line(size_t i) const {
  i += first_;
  size_t from = starts_[i];
  size_t to = i + 1 < starts_.size() ? starts_[i + 1] - 1 : text_.size();
  std::string_view line(text_.data() + from, to - from);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

void FileTail::Append(const char* bytes, size_t n) {
  size_t base = text_.size();
  text_.append(bytes, n);
  for (const char* p = bytes; (p = static_cast<const char*>(std::memchr(p, '\n', bytes + n - p)));
       ++p)
    starts_.push_back(base + static_cast<size_t>(p - bytes) + 1);
}

void FileTail::Trim() {
  // Whole lines leave the view at the front until the rest is within the limit.
  size_t before = first_;
  while (first_ + 1 < starts_.size() && text_.size() - starts_[first_] > kMostShown) ++first_;
  if (first_ != before) {
    cut_ = true;
    if (dropped_ != SIZE_MAX) dropped_ += first_ - before;
  }
  // Their bytes go once they are many, not at every record.
  if (starts_[first_] < (kMostShown >> 2)) return;
  size_t from = starts_[first_];
  text_.erase(0, from);
  starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(first_));
  for (size_t& s : starts_) s -= from;
  first_ = 0;
}

bool FileTail::Update() {
  dropped_ = 0;
  // Without blocking: a FIFO in the file's place would hold the program in open() for good.
  int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  bool exists = fd >= 0 || errno != ENOENT;
  struct stat st {};
  bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!regular) {
    if (fd >= 0) ::close(fd);
    bool changed = exists != exists_ || readable_ || LineCount() > 0;
    exists_ = exists;
    readable_ = false;
    Clear();
    mtime_ = -1;
    return changed;
  }
  bool changed = !exists_ || !readable_;
  exists_ = readable_ = true;
  int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  auto size = static_cast<uintmax_t>(st.st_size);
  bool same = st.st_dev == dev_ && st.st_ino == ino_;
  if (same && size == size_ && mtime == mtime_) {
    ::close(fd);
    return changed;
  }
  uintmax_t from = size_;
  // Replaced, cut short or written over in place: read afresh from the end.
  if (!same || size < size_ || (size == size_ && mtime != mtime_)) {
    Clear();
    dropped_ = SIZE_MAX;
    from = size > kMostShown ? size - kMostShown : 0;
    cut_ = from > 0;
  }
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  mtime_ = mtime;
  bool fresh = text_.empty();
  static thread_local char buffer[1 << 16];
  uintmax_t at = from;
  while (at < size) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    Append(buffer, static_cast<size_t>(n));
    at += static_cast<uintmax_t>(n);
  }
  // Read from inside a line: shown from the next one, unless that one line is all there is.
  if (fresh && from > 0 && LineCount() > 1) first_ = 1;
  ::close(fd);
  size_ = at;
  Trim();
  return true;
}
