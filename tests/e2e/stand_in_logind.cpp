// A stand-in for logind on a private system bus: owns org.freedesktop.login1,
// answers Inhibit with the write end of a pipe and tells when the caller
// lets it go, and sends PrepareForSleep(true) at SIGUSR1 and (false) at SIGUSR2.
// Usage: stand_in_logind BUS_ADDRESS
// Prints, a line each: "ready", "taken WHAT WHO MODE", "released", "sleep", "resume".
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

// The types here must agree with the code below: four strings are unpacked in Call, the reply is
// one handle (h), and the signal carries one boolean. GDBus checks incoming calls against this
// description before Call sees them.
constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.login1.Manager'>"
    "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='h' direction='out'/></method>"
    "<signal name='PrepareForSleep'><arg type='b'/></signal>"
    "</interface></node>";

// Set once in main before the main loop runs; Prepare needs it to send the signal.
GDBusConnection* bus = nullptr;

void Say(const char* line) {
  std::printf("%s\n", line);
  // Output to a pipe is buffered in blocks, so without the flush a reader waiting for a line would
  // not get it in time.
  std::fflush(stdout);
}

// Watches the read end of one Inhibit pipe. Bytes from the caller are dropped and the watch goes
// on; read returns 0 once the last write end is closed, and that is the release.
gboolean Released(int fd, GIOCondition, gpointer) {
  char buffer[16];
  if (::read(fd, buffer, sizeof buffer) > 0) return G_SOURCE_CONTINUE;
  ::close(fd);
  Say("released");
  return G_SOURCE_REMOVE;
}

void Call(GDBusConnection*, const char*, const char*, const char*, const char* method,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "Inhibit") != 0) return;
  const char *what, *who, *why, *mode;
  // With &s the strings are borrowed from parameters and not freed here. They are used before the
  // invocation is answered, because answering gives the invocation away.
  g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
  int fds[2];
  if (::pipe(fds) != 0) {
    g_dbus_method_invocation_return_error(invocation, G_IO_ERROR, G_IO_ERROR_FAILED, "no pipe");
    return;
  }
  // The list takes over fds[1] without duplicating it, so this code must not close that descriptor
  // itself.
  GUnixFDList* list = g_unix_fd_list_new_from_array(&fds[1], 1);
  g_unix_fd_add(fds[0], static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), Released,
                nullptr);
  gchar* line = g_strdup_printf("taken %s %s %s", what, who, mode);
  Say(line);
  g_free(line);
  // The 0 is an index into the list, not a descriptor number.
  g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0),
                                                          list);
  // Our reference has to go, or the write end would stay open in this process and the caller's
  // release would never be seen.
  g_object_unref(list);
}

// The pointer carries only a flag, 1 for sleep and 0 for resume. Returning G_SOURCE_CONTINUE keeps
// the handler for the next signal.
gboolean Prepare(gpointer sleeping) {
  bool going = GPOINTER_TO_INT(sleeping) != 0;
  Say(going ? "sleep" : "resume");
  g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/login1",
                                "org.freedesktop.login1.Manager", "PrepareForSleep",
                                g_variant_new("(b)", going), nullptr);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  bus = g_dbus_connection_new_for_address_sync(
      argv[1],
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (!bus) return 1;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable = {Call, nullptr, nullptr, {}};
  // The object is registered before the name is requested, so whoever sees the name appear can
  // already call Inhibit.
  if (!g_dbus_connection_register_object(bus, "/org/freedesktop/login1", node->interfaces[0],
                                         &vtable, nullptr, nullptr, nullptr))
    return 1;
  GVariant* owned = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.login1", 4u), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  // Stays 0 when the call fails, so a failed request and a refused name end in the same check.
  guint32 reply = 0;
  if (owned) g_variant_get(owned, "(u)", &reply);
  // 1: the primary owner.
  if (reply != 1) return 1;
  // GLib runs these callbacks from the main loop and not inside the signal handler, so Prepare may
  // print and use the bus.
  g_unix_signal_add(SIGUSR1, Prepare, GINT_TO_POINTER(1));
  g_unix_signal_add(SIGUSR2, Prepare, GINT_TO_POINTER(0));
  // Said only after both handlers are in place: before that, SIGUSR1 or SIGUSR2 would by default
  // end the process.
  Say("ready");
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
