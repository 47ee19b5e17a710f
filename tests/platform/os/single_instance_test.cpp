#include "platform/os/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <vector>

#include "tests/support/app_fixture.h"
#include "tests/support/virtual_wait_clock.h"

namespace {

namespace fs = std::filesystem;

// How a child ended: its exit code, or -1 when it had to be killed after the
// deadline (a generous one: the second start's own bound is five seconds).
int RunInAChild(const std::function<int()>& body, int deadlineSeconds = 20) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  if (pid < 0) return -2;
  int status = 0;
  // Waited on as it ends, not at the next turn of a pause.
  int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  pollfd p{ended, POLLIN, 0};
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
  for (auto now = std::chrono::steady_clock::now(); now < until;
       now = std::chrono::steady_clock::now()) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      if (ended >= 0) ::close(ended);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    ::poll(ended >= 0 ? &p : nullptr, ended >= 0 ? 1 : 0,
           static_cast<int>(ended >= 0 ? left : std::min<long long>(left, 10)));
  }
  if (ended >= 0) ::close(ended);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// In a child, so that the lock this test process may hold is not the one asked.
bool LocksInAChild(const fs::path& folder) {
  // The probe's own lock ends with its child, so asking leaves the folder free. A probe that
  // crashes or hangs counts as not locked.
  return RunInAChild([&] { return LockSettingsFolder(folder) ? 0 : 1; }) == 0;
}

// A copy in a child that holds the lock on folder, listens and answers until
// it is destroyed.
class RunningCopy {
 public:
  // Two pipes tie parent and child: ready brings back one byte, and release_ carries no data, its
  // closing being the signal to end. The child first closes its copy of release_'s write end;
  // while it held one, the parent's close would raise no hangup.
  explicit RunningCopy(const fs::path& folder) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(release_[1]);
      // Locks and listens before it reports, so Started() is true only when both are in place.
      char c = LockSettingsFolder(folder) ? 'y' : 'n';
      int fd = ListenForShowRequests(folder);
      if (fd < 0) c = 'n';
      [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
      // The closed release_ pipe sets POLLHUP in p[1].revents, though only POLLIN was asked for,
      // and that ends the loop. If listening failed, fd is negative, poll ignores that entry and
      // the child just waits for its release.
      pollfd p[2] = {{fd, POLLIN, 0}, {release_[0], POLLIN, 0}};
      while (::poll(p, 2, -1) > 0 && !p[1].revents) AnswerShowRequest(fd, [] { return true; });
      StopShowRequests(fd);
      ::_exit(0);
    }
    ::close(release_[0]);
    ::close(ready[1]);
    char c = 0;
    // The parent has closed its own write end, so a child that dies before writing gives end of
    // file here, and Started() is false, instead of a read that never returns.
    started_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
  }
  // Closing the write end wakes the child, and waitpid holds the caller until it is gone, so its
  // lock has ended when this returns. This also runs when a failed ASSERT leaves the test early.
  ~RunningCopy() {
    ::close(release_[1]);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
  }
  bool Started() const { return started_; }

 private:
  pid_t pid_ = -1;
  // Children forked while this object lives inherit the write end too; the holder sees the hangup
  // only once they have ended as well.
  int release_[2] = {-1, -1};
  bool started_ = false;
};

// Each test's own runtime folder, as a login session gives one.
class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() { ::chmod(runtime.Path().c_str(), 0700); }
  // Every name in folder, with what it is.
  static std::map<std::string, std::string> Names(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
      out[e.path().filename().string()] = e.is_symlink()     ? "link"
                                          : e.is_socket()    ? "socket"
                                          : e.is_directory() ? "folder"
                                                             : ReadFile(e.path());
    return out;
  }
  TempDir dir;
  TempDir runtime{TempDir::ForSockets{}};
  ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.Path().c_str()};
};

