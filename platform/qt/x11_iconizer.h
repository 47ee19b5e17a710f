// X11Iconizer: the windows of a program started minimized open minimized, on X11.
//
// A started program runs in a session of its own, so every process it starts
// has its pid as session id. For a while after the start (30 s, and on until
// the program's first window has come while it still runs) new top-level
// windows are watched on a connection of our own: a window whose _NET_WM_PID
// names a process of that session is asked to start iconic (WM_HINTS, read by
// the window manager when the window maps, so nothing flashes where it is read
// in time) and, once mapped, to iconify (the ICCCM WM_CHANGE_STATE request).
// Without a window manager such a window is unmapped again: nobody else would.
// Windows without _NET_WM_PID (a few old X toolkit programs) are passed over.
// The top-level windows already there when a watch begins are looked at once,
// for those the program made before we listened.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;
struct xcb_connection_t;

class X11Iconizer : public QObject {
 public:
  // Null where no X display opens.
  static std::unique_ptr<X11Iconizer> Open();
  ~X11Iconizer() override;

  // The windows of session (a started program's pid) open minimized from now on.
  void Watch(pid_t session);
  // Sessions still watched.
  size_t Watched() const { return watches_.size(); }

  using Clock = std::chrono::steady_clock;
  // How long a session is watched at least, and at most while no window of it came.
  static constexpr std::chrono::seconds kWatch{30}, kLongest{600};

 private:
  explicit X11Iconizer(xcb_connection_t* c);
  struct Session {
    pid_t id;
    Clock::time_point since;
    bool windowCame = false;
  };
  struct Tracked {
    Session* session = nullptr;  // null until its _NET_WM_PID names a watched session
    bool mapped = false;
    bool asked = false;  // WM_CHANGE_STATE sent
  };
  void Read();
  void Expire();
  void Track(uint32_t window);
  void Check(uint32_t window, Tracked& t);
  void KeepIconicHint(uint32_t window);
  void Iconify(uint32_t window, Tracked& t);
  Session* SessionOf(uint32_t window);
  bool WindowManagerRuns();
  void Listen(bool on);

  xcb_connection_t* c_;
  uint32_t root_ = 0;
  uint32_t wmPid_ = 0, wmState_ = 0, wmHints_ = 0, wmChangeState_ = 0, wmS0_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> timer_;
  std::vector<std::unique_ptr<Session>> watches_;
  std::map<uint32_t, Tracked> windows_;
};
