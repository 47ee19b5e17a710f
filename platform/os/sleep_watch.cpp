#include "platform/os/sleep_watch.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/os/session_bus.h"
#include "platform/os/shutdown_signals.h"

namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
// A bus that does not answer in this time is taken as none.
constexpr int kBusDeadlineMs = 2000;

std::mutex changesLock;
std::vector<SleepChange> changes;

void Post(SleepChange change) {
  {
    std::lock_guard<std::mutex> hold(changesLock);
    changes.push_back(change);
  }
  WakeMainLoop();
}

// The watch that holds an inhibitor, for ReadyForSleep from the main loop.
std::mutex runningLock;
SleepWatch::Thread* running = nullptr;

}  // namespace

struct SleepWatch::Thread {
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  GDBusConnection* bus = nullptr;
  unsigned subscription = 0;
  // The inhibitor's descriptor, -1 while none is held.
  int inhibitor = -1;
  // The deadline that lets the inhibitor go if the main loop is slow.
  GSource* deadline = nullptr;
  std::thread worker;

  Thread() : worker([this] { Run(); }) {}
  ~Thread() {
    g_main_context_invoke(
        context,
        [](gpointer self) -> gboolean {
          g_main_loop_quit(static_cast<Thread*>(self)->loop);
          return G_SOURCE_REMOVE;
        },
        this);
    worker.join();
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }

  void Run() {
    g_main_context_push_thread_default(context);
    if (Connect()) {
      {
        std::lock_guard<std::mutex> hold(runningLock);
        running = this;
      }
      g_main_loop_run(loop);
      std::lock_guard<std::mutex> hold(runningLock);
      running = nullptr;
    }
    Release();
    if (bus) {
      if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    // Sources still queued for this context go with it.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
  }

  bool Connect() {
    const char* env = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::string address = env && *env ? env : "unix:path=/var/run/dbus/system_bus_socket";
    // Asked with a deadline first: a bus that never answers would hold the thread's end.
    if (!SessionBusAnswers(address, kBusDeadlineMs)) return false;
    bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!bus) return false;
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    subscription = g_dbus_connection_signal_subscribe(
        bus, kLogin, kManager, "PrepareForSleep", kLoginPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*,
           GVariant* parameters, gpointer self) {
          if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
          gboolean sleeping = FALSE;
          g_variant_get(parameters, "(b)", &sleeping);
          static_cast<Thread*>(self)->PrepareForSleep(sleeping);
        },
        this, nullptr);
    // No logind, or one that refuses us: nothing to watch.
    return Inhibit();
  }

  bool Inhibit() {
    if (inhibitor >= 0) return true;
    GUnixFDList* fds = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, kLogin, kLoginPath, kManager, "Inhibit",
        g_variant_new("(ssss)", "sleep", "Tolvarek", "Writes the armed event before sleep",
                      "delay"),
        G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusDeadlineMs, nullptr, &fds,
        nullptr, nullptr);
    if (reply) {
      int index = -1;
      g_variant_get(reply, "(h)", &index);
      if (fds && index >= 0 && index < g_unix_fd_list_get_length(fds))
        inhibitor = g_unix_fd_list_get(fds, index, nullptr);
      g_variant_unref(reply);
    }
    if (fds) g_object_unref(fds);
    return inhibitor >= 0;
  }

  void Release() {
    if (deadline) {
      g_source_destroy(deadline);
      g_source_unref(deadline);
      deadline = nullptr;
    }
    if (inhibitor >= 0) ::close(inhibitor);
    inhibitor = -1;
  }

  void PrepareForSleep(bool sleeping) {
    if (!sleeping) {
      Release();
      Inhibit();
      Post(SleepChange::Resumed);
      return;
    }
    // The main loop may be busy: the machine sleeps after a moment all the same.
    if (inhibitor >= 0 && !deadline) {
      deadline = g_timeout_source_new(kMostSleepDelayMs);
      g_source_set_callback(
          deadline,
          [](gpointer self) -> gboolean {
            static_cast<Thread*>(self)->Release();
            return G_SOURCE_REMOVE;
          },
          this, nullptr);
      g_source_attach(deadline, context);
    }
    Post(SleepChange::Sleeping);
  }
};

SleepWatch::SleepWatch() : thread_(std::make_unique<Thread>()) {}

SleepWatch::~SleepWatch() = default;

std::vector<SleepChange> TakeSleepChanges() {
  std::lock_guard<std::mutex> hold(changesLock);
  std::vector<SleepChange> taken;
  taken.swap(changes);
  return taken;
}

void ReadyForSleep() {
  std::lock_guard<std::mutex> hold(runningLock);
  if (!running) return;
  // On the watch's thread, which alone touches the inhibitor.
  g_main_context_invoke(
      running->context,
      [](gpointer self) -> gboolean {
        static_cast<SleepWatch::Thread*>(self)->Release();
        return G_SOURCE_REMOVE;
      },
      running);
}