TEST_F(SingleInstanceTest, OneCopyPerFolderAndTheLockGoesWithTheProcess) {
  fs::path folder = dir.Path() / "new" / "tolvarek";
  {
    RunningCopy holder(folder);
    ASSERT_TRUE(holder.Started());
    EXPECT_TRUE(fs::is_directory(folder)) << "made when missing";
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(LocksInAChild(folder)) << "a second copy on the same folder";
    EXPECT_TRUE(LocksInAChild(dir.Path())) << "another folder is another copy's";
    EXPECT_TRUE(Names(folder).empty()) << "the lock writes nothing";
  }
  // The holder's destructor has waited for its child, so this probe does not race with a lock
  // still being dropped.
  EXPECT_TRUE(LocksInAChild(folder)) << "the holder ended; nothing stale is left";
}

TEST_F(SingleInstanceTest, AFolderOthersCanWriteGetsNoLockFile) {
  fs::path folder = dir.Path() / "shared";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::all);
  // Locking still reports success for this 0777 folder; the refusal shows only in that no file
  // appears.
  EXPECT_TRUE(LocksInAChild(folder));
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing written into a refused folder";
}

TEST_F(SingleInstanceTest, TwoFoldersWhoseSettingsAreOneFileAreOneCopy) {
  const std::string text = "[cmdlist]\nCmdList1==12/25/26  09:45  backup\n";
  struct Case {
    const char* name;
    // Makes the folders a and b under root; the second of the pair is b.
    std::function<void(const fs::path& root)> make;
    bool oneCopy;
    // A hard link's folder is another folder: the socket is not found, and
    // the second start says the copy runs.
    bool shown = oneCopy;
  } cases[] = {
      {"links to one file",
       [&](const fs::path& r) {
         fs::create_directories(r / "dot");
         WriteFile(r / "dot" / "Tolvarek.INI", text);
         for (const char* f : {"a", "b"}) {
           fs::create_directories(r / f);
           fs::create_symlink("../dot/Tolvarek.INI", r / f / "Tolvarek.INI");
         }
       },
       true},
      {"hard links of one file",
       [&](const fs::path& r) {
         for (const char* f : {"a", "b"}) fs::create_directories(r / f);
         WriteFile(r / "a" / "Tolvarek.INI", text);
         fs::create_hard_link(r / "a" / "Tolvarek.INI", r / "b" / "Tolvarek.INI");
       },
       true, false},
      {"a link to the folder",
       [&](const fs::path& r) {
         fs::create_directories(r / "a");
         WriteFile(r / "a" / "Tolvarek.INI", text);
         fs::create_directory_symlink("a", r / "b");
       },
       true},
      {"two files of their own",
       [&](const fs::path& r) {
         for (const char* f : {"a", "b"}) {
           fs::create_directories(r / f);
           WriteFile(r / f / "Tolvarek.INI", text);
         }
       },
       false},
  };
  for (const Case& c : cases) {
    const fs::path root = dir.Path() / c.name;
    c.make(root);
    auto before = Names(root / "a");
    RunningCopy holder(root / "a");
    ASSERT_TRUE(holder.Started()) << c.name;
    EXPECT_EQ(LocksInAChild(root / "b"), !c.oneCopy) << c.name;
    // A second start is told where it may: the running copy shows its window.
    // Where none listens it tries again for its seconds, which pass at once.
    NoPauseWaitClock clock;
    EXPECT_EQ(AskRunningCopyToShow(root / "b", "", false, clock), c.shown) << c.name;
    EXPECT_EQ(Names(root / "a"), before) << c.name << ": the user's files are as they were";
  }
}

TEST_F(SingleInstanceTest, ABindMountOfTheFolderIsTheSameCopyAndIsShown) {
  const fs::path real = dir.Path() / "real", bound = dir.Path() / "bound";
  fs::create_directories(real);
  fs::create_directories(bound);
  WriteFile(real / "Tolvarek.INI", "[options]\nActLog=1\n");
  // The bind mount exists only in this child's namespace, so the holder and the probe must be
  // forked from inside it to see the bound path. Making / private first keeps the mount from
  // spreading back to the parent's namespace. Code 77 means the mount could not be made and
  // becomes a skip; 2 to 4 name the step that failed.
  int result = RunInAChild([&] {
    // A mount namespace of its own, so the mount goes with the child.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(real.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return 77;
    RunningCopy holder(real);
    if (!holder.Started()) return 2;
    if (LocksInAChild(bound)) return 3;
    if (!AskRunningCopyToShow(bound)) return 4;
    return 0;
  });
  if (result == 77) GTEST_SKIP() << "no bind mounts here (needs CAP_SYS_ADMIN)";
  EXPECT_EQ(result, 0) << "2: no copy ran, 3: locked twice, 4: the bound path found no socket";
  EXPECT_EQ(ReadFile(real / "Tolvarek.INI"), "[options]\nActLog=1\n");
}

