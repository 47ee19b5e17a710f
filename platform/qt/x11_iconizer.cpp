/*
 * Turns X events about top-level windows into requests that they open iconic. Watch() records a
 * session and scans the windows already present, Read() handles what the server reports later, and
 * both pass windows to Track(). From there Check() matches a window's pid to a session, then sets
 * a hint before mapping or calls Iconify() after it. Expire() runs on a one-second timer and, when
 * the last session goes, stops listening and forgets the windows. Entries in windows_ point into
 * sessions owned by watches_, so they must be unlinked before a session is freed.
 */
#include "platform/qt/x11_iconizer.h"

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kIconicState = 3;
constexpr uint32_t kStateHint = 1u << 1;  // WM_HINTS flags: initial_state is set

uint32_t Atom(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  uint32_t atom = r ? r->atom : 0;
  std::free(r);
  return atom;
}

// The 32-bit values of a property, or none.
std::vector<uint32_t> Property(xcb_connection_t* c, uint32_t window, uint32_t atom,
                               uint32_t words) {
  std::vector<uint32_t> values;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr);
  if (r && r->format == 32) {
    auto* v = static_cast<uint32_t*>(xcb_get_property_value(r));
    // The length comes in bytes, so 36 bytes of WM_HINTS give 9 values.
    values.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return values;
}

// Whether a process of session sid still runs: it leads its own process
// group, which the programs it starts stay in unless they leave it.
bool SessionRuns(pid_t sid) {
  // Signal 0 delivers nothing and only tests that the group exists; EPERM means it does, but may
  // not be signalled.
  return ::kill(-sid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::unique_ptr<X11Iconizer> X11Iconizer::Open() {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return nullptr;
  }
  std::unique_ptr<X11Iconizer> me(new X11Iconizer(c));
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  // The display name picks the screen: ":0.1" gives 1, so the iterator steps once.
  for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  // Dropping me here also closes the connection, through its destructor.
  if (!it.rem) return nullptr;
  me->root_ = it.data->root;
  me->wmPid_ = Atom(c, "_NET_WM_PID");
  me->wmState_ = Atom(c, "WM_STATE");
  me->wmHints_ = XCB_ATOM_WM_HINTS;
  me->wmChangeState_ = Atom(c, "WM_CHANGE_STATE");
  me->wmS0_ = Atom(c, "WM_S" + std::to_string(screen));
  return me;
}

X11Iconizer::X11Iconizer(xcb_connection_t* c)
    : c_(c),
      notifier_(
          std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read)),
      timer_(std::make_unique<QTimer>()) {
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Read(); });
  timer_->setInterval(1000);
  QObject::connect(timer_.get(), &QTimer::timeout, this, [this] { Expire(); });
}

X11Iconizer::~X11Iconizer() {
  // The notifier goes first, because disconnecting closes the descriptor it watches.
  notifier_.reset();
  xcb_disconnect(c_);
}

void X11Iconizer::Listen(bool on) {
  uint32_t mask = on ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : 0;
  xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c_);
}

void X11Iconizer::Watch(pid_t session) {
  // SessionOf() compares ids with getsid(), which returns -1 on failure, so an id of -1 would
  // match windows whose process is gone.
  if (session <= 0) return;
  if (watches_.empty()) {
    // Listening starts before the tree is read, so a window created in between shows up in one or
    // the other.
    Listen(true);
    timer_->start();
  }
  // The session must be in the list before the scan below, since Track() leads to SessionOf(),
  // which searches it. Each is allocated on its own so that Tracked::session stays valid when the
  // vector moves its elements.
  watches_.push_back(std::make_unique<Session>(Session{session, Clock::now()}));
  // A window the program made before we listened told us nothing: looked for once.
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
  if (!tree) return;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  // The ids are copied out because children points into the reply, which is freed before Track()
  // makes its own round trips.
  std::vector<uint32_t> unknown;
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
    if (!windows_.contains(children[i])) unknown.push_back(children[i]);
  std::free(tree);
  for (uint32_t w : unknown) Track(w);
}

void X11Iconizer::Expire() {
  auto now = Clock::now();
  std::erase_if(watches_, [&](const std::unique_ptr<Session>& s) {
    if (now - s->since < kWatch) return false;
    // With a window at 5 s the session ends on the first tick from 30 s on; with none, it lasts
    // until the process group is gone or 600 s have passed.
    bool done = s->windowCame || !SessionRuns(s->id) || now - s->since >= kLongest;
    // The session is freed when this returns true, so no window may keep pointing at it.
    if (done)
      for (auto& [w, t] : windows_)
        if (t.session == s.get()) t.session = nullptr;
    return done;
  });
  if (!watches_.empty()) return;
  timer_->stop();
  Listen(false);
  // Nothing more is asked of the windows seen: they no longer tell us of themselves.
  for (const auto& [w, t] : windows_) {
    uint32_t none = 0;
    xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &none);
  }
  // With the map empty, the next Watch() takes the windows still open as unknown and selects their
  // events again.
  windows_.clear();
  xcb_flush(c_);
}

