/*
 * Passes each call to the real file code and turns the switches that are on into a FileFaults for
 * the read, replace and append routines to act on. Stat, ReadLink and MakeDirectories go to
 * RealFileSystem, and only Stat alters the result, swapping in Owner for a path that exists. The
 * two counters rise on success alone.
 */
#include "platform/headless/faulty_file_system.h"

#include <cerrno>

bool FaultyFileSystem::Stat(const std::filesystem::path& p, bool followLinks, FileInfo* info,
                            std::string* error) {
  bool ok = RealFileSystem().Stat(p, followLinks, info, error);
  if (ok && info->exists && Owner) info->owner = *Owner;
  return ok;
}

bool FaultyFileSystem::ReadLink(const std::filesystem::path& p, std::filesystem::path* target) {
  return RealFileSystem().ReadLink(p, target);
}

ReadResult FaultyFileSystem::Read(const std::filesystem::path& p, size_t limit, std::string* text,
                                  std::string* error) {
  FileFaults f;
  if (ReadFails) f.readError = EIO;
  return ReadRegularFile(p, limit, text, error, f);
}

FileFaults FaultyFileSystem::WriteFaults(size_t size) const {
  FileFaults f;
  // One FileFaults holds a single write limit and error, so NoSpace wins when both switches are
  // on.
  if (NoSpace) {
    f.writeLimit = 0;
    f.writeError = ENOSPC;
  } else if (WriteFailsPartWay) {
    // The half rounds down: 5 bytes fail after 2.
    f.writeLimit = size / 2;
    f.writeError = EIO;
  }
  return f;
}

bool FaultyFileSystem::Replace(const std::filesystem::path& file, std::string_view contents,
                               std::string* error) {
  FileFaults f = WriteFaults(contents.size());
  if (RenameFails) f.renameError = EXDEV;
  bool ok = WriteFileAtomically(file, contents, error, f);
  if (ok) ++Replaces;
  return ok;
}

long long FaultyFileSystem::Append(const std::filesystem::path& file, std::string_view bytes,
                                   std::string* error) {
  FileFaults f = WriteFaults(bytes.size());
  if (ReadOnly) f.openError = EROFS;
  long long size = AppendToFile(file, bytes, f, error);
  // Negative means failure, so a size of 0 still counts.
  if (size >= 0) ++Appends;
  return size;
}

bool FaultyFileSystem::MakeDirectories(const std::filesystem::path& dir, std::string* error) {
  return RealFileSystem().MakeDirectories(dir, error);
}
