/*
 * Finds the help document and loads it. HelpDocument only chooses a path, which may name no file;
 * ReadHelpDocument then turns a missing or unreadable one into a note for the user.
 */
#include "platform/os/help_document.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/os/file_system.h"

namespace {
// Ours is a few kilobytes; anything near this is not a help document.
constexpr size_t kMostHelp = 4 << 20;
}  // namespace

std::string HelpDocument() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("TOLVAREK_HELP"); env && *env) return env;
  char self[4096];
  // readlink adds no terminator, so one byte is kept free for it.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = '\0';
    // A program at /usr/bin/x looks for /usr/share/tolvarek/help.html, so a moved installation
    // still finds its own copy.
    fs::path beside = fs::path(self).parent_path() / ".." / "share" / "tolvarek" / "help.html";
    if (fs::exists(beside)) return beside.lexically_normal().string();
  }
  for (const char* candidate : {TOLVAREK_HELP_INSTALLED, TOLVAREK_HELP_SOURCE})
    if (fs::exists(candidate)) return candidate;
  // Nothing was found, but a path is still returned so that the reader's note can name it.
  return TOLVAREK_HELP_INSTALLED;
}

std::string ReadHelpDocument(const std::string& path, std::string* note) {
  std::string html, why;
  switch (ReadRegularFile(path, kMostHelp, &html, &why)) {
    case ReadResult::Read:
      note->clear();
      return html;
    case ReadResult::Missing:
      *note = "The help document was not found: " + path;
      break;
    case ReadResult::Failed:
      *note = "The help document cannot be read: " + path + " (" + why + ")";
      break;
  }
  return {};
}