X11Iconizer::Session* X11Iconizer::SessionOf(uint32_t window) {
  std::vector<uint32_t> pid = Property(c_, window, wmPid_, 1);
  if (pid.empty() || pid[0] == 0) return nullptr;
  // A failed getsid() gives -1, which equals no watched id, so the window stays without a session.
  pid_t sid = ::getsid(static_cast<pid_t>(pid[0]));
  for (auto& s : watches_)
    if (s->id == sid) return s.get();
  return nullptr;
}

bool X11Iconizer::WindowManagerRuns() {
  xcb_get_selection_owner_reply_t* r =
      xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, wmS0_), nullptr);
  bool owned = r && r->owner != XCB_NONE;
  std::free(r);
  return owned;
}

void X11Iconizer::Track(uint32_t window) {
  // Told of its properties and its mapping from now on; read after, so nothing set between is lost.
  uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
  // A window already tracked keeps its record, so asked survives a second call and no request is
  // repeated.
  Tracked& t = windows_[window];
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
  if (!a) {  // gone already
    windows_.erase(window);
    return;
  }
  // Windows that only stand for a moment (menus, tooltips) are no program's window.
  bool passing = a->override_redirect;
  t.mapped = a->map_state != XCB_MAP_STATE_UNMAPPED;
  std::free(a);
  if (passing) {
    windows_.erase(window);
    return;
  }
  Check(window, t);
}

void X11Iconizer::Check(uint32_t window, Tracked& t) {
  // A match is kept once found; until then, a later change of _NET_WM_PID brings the window back
  // here from Read().
  if (!t.session) t.session = SessionOf(window);
  if (!t.session) return;
  if (t.mapped)
    Iconify(window, t);
  else
    KeepIconicHint(window);
}

void X11Iconizer::KeepIconicHint(uint32_t window) {
  std::vector<uint32_t> hints = Property(c_, window, wmHints_, 9);
  // Our own write raises a property event that leads back here; without this return the two would
  // chase each other endlessly.
  if (hints.size() >= 3 && (hints[0] & kStateHint) && hints[2] == kIconicState) return;
  // Missing fields become zero: with no property at all, the result is nine values with flags 2
  // and initial_state 3.
  hints.resize(std::max<size_t>(hints.size(), 9), 0);
  hints[0] |= kStateHint;
  hints[2] = kIconicState;
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, wmHints_, wmHints_, 32,
                      static_cast<uint32_t>(hints.size()), hints.data());
  xcb_flush(c_);
}

void X11Iconizer::Iconify(uint32_t window, Tracked& t) {
  // Set ahead of the asked test, so Expire() learns of the window however often it maps.
  t.session->windowCame = true;
  if (t.asked) return;
  // Stays set for as long as the window is tracked, so a window the user restores is not iconified
  // again.
  t.asked = true;
  if (!WindowManagerRuns()) {
    // Nobody would honour a request: the window is unmapped, and marked as a
    // window manager would mark it, so a later one can show it as an icon.
    xcb_unmap_window(c_, window);
    uint32_t state[2] = {kIconicState, XCB_NONE};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, wmState_, wmState_, 32, 2, state);
    xcb_flush(c_);
    return;
  }
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = window;
  e.type = wmChangeState_;
  e.data.data32[0] = kIconicState;
  // ICCCM wants this message sent to the root with both masks, which is how it reaches the window
  // manager.
  xcb_send_event(c_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(c_);
}

void X11Iconizer::Read() {
  while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
    // The top bit marks events sent by another client; masking it handles them like the server's
    // own.
    switch (e->response_type & 0x7f) {
      case XCB_CREATE_NOTIFY: {
        auto* n = reinterpret_cast<xcb_create_notify_event_t*>(e);
        if (n->parent == root_ && !n->override_redirect) Track(n->window);
        break;
      }
      case XCB_PROPERTY_NOTIFY: {
        auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
        auto it = windows_.find(n->window);
        if (it == windows_.end()) break;
        Tracked& t = it->second;
        if (n->atom == wmPid_) {
          Check(n->window, t);
        } else if (t.session && n->atom == wmHints_ && !t.mapped) {
          KeepIconicHint(n->window);  // the program set its own hints after ours
        } else if (t.session && n->atom == wmState_) {
          // The window manager took it on: iconic, as asked, or normal, to be iconified.
          std::vector<uint32_t> state = Property(c_, n->window, wmState_, 2);
          // A window the user opens again later is left alone.
          if (!state.empty() && state[0] == kIconicState) t.session->windowCame = t.asked = true;
        }
        break;
      }
      case XCB_MAP_NOTIFY: {
        auto* n = reinterpret_cast<xcb_map_notify_event_t*>(e);
        auto it = windows_.find(n->window);
        if (it == windows_.end()) break;
        // The same mapping can be reported through the root and through the window; asked makes
        // the second report harmless.
        it->second.mapped = true;
        if (it->second.session) Iconify(n->window, it->second);
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        auto* n = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
        auto it = windows_.find(n->window);
        // An unmap is reported to the root as well; just the copy addressed to the window itself
        // counts.
        if (it != windows_.end() && n->event == n->window) it->second.mapped = false;
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        auto* n = reinterpret_cast<xcb_destroy_notify_event_t*>(e);
        windows_.erase(n->window);
        break;
      }
      default:
        break;
    }
    std::free(e);
  }
  // A broken connection's descriptor can stay readable, which would wake the notifier over and
  // over.
  if (xcb_connection_has_error(c_)) notifier_->setEnabled(false);
}
