// INI files as the profile functions see them: sections and keys matched
// without regard to case and kept in the order first written; a value is
// everything after the first '=' to the line end; lines that are neither a
// section nor a key (comments, junk) are kept as they stand. A UTF-8
// byte-order mark at the start is read as nothing and written back. Lines end
// in LF or CR LF, or in CR alone in a file whose first line ends so; each
// line keeps its own end, and a line written new takes the first line's.
#pragma once

#include <sys/types.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/name_index.h"

class IniFile {
 public:
  IniFile();
  // Keeps text as its buffer: lines and values are views into it until written.
  static IniFile Parse(std::string text);
  std::string Serialize() const;

  // nullptr when the section or key is missing; good until the next Set.
  const std::string_view* Get(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // What Set can write so that Parse gives it back unchanged: no line feed,
  // and no CR at the end (a CR ending a line is taken as part of its end).
  static bool Writable(std::string_view value);
  // The same for this file: where a lone CR ends a line, no CR at all.
  bool Takes(std::string_view value) const;

  // Each section name and key as Get finds them, in file order (twice-named
  // ones too: Get gives the first).
  std::vector<std::pair<std::string_view, std::string_view>> Keys() const;

 private:
  // Name without regard to case -> first line or section with it.
  using Index = NameIndex;
  struct Line {
    std::string_view key;   // empty for a line that is kept as it stands
    std::string_view text;  // the value, or the whole line
    // The key as it stands before its '=', blanks included: written back so,
    // a line reads back the same (a blank before a byte-order mark stays).
    std::string_view written;
    // The line's end as read (stray CRs before it included); empty: the file's.
    std::string_view end;
  };
  struct Section {
    std::string_view header;  // the header line; empty for the lines before any
    std::string_view headerEnd;
    std::vector<Line> lines;
    // The blank lines that close the section, apart: a new key goes before
    // them without moving the lines after it.
    std::vector<Line> tail;
    Index keys;
    bool keyTwice = false;  // some key stands twice: only the index knows the first
  };
  static bool IsBlank(const Line& l);
  Section& AddSection(std::string_view header);
  // The line of key in section s, or npos: the line after the last one found
  // first (keys are mostly read and written in file order), else the index.
  size_t FindLine(size_t s, std::string_view key) const;
  // The index of the named section, or npos: the last one found first.
  size_t FindSection(std::string_view section) const;
  // A lasting copy of text written by Set.
  std::string_view Keep(std::string_view text);

  std::unique_ptr<std::string> text_;  // held by pointer: views into it survive moves
  std::unique_ptr<std::deque<std::string>> written_;
  std::vector<Section> sections_;
  Index index_;
  bool byteOrderMark_ = false;
  std::string_view newline_ = "\n";  // what a line written new ends with
  mutable size_t hintSection_ = 0, hintLine_ = 0;
  mutable std::string_view lastSectionName_;
  mutable size_t lastSection_ = std::string_view::npos;
};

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
