/*
 * Speaks the client side of D-Bus over a unix socket: it finds the socket, logs in, encodes calls
 * and decodes what comes back. BusConnect runs the outgoing half in order: socket address, text
 * handshake through BusSend and BusReadUntil, then BEGIN with the Hello call made by
 * BusMethodCall. Received bytes and descriptors go into a BusInbox, whose Next lets
 * ParseBusMessage find the first whole message and pairs it with the descriptors it claims. Waits
 * on a socket are bounded by the deadline passed down with the clock.
 */
#include "platform/os/bus_wire.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Unescapes a D-Bus address value (%xx); nothing for an escape that is not
// two hex digits, or a nul, which would cut a socket's path short.
std::optional<std::string> Unescape(std::string_view v) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\0') return std::nullopt;
    if (v[i] != '%') {
      out += v[i];
      continue;
    }
    // Both digits must be there: in "a%2" the escape starts at 1, and 1 + 2 reaches the size 3, so
    // it is refused.
    if (i + 2 >= v.size()) return std::nullopt;
    int h = hex(v[i + 1]), l = hex(v[i + 2]);
    if (h < 0 || l < 0 || (h == 0 && l == 0)) return std::nullopt;
    // "%2f" gives 2 * 16 + 15 = 47, a slash.
    out += static_cast<char>(h * 16 + l);
    i += 2;
  }
  return out;
}

// Alignment counts from the start of m, so m must begin where the message or the body begins.
void Pad(std::string& m, size_t to) {
  while (m.size() % to) m += '\0';
}

// Low byte first, to agree with the 'l' that BusMethodCall puts at the front.
void U32(std::string& m, uint32_t v) {
  for (int i = 0; i < 4; ++i) m += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A message's header is at most this long, and a body too, well above what logind sends.
constexpr uint32_t kMostPart = 1 << 20;

// Reads a message's fields in its byte order; every read fails past the end.
struct Reader {
  std::string_view b;
  bool little;
  size_t at = 0;
  // Once false it stays false, and failed reads give 0 or an empty string, so a caller may read
  // several values and check once.
  bool ok = true;
  // Rounds up: at 13 with to 8 becomes 20 / 8 * 8 = 16. The result may lie past the end, which the
  // next read then notices.
  void Align(size_t to) { at = (at + to - 1) / to * to; }
  uint32_t U32() {
    Align(4);
    if (at + 4 > b.size()) return ok = false, 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      auto byte = static_cast<uint32_t>(static_cast<unsigned char>(b[at + static_cast<size_t>(i)]));
      v |= little ? byte << (8 * i) : byte << (8 * (3 - i));
    }
    at += 4;
    return v;
  }
  uint8_t Byte() {
    if (at >= b.size()) return ok = false, 0;
    return static_cast<uint8_t>(b[at++]);
  }
  // A string (s, o) or, short, a signature (g), with its closing nul.
  std::string Text(bool shortLength) {
    // A signature's length is one unaligned byte, a string's is four aligned ones.
    size_t n = shortLength ? Byte() : U32();
    // The length is held against the whole buffer first, so the sum after it stays small.
    if (!ok || n > b.size() || at + n + 1 > b.size()) return ok = false, std::string();
    std::string s(b.substr(at, n));
    at += n + 1;
    return s;
  }
};

}  // namespace

bool BusSocketAddress(const std::string& address, sockaddr_un* a, socklen_t* size) {
  std::string_view first = std::string_view(address).substr(0, address.find(';'));
  if (first.substr(0, 5) != "unix:") return false;
  std::string_view rest = first.substr(5);
  while (!rest.empty()) {
    std::string_view pair = rest.substr(0, rest.find(','));
    // The last pair has no comma behind it, and remove_prefix must not go past the end, hence the
    // min.
    rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    bool abstract = pair.substr(0, 9) == "abstract=";
    if (pair.substr(0, 5) != "path=" && !abstract) continue;
    std::optional<std::string> unescaped = Unescape(pair.substr(abstract ? 9 : 5));
    if (!unescaped) return false;
    const std::string& path = *unescaped;
    // One byte is kept for a nul, in front of an abstract name or behind a path. With Linux's
    // 108-byte sun_path, 106 bytes pass and 107 do not.
    if (path.empty() || path.size() + 1 >= sizeof a->sun_path) return false;
    std::memset(a, 0, sizeof *a);
    a->sun_family = AF_UNIX;
    // An abstract name follows a leading nul and its length is counted exactly, since a trailing
    // nul would become part of the name. A path is counted with its closing nul instead.
    std::memcpy(a->sun_path + (abstract ? 1 : 0), path.data(), path.size());
    *size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) +
                                   path.size() + (abstract ? 0 : 1));
    return true;
  }
  return false;
}

