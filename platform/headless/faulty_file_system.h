// The real file system with faults switched on by name, for tests: each
// switch makes the next calls fail where the real fault would strike, on
// real files, so the code that copes with it runs as it would.
#pragma once

#include <optional>

#include "platform/os/file_system.h"

class FaultyFileSystem : public FileSystem {
 public:
  // Reading a file fails with an I/O error half way through it.
  bool ReadFails = false;
  // Replacing writes half the temporary file, then fails with an I/O error.
  bool WriteFailsPartWay = false;
  // Replacing and appending find the disk full before their first byte.
  bool NoSpace = false;
  // The temporary file is written whole, but cannot be renamed over the file.
  bool RenameFails = false;
  // Opening a file to append to finds the file system read-only.
  bool ReadOnly = false;
  // Every path seems owned by this user (one that is not us nor root, say).
  std::optional<uid_t> Owner;

  // What reached the disk.
  int Replaces = 0;
  int Appends = 0;

  bool Stat(const std::filesystem::path& p, bool followLinks, FileInfo* info,
            std::string* error) override;
  bool ReadLink(const std::filesystem::path& p, std::filesystem::path* target) override;
  ReadResult Read(const std::filesystem::path& p, size_t limit, std::string* text,
                  std::string* error) override;
  bool Replace(const std::filesystem::path& file, std::string_view contents,
               std::string* error) override;
  long long Append(const std::filesystem::path& file, std::string_view bytes,
                   std::string* error) override;
  bool MakeDirectories(const std::filesystem::path& dir, std::string* error) override;

 private:
  FileFaults WriteFaults(size_t size) const;
};
