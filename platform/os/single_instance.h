// One running copy per settings file.
//
// A copy is known by the folder its Tolvarek.INI resolves into through its
// links, by device and inode, so two settings folders whose INI links lead to
// one file, or a bind mount of the folder, are one copy. The running copy
// holds an flock on a lock file named after that folder, and one on a lock
// file named after the INI itself (two hard links), for its whole run. The
// lock files are ours alone (0600, in $XDG_RUNTIME_DIR/tolvarek, else
// /run/user/<uid>/tolvarek, else .Tolvarek.lock in the settings folder), so
// no other user can take the lock first; the kernel drops it with the
// process, so a crash leaves no stale lock. A back end that can
// bring its main window to the front also listens on a socket named after
// that device and inode, in a folder only the user can enter
// ($XDG_RUNTIME_DIR/tolvarek, else the settings folder), where a second start
// asks it to do so.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/wait_clock.h"

// The settings file whose copy is guarded, in the settings folder.
inline constexpr const char* kGuardedFile = "Tolvarek.INI";
// The lock file in the settings folder, where no runtime folder is ours.
inline constexpr const char* kLockFile = ".Tolvarek.lock";

// Takes the lock for the rest of the process's life (the folder is made, mode
// 0700, when missing). False only when another copy holds it; a folder that
// cannot be locked at all is no reason to refuse a start.
bool LockSettingsFolder(const std::filesystem::path& folder);

// What the lock and the socket agree on. The folder the settings file
// resolves into through its links (the folder itself when they lead nowhere).
std::filesystem::path LockedFolder(const std::filesystem::path& folder);
// A folder of ours and closed to everyone else: only then can nobody else
// bind or lock a name in it first. mask: the permission bits others may keep.
bool OnlyOurs(const std::filesystem::path& p, bool followLinks, mode_t mask);

// The running copy: a socket for show requests, -1 when none can be had.
int ListenForShowRequests(const std::filesystem::path& folder);
// Takes the requests waiting on the socket: another user's is closed at once;
// the owner's runs show (or start, for a second "tolvarek --start", where the
// copy can arm; or ask, for a request from the command line, whose answer
// goes back) and is answered whether it was done. Each request carries the
// moment its sender gives up: one read after it (a copy that was stopped) is
// not acted on, as its sender has already said it failed. The reading and
// that moment are kept on clock.
using AskHandler = std::function<std::string(const std::string& request)>;
void AnswerShowRequest(int listenFd, const std::function<bool()>& show,
                       const std::function<bool()>& start = nullptr,
                       const AskHandler& ask = nullptr, WaitClock& clock = RealWaitClock());
// The same, show given the second start's activation token (empty for none),
// with which a Wayland compositor lets the running copy take the front.
void AnswerShowRequest(int listenFd, const std::function<bool(const std::string&)>& show,
                       const std::function<bool()>& start = nullptr,
                       const AskHandler& ask = nullptr, WaitClock& clock = RealWaitClock());
// The most a request or an answer may hold.
inline constexpr size_t kMaxAskBytes = 1 << 20;
inline constexpr size_t kMaxActivationToken = 255;
// Closes the socket and removes its name.
void StopShowRequests(int listenFd);

// The second start: asks the running copy to show its main window (or, with
// start, to arm as "tolvarek --start" does); true when it answered that it
// did. Ends within 4.5 seconds whatever the socket does; until then it tries
// again to reach a copy that holds the lock but does not listen yet.
// activationToken, where the desktop gave the second start one
// (XDG_ACTIVATION_TOKEN), goes with the request.
bool AskRunningCopyToShow(const std::filesystem::path& folder,
                          const std::string& activationToken = {}, bool start = false);
// The same, its deadlines kept on clock.
bool AskRunningCopyToShow(const std::filesystem::path& folder, const std::string& activationToken,
                          bool start, WaitClock& clock);

// A request from the command line to the running copy; true with its answer
// when one came within waitMs on clock (the copy drops the request after that).
bool AskRunningCopy(const std::filesystem::path& folder, const std::string& request,
                    std::string* answer, int waitMs = 2000, WaitClock& clock = RealWaitClock());