std::string BusStrings(const std::vector<std::string_view>& strings) {
  std::string b;
  for (std::string_view s : strings) {
    // Each length starts on a multiple of 4: "a" takes 4 + 1 + 1 = 6 bytes, is padded to 8, and
    // "bc" then ends at 15.
    Pad(b, 4);
    U32(b, static_cast<uint32_t>(s.size()));
    b.append(s);
    b += '\0';
  }
  return b;
}

std::string BusMethodCall(uint32_t serial, std::string_view destination, std::string_view path,
                          std::string_view interface, std::string_view member,
                          std::string_view signature, std::string_view body) {
  // Byte order, message type, no flags, protocol version 1.
  std::string m = {'l', BusMessage::Call, 0, 1};
  U32(m, static_cast<uint32_t>(body.size()));
  U32(m, serial);
  size_t arrayLength = m.size();
  U32(m, 0);  // the header fields' length, filled in below
  // Appends one header field: its code, then a variant made of a one-letter signature and the
  // value. The four bytes after the padding leave a string's length already aligned to 4.
  auto field = [&](char code, char type, std::string_view value) {
    Pad(m, 8);
    m += code;
    m += '\1';
    m += type;
    m += '\0';
    if (type == 'g')
      m += static_cast<char>(value.size());
    else
      U32(m, static_cast<uint32_t>(value.size()));
    m.append(value);
    m += '\0';
  };
  field(1, 'o', path);
  field(6, 's', destination);
  field(2, 's', interface);
  field(3, 's', member);
  if (!signature.empty()) field(8, 'g', signature);
  // Counts up to the last field's end, without the length's own four bytes and without the padding
  // added next.
  auto fields = static_cast<uint32_t>(m.size() - arrayLength - 4);
  for (size_t i = 0; i < 4; ++i) m[arrayLength + i] = static_cast<char>((fields >> (8 * i)) & 0xff);
  // The body starts on a multiple of 8, so the alignment BusStrings counted from its own start
  // still holds. The padding is due even with no body.
  Pad(m, 8);
  return m.append(body);
}

bool BusMessage::FirstU32(uint32_t* value) const {
  // Only these types put a four-byte value at offset 0, where the reader starts.
  if (signature.empty() || std::string_view("buh").find(signature[0]) == std::string_view::npos)
    return false;
  Reader r{body, little};
  *value = r.U32();
  return r.ok;
}

long ParseBusMessage(std::string_view bytes, BusMessage* m) {
  // The fixed part is 16 bytes: four single bytes and three 32-bit numbers. Fewer means wait for
  // more, not an error.
  if (bytes.size() < 16) return 0;
  if (bytes[0] != 'l' && bytes[0] != 'B') return -1;
  Reader r{bytes, bytes[0] == 'l'};
  r.at = 1;
  *m = BusMessage{};
  m->little = r.little;
  m->type = r.Byte();
  r.Byte();  // flags
  if (r.Byte() != 1) return -1;
  uint32_t bodyLength = r.U32();
  m->serial = r.U32();
  uint32_t fieldsLength = r.U32();
  // Checked before waiting for the rest, so a huge claimed length is refused at once instead of
  // letting the inbox grow towards it.
  if (bodyLength > kMostPart || fieldsLength > kMostPart) return -1;
  size_t fieldsEnd = 16 + fieldsLength;
  // The body begins at the next multiple of 8: 110 bytes of fields end at 126, the body starts at
  // 128, and with 5 bytes of body the message is 133 long.
  size_t whole = (fieldsEnd + 7) / 8 * 8 + bodyLength;
  if (bytes.size() < whole) return 0;
  // From here the reader ends with the fields, so a wrong length inside one cannot reach into the
  // body.
  r.b = bytes.substr(0, fieldsEnd);
  while (r.ok && r.at < fieldsEnd) {
    r.Align(8);
    if (r.at >= fieldsEnd) break;
    uint8_t code = r.Byte();
    std::string type = r.Text(true);
    if (!r.ok || type.size() != 1) return -1;
    // A field with an unknown code is still read by its type, because that is the only way to find
    // where the next one starts.
    switch (type[0]) {
      case 's':
      case 'o': {
        std::string v = r.Text(false);
        if (code == 1) m->path = v;
        if (code == 2) m->interface = v;
        if (code == 3) m->member = v;
        if (code == 6) m->destination = v;
        if (code == 7) m->sender = v;
        break;
      }
      case 'g': {
        std::string v = r.Text(true);
        if (code == 8) m->signature = v;
        break;
      }
      case 'u': {
        uint32_t v = r.U32();
        if (code == 5) m->replySerial = v;
        if (code == 9) m->unixFds = v;
        break;
      }
      default:
        return -1;  // no header field has another type
    }
  }
  if (!r.ok) return -1;
  // Counted back from the end, which skips the padding between fields and body.
  m->body.assign(bytes.substr(whole - bodyLength, bodyLength));
  return static_cast<long>(whole);
}