// Another process that holds an flock on path (the folder or the settings
// file) until it is destroyed: what any user who can read them can do.
class ForeignFlock {
 public:
  explicit ForeignFlock(const fs::path& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(release_[1]);
      int fd = ::open(path.c_str(), O_RDONLY);
      char c = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
      n = ::read(release_[0], &c, 1);
      ::_exit(0);
    }
    ::close(release_[0]);
    ::close(ready[1]);
    char c = 0;
    held_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
  }
  ~ForeignFlock() {
    ::close(release_[1]);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
  }
  bool Held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool held_ = false;
};

TEST_F(SingleInstanceTest, AForeignFlockOnTheFolderOrTheSettingsFileBlocksNoStart) {
  // A runtime folder that is not private is no place for the lock: the
  // settings folder's own lock file is taken instead.
  TempDir open;
  ::chmod(open.Path().c_str(), 0755);
  struct Case {
    const char* name;
    const char* flocked;  // in the settings folder; "" for the folder itself
    bool runtimeFolder;
  } cases[] = {
      {"the folder, lock in the runtime folder", "", true},
      {"the settings file, lock in the runtime folder", "Tolvarek.INI", true},
      {"the folder, lock in the settings folder", "", false},
      {"the settings file, lock in the settings folder", "Tolvarek.INI", false},
  };
  for (const Case& c : cases) {
    ScopedEnv place("XDG_RUNTIME_DIR", (c.runtimeFolder ? runtime.Path() : open.Path()).c_str());
    const fs::path folder = dir.Path() / c.name;
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);  // what mkdir gives
    WriteFile(folder / "Tolvarek.INI", "[options]\nActLog=1\n");
    ::chmod((folder / "Tolvarek.INI").c_str(), 0644);  // as editors leave it
    ForeignFlock other(folder / c.flocked);
    ASSERT_TRUE(other.Held()) << c.name;
    EXPECT_TRUE(LocksInAChild(folder)) << c.name << ": the foreign flock blocked the start";
    {
      RunningCopy holder(folder);
      ASSERT_TRUE(holder.Started()) << c.name;
      EXPECT_FALSE(LocksInAChild(folder)) << c.name << ": still one copy";
    }
    // The lock files: ours alone, never anything else of the user's.
    std::vector<fs::path> lockFiles;
    if (c.runtimeFolder) {
      for (const auto& e : fs::directory_iterator(runtime.Path() / "tolvarek"))
        if (e.path().filename().string().rfind("lock-", 0) == 0) lockFiles.push_back(e.path());
      EXPECT_FALSE(fs::exists(folder / kLockFile)) << c.name;
    } else {
      lockFiles.push_back(folder / kLockFile);
    }
    ASSERT_FALSE(lockFiles.empty()) << c.name;
    for (const fs::path& f : lockFiles) {
      struct stat st {};
      ASSERT_EQ(::lstat(f.c_str(), &st), 0) << f;
      EXPECT_TRUE(S_ISREG(st.st_mode)) << f;
      EXPECT_EQ(st.st_mode & 07777, 0600u) << f;
    }
    EXPECT_EQ(ReadFile(folder / "Tolvarek.INI"), "[options]\nActLog=1\n") << c.name;
  }
}

