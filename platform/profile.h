// INI files as the profile functions see them: sections and keys matched
// without regard to case and kept in the order first written; a value is
// everything after the first '=' to the line end; lines that are neither a
// section nor a key (comments, junk) are kept as they stand.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

class IniFile {
 public:
  IniFile() { AddSection(""); }
  static IniFile Parse(std::string_view text);
  std::string Serialize() const;

  // nullptr when the section or key is missing.
  const std::string* Get(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Line {
    std::string key;  // empty for a line that is kept as it stands
    std::string text;  // the value, or the whole line
  };
  struct Section {
    std::string header;  // the header line as read or written; empty for the lines before any
    std::vector<Line> lines;
    std::unordered_map<std::string, size_t> keys;  // lower-case key -> first line with it
  };
  Section& AddSection(std::string header);
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> index_;  // lower-case name -> first section
};

// The parsed files, kept while they are unchanged on disk.
class ProfileStore {
 public:
  const std::string* Get(const std::filesystem::path& file, std::string_view section,
                         std::string_view key);
  // Outside a batch the file is written at once.
  bool Set(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value);

  void BeginBatch(const std::filesystem::path& file);
  // Ends one batch level; writes the file when the last ends and it changed.
  bool EndBatch(const std::filesystem::path& file);

  const std::string& LastError() const { return error_; }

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
  };
  static Stamp StampOf(const std::filesystem::path& file);
  Cached& Load(const std::filesystem::path& file);
  bool Flush(const std::filesystem::path& file, Cached& c);

  std::map<std::filesystem::path, Cached> files_;
  std::string error_;
};

// Replaces file with contents: a temporary file in the same directory,
// flushed, then renamed over it. False with the reason on failure.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string* error);

// Creates dir and its missing parents, each with mode 0700.
bool MakeDirectories(const std::filesystem::path& dir, std::string* error);
