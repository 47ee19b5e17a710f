// The settings files on disk: each parsed once into an IniFile and kept
// while it is unchanged, and refused where others could write it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/ini_file.h"

// The parsed files, kept while they are unchanged on disk. A file that could
// not be read, or that others could have written, is refused for the rest of
// the run: it reads as empty and every write to it fails.
class ProfileStore {
 public:
  // A larger settings file is refused rather than read.
  static constexpr size_t kSizeLimit = size_t{64} << 20;

  // *files is the file system underneath, looked at on each use; null or
  // pointing to null: the real one.
  explicit ProfileStore(FileSystem* const* files = nullptr) : files_(files) {}
  FileSystem& Files() const { return files_ && *files_ ? **files_ : RealFileSystem(); }

  const std::string_view* Get(const std::filesystem::path& file, std::string_view section,
                              std::string_view key);
  // Outside a batch the file is written at once.
  bool Set(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value);

  // A batch holds the file as read at its start; its writes wait for its end.
  class Batch;
  Batch* BeginBatch(const std::filesystem::path& file);
  // Ends one batch level; writes the file when the last ends and it changed.
  bool EndBatch(Batch* batch);

  const std::string& LastError() const { return error_; }

  // Why file is refused in this run, or null when it is not. Reads it first.
  const std::string* Refusal(const std::filesystem::path& file);
  // False when a settings file in dir was refused because others could
  // write it or dir: then nothing of ours is written there.
  bool MayWriteIn(const std::filesystem::path& dir) const;
  // Why others could have written file, or its folder, or a link's target, or
  // why it is another user's; empty when none.
  std::string Unsafe(const std::filesystem::path& file);

 private:
  struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Cached {
    IniFile ini;
    Stamp stamp;
    int batch = 0;
    bool dirty = false;
    bool loaded = false;
    bool failed = false;  // a write of the open batch was refused: the batch writes nothing
    std::string refused;  // why the file is not read nor written in this run
  };
  static Stamp StampOf(const FileInfo& info);
  Cached& Load(const std::filesystem::path& file);
  void Refuse(const std::filesystem::path& file, Cached& c, std::string why, bool unsafe);
  // The file that a write of file replaces: the last target of its links.
  std::filesystem::path Target(const std::filesystem::path& file);
  bool Flush(const std::filesystem::path& file, Cached& c);
  bool SetIn(const std::filesystem::path& file, Cached& c, std::string_view section,
             std::string_view key, std::string_view value);

 public:
  class Batch {
   public:
    const std::string_view* Get(std::string_view section, std::string_view key) const {
      return cached->ini.Get(section, key);
    }
    std::vector<std::pair<std::string_view, std::string_view>> Pairs(
        std::string_view section) const {
      return cached->ini.Pairs(section);
    }
    bool Set(std::string_view section, std::string_view key, std::string_view value) {
      return store->SetIn(*path, *cached, section, key, value);
    }

   private:
    friend class ProfileStore;
    ProfileStore* store;
    const std::filesystem::path* path;
    Cached* cached;
  };

 private:
  std::map<std::filesystem::path, Batch> batches_;

  FileSystem* const* files_;
  std::map<std::filesystem::path, Cached> cache_;
  std::vector<std::filesystem::path> unsafeDirs_;
  std::string error_;
};