TEST_F(SingleInstanceTest, ALinkInPlaceOfTheLockFileIsNotFollowed) {
  TempDir open;
  ::chmod(open.Path().c_str(), 0755);
  ScopedEnv place("XDG_RUNTIME_DIR", open.Path().c_str());
  const fs::path folder = dir.Path() / "tolvarek", victim = dir.Path() / "victim";
  fs::create_directories(folder);
  fs::create_symlink(victim, folder / kLockFile);
  {
    RunningCopy holder(folder);
    ASSERT_TRUE(holder.Started());
    EXPECT_FALSE(LocksInAChild(folder)) << "still one copy";
  }
  EXPECT_FALSE(fs::exists(victim)) << "the link was followed";
  EXPECT_TRUE(fs::is_symlink(folder / kLockFile));
}

TEST_F(SingleInstanceTest, ASecondStartAsksTheRunningCopyToShow) {
  {
    // It tries again until its deadline, for a copy about to listen: on a virtual clock.
    VirtualWaitClock clock;
    EXPECT_FALSE(AskRunningCopyToShow(dir.Path(), "", false, clock)) << "nobody listens";
  }
  int fd = ListenForShowRequests(dir.Path());
  ASSERT_GE(fd, 0);
  for (bool shows : {true, false}) {
    auto asked = std::async(std::launch::async, [&] { return AskRunningCopyToShow(dir.Path()); });
    int calls = 0;
    // The listening socket does not block: wait until the request is there.
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && calls == 0)
      AnswerShowRequest(fd, [&] {
        ++calls;
        return shows;
      });
    EXPECT_EQ(asked.get(), shows);
    EXPECT_EQ(calls, 1);
  }
  // A second "tolvarek --start" asks to arm, not to show; without an answer
  // for that, the copy shows itself.
  struct Ask {
    const char* name;
    bool start, canStart;
    const char* token;
    int shows, starts;
  } asks[] = {{"show", false, true, "", 1, 0},
              {"start", true, true, "", 0, 1},
              {"start with the second start's token", true, true, "tok-123", 0, 1},
              {"start to a copy that only shows", true, false, "", 1, 0}};
  for (const Ask& a : asks) {
    auto asked = std::async(std::launch::async,
                            [&] { return AskRunningCopyToShow(dir.Path(), a.token, a.start); });
    int shows = 0, starts = 0;
    std::function<bool()> start = [&] { return ++starts > 0; };
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           shows + starts == 0)
      AnswerShowRequest(
          fd, [&] { return ++shows > 0; }, a.canStart ? start : nullptr);
    EXPECT_TRUE(asked.get()) << a.name;
    EXPECT_EQ(shows, a.shows) << a.name;
    EXPECT_EQ(starts, a.starts) << a.name;
  }
  StopShowRequests(fd);
}

TEST_F(SingleInstanceTest, TheSecondStartsActivationTokenGoesWithTheRequest) {
  struct Case {
    const char* name;
    std::string sent;
    std::string received;
  } cases[] = {
      {"a token", "tolvarek-1_2:3", "tolvarek-1_2:3"},
      {"none", "", ""},
      {"one with a blank is none", "a b", ""},
      {"one with a line end is none", "a\nshow", ""},
      {"one too long is none", std::string(kMaxActivationToken + 1, 't'), ""},
      {"the longest", std::string(kMaxActivationToken, 't'), std::string(kMaxActivationToken, 't')},
  };
  int fd = ListenForShowRequests(dir.Path());
  ASSERT_GE(fd, 0);
  for (const Case& c : cases) {
    auto asked =
        std::async(std::launch::async, [&] { return AskRunningCopyToShow(dir.Path(), c.sent); });
    int calls = 0;
    // No row expects this text, so a callback that never ran cannot pass for an empty token.
    std::string token = "(not called)";
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && calls == 0)
      AnswerShowRequest(fd, [&](const std::string& t) {
        ++calls;
        token = t;
        return true;
      });
    // A token that breaks the rules is dropped, not the request: the copy is still asked once,
    // with an empty token.
    EXPECT_TRUE(asked.get()) << c.name;
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(token, c.received) << c.name;
  }
  StopShowRequests(fd);
}

