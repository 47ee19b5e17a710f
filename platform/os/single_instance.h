// One running copy per settings folder.
//
// The running copy holds an flock on Tolvarek.lock in the settings folder for
// its whole run; the kernel drops it with the process, so a crash leaves no
// stale lock. A back end that can bring its main window to the front also
// listens on a local socket named after the folder, where a second start asks
// it to do so.
#pragma once

#include <filesystem>
#include <functional>

inline constexpr const char* kLockFile = "Tolvarek.lock";

// Takes the lock for the rest of the process's life (the folder is made, mode
// 0700, when missing). False only when another copy holds it; a folder that
// cannot hold a lock file at all is no reason to refuse a start.
bool LockSettingsFolder(const std::filesystem::path& folder);

// The running copy: a socket for show requests, -1 when none can be had.
int ListenForShowRequests(const std::filesystem::path& folder);
// Takes one request from the socket, runs show and answers whether it showed.
void AnswerShowRequest(int listenFd, const std::function<bool()>& show);

// The second start: asks the running copy to show its main window; true
// when it answered that it did.
bool AskRunningCopyToShow(const std::filesystem::path& folder);
