// What the INI store and the log ask of the file system: facts about a path,
// reading a whole regular file, replacing a file atomically, appending. One
// small interface, so that a test can put named faults under both
// (headless/faulty_file_system.h) and reach every branch without root.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct FileInfo {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  bool link = false;  // only when asked without following links
  uid_t owner = 0;
  mode_t mode = 0;  // the permission bits
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeNs = 0;
};

// How a read ended.
enum class ReadResult { Read, Missing, Failed };

// The faults the real calls can be told to meet, at the very system call
// where the real fault would strike. Zero means none.
struct FileFaults {
  int readError = 0;             // reading fails with it after half the file
  size_t writeLimit = SIZE_MAX;  // writing stops after this many bytes with writeError
  int writeError = 0;
  int renameError = 0;
  int openError = 0;  // opening a file to append to fails with it
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // False with the reason when the path cannot be asked about; a missing path
  // is true with exists false.
  virtual bool Stat(const std::filesystem::path& p, bool followLinks, FileInfo* info,
                    std::string* error) = 0;
  // The target of a symbolic link as written in it; false when p is none.
  virtual bool ReadLink(const std::filesystem::path& p, std::filesystem::path* target) = 0;
  // A whole regular file of at most limit bytes, never blocking on a FIFO or
  // a device. Failed with the reason: not a regular file, too large, I/O.
  virtual ReadResult Read(const std::filesystem::path& p, size_t limit, std::string* text,
                          std::string* error) = 0;
  // Replaces file with contents: a temporary file in the same folder, written,
  // synced, renamed over it, then the folder synced. False with the reason;
  // file is then as it was, or (only the folder's sync failed) replaced but
  // not known to outlast a power cut.
  virtual bool Replace(const std::filesystem::path& file, std::string_view contents,
                       std::string* error) = 0;
  // Appends bytes in one write to a regular file, created (0600) with its
  // folder when missing (then the file and its folder are synced); anything
  // else is left alone. The size after, or -1 with the reason in *error.
  virtual long long Append(const std::filesystem::path& file, std::string_view bytes,
                           std::string* error) = 0;
  // Creates dir and its missing parents, each with mode 0700, each parent
  // synced after a folder is made in it.
  virtual bool MakeDirectories(const std::filesystem::path& dir, std::string* error) = 0;
};

// The real one, on the system calls.
FileSystem& RealFileSystem();

// The real calls, with faults to meet; RealFileSystem passes none.
bool StatPath(const std::filesystem::path& p, bool followLinks, FileInfo* info, std::string* error);
ReadResult ReadRegularFile(const std::filesystem::path& p, size_t limit, std::string* text,
                           std::string* error, const FileFaults& faults = {});
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string* error, const FileFaults& faults = {});
long long AppendToFile(const std::filesystem::path& file, std::string_view bytes,
                       const FileFaults& faults = {}, std::string* error = nullptr);
bool MakeDirectories(const std::filesystem::path& dir, std::string* error);

// Where per-user settings live: $XDG_CONFIG_HOME when it is an absolute path
// (a relative one is ignored, as the XDG rules say), else $HOME/.config;
// empty when neither is set.
std::filesystem::path ConfigHome();

// The file a path leads to, link after link, as many as the system follows:
// what a write through a link (a dotfile kept in a repository) replaces.
std::filesystem::path LinkTarget(std::filesystem::path at);

// Names of our temporary files: the file's name, this infix, six characters.
inline constexpr std::string_view kTemporaryInfix = ".tolvarek-save-";
// True for a name that only a replace of file can have made.
bool IsOurTemporary(const std::filesystem::path& file, std::string_view name);