TEST_F(SingleInstanceTest, TheSocketIsAPathInAFolderOnlyTheUserCanEnter) {
  struct Case {
    const char* name;
    const char* runtime;  // "private", "open" (0777), "relative" or nullptr (unset)
    bool inRuntime;
  } cases[] = {
      {"the session's runtime folder", "private", true},
      {"no runtime folder", nullptr, false},
      {"a runtime folder others can write", "open", false},
      {"a relative runtime folder", "relative", false},
  };
  for (const Case& c : cases) {
    TempDir rt{TempDir::ForSockets{}};
    std::string value = rt.Path().string();
    if (c.runtime && std::string(c.runtime) == "relative") value = "run/user";
    ::chmod(rt.Path().c_str(), c.runtime && std::string(c.runtime) == "open" ? 0777 : 0700);
    ScopedEnv env("XDG_RUNTIME_DIR", c.runtime ? value.c_str() : nullptr);
    fs::path folder = dir.Path() / c.name;
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    int fd = ListenForShowRequests(folder);
    ASSERT_GE(fd, 0) << c.name;
    fs::path place = c.inRuntime ? rt.Path() / "tolvarek" : folder;
    std::vector<fs::path> sockets;
    for (const auto& e : fs::directory_iterator(place))
      if (e.is_socket()) sockets.push_back(e.path());
    ASSERT_EQ(sockets.size(), 1u) << c.name << ": no socket in " << place;
    EXPECT_EQ(fs::status(place).permissions() & fs::perms::all, fs::perms::owner_all) << c.name;
    EXPECT_EQ(fs::status(sockets[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << c.name;
    if (!c.inRuntime && c.runtime) {
      EXPECT_TRUE(fs::is_empty(rt.Path())) << c.name;
    }
    StopShowRequests(fd);
    EXPECT_FALSE(fs::exists(sockets[0])) << c.name << ": the name goes with the copy";
  }
}

TEST_F(SingleInstanceTest, AnotherUserCannotReachTheSocket) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  fs::path folder = dir.Path() / "tolvarek";
  fs::create_directories(folder);
  int fd = ListenForShowRequests(folder);
  ASSERT_GE(fd, 0);
  fs::path socket;
  for (const auto& e : fs::directory_iterator(runtime.Path() / "tolvarek")) socket = e.path();
  ASSERT_FALSE(socket.empty());
  // A flood of connections from nobody: each is refused by the system, so
  // the running copy never even wakes for them.
  int refused = RunInAChild([&] {
    // The group goes first: once the user id is no longer root's, setgid would be refused.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
    int ok = 0;
    for (int i = 0; i < 100; ++i) {
      int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::snprintf(a.sun_path, sizeof a.sun_path, "%s", socket.c_str());
      if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) ++ok;
      ::close(s);
    }
    return ok == 0 ? 0 : 1;
  });
  EXPECT_EQ(refused, 0) << "another user reached the socket";
  // A connection waiting in the queue would make the listening socket readable, so a poll with no
  // timeout that returns 0 shows that none got in.
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "the running copy was woken";
  StopShowRequests(fd);
}

TEST_F(SingleInstanceTest, ASecondStartEndsWhateverTheRunningCopyDoes) {
  struct Case {
    const char* name;
    int queued;  // connections left waiting before the second start; -1: until the queue is full
  } cases[] = {
      {"accepts and never answers", 0},
      {"its queue is full", -1},
  };
  for (const Case& c : cases) {
    fs::path folder = dir.Path() / c.name;
    fs::create_directories(folder);
    int fd = ListenForShowRequests(folder);
    ASSERT_GE(fd, 0) << c.name;
    std::vector<int> waiting;
    fs::path socket;
    for (const auto& e : fs::directory_iterator(runtime.Path() / "tolvarek")) socket = e.path();
    for (int i = 0; c.queued < 0 && i < 1000; ++i) {
      int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::snprintf(a.sun_path, sizeof a.sun_path, "%s", socket.c_str());
      if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        break;
      }
      waiting.push_back(s);
    }
    if (c.queued < 0) {
      ASSERT_FALSE(waiting.empty()) << c.name;
    }
    // On a virtual clock: the five seconds pass at once, and are counted.
    int code = RunInAChild([&] {
      VirtualWaitClock clock;
      if (AskRunningCopyToShow(folder, "", false, clock)) return 1;
      if (clock.WaitedWithoutLimit()) return 2;
      return clock.Waited() <= std::chrono::seconds(5) ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << c.name
                       << (code == -1  ? ": the second start hung"
                           : code == 1 ? ": it was shown"
                           : code == 2 ? ": it waited without a limit"
                                       : ": it waited longer than five seconds");
    for (int s : waiting) ::close(s);
    StopShowRequests(fd);
  }
}

// A request waits in the socket while the copy is stopped; its sender gives up
// and says it failed. When the copy resumes, it must not act on it. Both wait
// on virtual clocks: the sender's seconds pass at once, and the copy reads at
// the moment its sender gave up.
TEST_F(SingleInstanceTest, ARequestReadAfterItsSenderGaveUpIsNotActedOn) {
  int fd = ListenForShowRequests(dir.Path());
  ASSERT_GE(fd, 0);
  struct Case {
    const char* name;
    std::chrono::milliseconds patience;  // how long the sender waits for its answer
    std::function<bool(WaitClock&)> ask;
  } cases[] = {
      {"a second --start", std::chrono::milliseconds(4500),
       [&](WaitClock& clock) { return AskRunningCopyToShow(dir.Path(), "", true, clock); }},
      {"a request from the command line", std::chrono::milliseconds(500),
       [&](WaitClock& clock) {
         std::string answer;
         return AskRunningCopy(dir.Path(), "list", &answer, 500, clock);
       }},
  };
  for (const Case& c : cases) {
    // The copy answers nothing until the sender has given up.
    EXPECT_EQ(RunInAChild([&] {
                VirtualWaitClock clock;
                return c.ask(clock) ? 1 : clock.Waited() >= c.patience ? 0 : 2;
              }),
              0)
        << c.name;
    VirtualWaitClock resumed(std::chrono::steady_clock::now() + c.patience);
    int acted = 0;
    AnswerShowRequest(
        fd, [&] { return ++acted > 0; }, [&] { return ++acted > 0; },
        [&](const std::string&) {
          ++acted;
          return std::string("answer");
        },
        resumed);
    EXPECT_EQ(acted, 0) << c.name;
  }
  // One still wanted is answered.
  auto asked = std::async(std::launch::async, [&] {
    std::string answer;
    return AskRunningCopy(dir.Path(), "list", &answer) ? answer : std::string("no answer");
  });
  while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    AnswerShowRequest(
        fd, [] { return false; }, nullptr, [](const std::string& r) { return r + " done"; });
  EXPECT_EQ(asked.get(), "list done");
  StopShowRequests(fd);
}

// Fifteen "tolvarek --start" at once: one takes the lock, and every other
// reaches it, though most ask before it listens.
TEST_F(SingleInstanceTest, FifteenStartsAtOnceAllReachTheOneThatWins) {
  constexpr int kStarts = 15;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> pids;
  for (int i = 0; i < kStarts; ++i) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char c;
      [[maybe_unused]] ssize_t n = ::read(go[0], &c, 1);
      if (!LockSettingsFolder(dir.Path()))
        ::_exit(AskRunningCopyToShow(dir.Path(), "", true) ? 0 : 1);
      int fd = ListenForShowRequests(dir.Path());
      int starts = 0;
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (fd >= 0 && starts < kStarts - 1 && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0)
          AnswerShowRequest(
              fd, [] { return false; }, [&] { return ++starts > 0; });
      }
      StopShowRequests(fd);
      ::_exit(100 + starts);
    }
    pids.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // all at once
  int winners = 0, reached = 0;
  std::vector<int> codes;
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    codes.push_back(code);
    if (code >= 100) {
      ++winners;
      EXPECT_EQ(code - 100, kStarts - 1) << "the starts the winner was asked for";
    } else if (code == 0) {
      ++reached;
    }
  }
  EXPECT_EQ(winners, 1);
  EXPECT_EQ(reached, kStarts - 1) << ::testing::PrintToString(codes);
}

}  // namespace