// Descriptors held for messages not yet whole; logind's messages carry one.
constexpr size_t kMostWaitingFds = 64;

BusInbox::~BusInbox() {
  CloseAll();
}

void BusInbox::CloseAll() {
  for (int fd : passed_) ::close(fd);
  passed_.clear();
}

// Descriptors queue in order of arrival, and Next hands them out from the front in that same
// order.
void BusInbox::Add(std::string_view bytes, const std::vector<int>& fds) {
  in_.append(bytes);
  passed_.insert(passed_.end(), fds.begin(), fds.end());
}

int BusInbox::Next(BusMessage* m, std::vector<int>* fds) {
  fds->clear();
  long length = ParseBusMessage(in_, m);
  // A peer that sends descriptors with no end of a message would have us run out of them.
  if (length < 0 || passed_.size() > kMostWaitingFds) {
    CloseAll();
    return -1;
  }
  if (length == 0) {
    if (in_.empty()) CloseAll();  // sent with no message at all
    return 0;
  }
  in_.erase(0, static_cast<size_t>(length));
  // A message that claims more descriptors than have come gets only those waiting: claiming 2 with
  // 1 queued yields 1, so the caller must look at the size of fds.
  for (uint32_t i = 0; i < m->unixFds && !passed_.empty(); ++i) {
    fds->push_back(passed_.front());
    passed_.pop_front();
  }
  if (in_.empty()) CloseAll();  // more than the message claimed
  return 1;
}

// Waits for room before each send and goes on after a short one. On false, part of bytes may
// already be sent. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
bool BusSend(int fd, std::string_view bytes, WaitClock::TimePoint until, WaitClock& clock) {
  while (!bytes.empty()) {
    pollfd p{fd, POLLOUT, 0};
    if (clock.Poll(&p, 1, clock.MillisLeft(until)) != 1) return false;
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool BusReadUntil(int fd, std::string_view end, std::string* text, WaitClock::TimePoint until,
                  WaitClock& clock) {
  // Ends the reading when a peer never sends the end mark. The size is tested before a read of up
  // to 256 bytes, so text can reach 4351.
  while (text->size() < 4096) {
    pollfd p{fd, POLLIN, 0};
    if (clock.Poll(&p, 1, clock.MillisLeft(until)) != 1) return false;
    char buffer[256];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    text->append(buffer, static_cast<size_t>(n));
    if (end.empty() || text->find(end) != std::string::npos) return true;
  }
  return false;
}

int BusConnect(const std::string& address, bool unixFds, WaitClock::TimePoint until,
               WaitClock& clock) {
  sockaddr_un a;
  socklen_t size = 0;
  if (!BusSocketAddress(address, &a, &size)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), size) == 0;
  // The socket does not block, so connecting may still be under way. Being writable only says it
  // finished; SO_ERROR says whether it worked.
  if (!connected && (errno == EINPROGRESS || errno == EAGAIN)) {
    pollfd p{fd, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof err;
    connected = clock.Poll(&p, 1, clock.MillisLeft(until)) == 1 &&
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
  }
  char uid[32];
  std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(::geteuid()));
  std::string hex;
  // EXTERNAL takes the user id as decimal text in hex: 1000 is sent as "31303030".
  for (const char* c = uid; *c; ++c) {
    char h[3];
    std::snprintf(h, sizeof h, "%02x", static_cast<unsigned char>(*c));
    hex += h;
  }
  std::string reply;
  // The protocol wants a single nul byte before the first command. Each step runs only if the one
  // before it succeeded.
  bool ok = connected &&
            BusSend(fd, std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n", until, clock) &&
            BusReadUntil(fd, "\r\n", &reply, until, clock) && reply.rfind("OK ", 0) == 0;
  // Descriptor passing can only be agreed between OK and BEGIN. The old reply is cleared because
  // its line end would satisfy the next read at once.
  if (ok && unixFds) {
    reply.clear();
    ok = BusSend(fd, "NEGOTIATE_UNIX_FD\r\n", until, clock) &&
         BusReadUntil(fd, "\r\n", &reply, until, clock) && reply.rfind("AGREE_UNIX_FD", 0) == 0;
  }
  // BEGIN gets no answer, so Hello can follow in the same send.
  ok = ok && BusSend(fd,
                     "BEGIN\r\n" + BusMethodCall(1, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "Hello"),
                     until, clock);
  if (!ok) {
    ::close(fd);
    return -1;
  }
  return fd;
}
