// The end of a text file, followed as it grows: at most kMostShown bytes from
// its end, cut at a line start. A file that grew is read only from where the
// last read ended; one that was replaced or became shorter is read again.
// Only regular files are read, never waited for.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class FileTail {
 public:
  static constexpr uintmax_t kMostShown = uintmax_t{4} << 20;

  explicit FileTail(std::filesystem::path file);
  const std::filesystem::path& File() const { return file_; }

  // Reads what is new; true when the lines changed.
  bool Update();

  bool Exists() const { return exists_; }
  bool Readable() const { return readable_; }
  // The file's size when last read, and whether its start is left out.
  uintmax_t FileSize() const { return size_; }
  bool Cut() const { return cut_; }

  // Lines end in LF; a CR before it belongs to the line end. A last line
  // without its LF is a line too, and grows when the rest comes.
  size_t LineCount() const;
  std::string_view Line(size_t i) const;
  // Lines dropped at the front by the last Update (to stay within kMostShown),
  // or SIZE_MAX when it read the file afresh.
  size_t Dropped() const { return dropped_; }

 private:
  void Clear();
  void Append(const char* bytes, size_t n);
  void Trim();

  std::filesystem::path file_;
  std::string text_;
  std::vector<size_t> starts_{0};  // byte offset in text_ of each line's start
  size_t first_ = 0;               // the first line shown; those before it wait to go
  uintmax_t size_ = 0;             // bytes of the file read up to
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  int64_t mtime_ = -1;
  bool exists_ = false, readable_ = false, cut_ = false;
  size_t dropped_ = 0;
};
