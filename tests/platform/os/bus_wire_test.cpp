/*
 * Checks the D-Bus wire code at three levels: single messages, bus addresses, and the inbox that
 * joins bytes with the descriptors passed beside them. ParseBusMessage gives a message's length, 0
 * while more bytes are needed and -1 for bytes that can never be a message; BusInbox::Next answers
 * 1, 0 or -1 in the same sense. The inbox owns a descriptor from Add until Next hands it out, and
 * closes it if no message claims it. The inbox tests use real pipes, so that ownership shows in
 * which descriptors are still open.
 */
#include "platform/os/bus_wire.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

TEST(BusWire, CallReadsBackWithItsFieldsAndBody) {
  std::string body = BusStrings({"sleep", "Tolvarek"});
  std::string call = BusMethodCall(7, "org.freedesktop.login1", "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", "Inhibit", "ss", body);
  // The header is padded to a multiple of 8 before the body, so only the body decides the
  // remainder: here 25 bytes, which leaves 1.
  ASSERT_EQ(call.size() % 8, body.size() % 8);
  BusMessage m;
  ASSERT_EQ(ParseBusMessage(call, &m), static_cast<long>(call.size()));
  EXPECT_EQ(m.type, BusMessage::Call);
  EXPECT_EQ(m.serial, 7u);
  EXPECT_EQ(m.path, "/org/freedesktop/login1");
  EXPECT_EQ(m.interface, "org.freedesktop.login1.Manager");
  EXPECT_EQ(m.member, "Inhibit");
  EXPECT_EQ(m.signature, "ss");
  EXPECT_EQ(m.body, body);
  // The first string's length, then its bytes and nul; the second aligned to 4.
  EXPECT_EQ(body, std::string("\5\0\0\0sleep\0\0\0\x08\0\0\0Tolvarek\0", 25));
  // A whole message followed by the start of the next: only the first is taken.
  EXPECT_EQ(ParseBusMessage(call + call.substr(0, 20), &m), static_cast<long>(call.size()));
}

// A signal as a big-endian bus sends it: PrepareForSleep(true) from :1.5,
// and a method return with a reply serial and one descriptor.
TEST(BusWire, ReadsEitherByteOrder) {
  std::string fields;
  // Appends one header field: its code, a one-letter signature, then the value. Fields start on
  // 8-byte boundaries, and as the array begins at offset 16 its own size is enough to align by.
  auto field = [&fields](char code, char type, const std::string& v) {
    while (fields.size() % 8) fields += '\0';
    fields += code;
    fields += '\1';
    fields += type;
    fields += '\0';
    // A signature's length is a single byte; strings and object paths have a 4-byte length,
    // written here with the high byte first.
    if (type == 'g') {
      fields += static_cast<char>(v.size());
    } else {
      uint32_t n = static_cast<uint32_t>(v.size());
      fields += std::string{0, 0, 0, static_cast<char>(n)};
    }
    fields += v;
    fields += '\0';
  };
  field(1, 'o', "/org/freedesktop/login1");
  field(2, 's', "org.freedesktop.login1.Manager");
  field(3, 's', "PrepareForSleep");
  field(7, 's', ":1.5");
  field(8, 'g', "b");
  // The fixed 16 bytes: byte order, type 4 for a signal, flags, version, body length 4, serial 9
  // and the size of the fields. That size is 119 here, so one byte holds it. It leaves out the
  // padding that follows, which takes the header from 135 to 136 bytes.
  std::string m = {'B', 4, 0, 1, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0, static_cast<char>(fields.size())};
  m += fields;
  while (m.size() % 8) m += '\0';
  // A boolean travels as a 32-bit number, which is why FirstU32 can read it.
  m += std::string{0, 0, 0, 1};
  BusMessage got;
  ASSERT_EQ(ParseBusMessage(m, &got), static_cast<long>(m.size()));
  EXPECT_FALSE(got.little);
  EXPECT_EQ(got.type, BusMessage::Signal);
  EXPECT_EQ(got.serial, 9u);
  EXPECT_EQ(got.member, "PrepareForSleep");
  EXPECT_EQ(got.sender, ":1.5");
  uint32_t value = 0;
  ASSERT_TRUE(got.FirstU32(&value));
  EXPECT_EQ(value, 1u);

  // Fields 5 (reply serial), 9 (descriptor count) and 8 (signature) take 8 + 8 + 7 = 23 bytes; one
  // byte of padding brings the header to 40.
  std::string reply = {'l', 2, 1, 1, 4, 0, 0,   0, 3, 0, 0, 0, 23, 0, 0,   0, 5, 1,   'u', 0,
                       7,   0, 0, 0, 9, 1, 'u', 0, 1, 0, 0, 0, 8,  1, 'g', 0, 1, 'h', 0,   0};
  reply.resize(40, '\0');
  // The body of type 'h' holds an index into the passed descriptors, not a descriptor number.
  reply += std::string{2, 0, 0, 0};
  ASSERT_EQ(ParseBusMessage(reply, &got), static_cast<long>(reply.size()));
  EXPECT_EQ(got.type, BusMessage::Return);
  EXPECT_EQ(got.replySerial, 7u);
  EXPECT_EQ(got.unixFds, 1u);
  ASSERT_TRUE(got.FirstU32(&value));
  EXPECT_EQ(value, 2u);
}

TEST(BusWire, TellsPartFromNoMessage) {
  std::string call = BusMethodCall(2, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "Hello");
  BusMessage m;
  // The fixed part of a header is 16 bytes, so the cuts fall before it, one byte short of it,
  // right after it, and one byte short of the whole message.
  for (size_t cut : {size_t{0}, size_t{15}, size_t{16}, call.size() - 1})
    EXPECT_EQ(ParseBusMessage(call.substr(0, cut), &m), 0) << cut;
  struct Bad {
    size_t at;
    char byte;
  };
  // Another byte order's mark, another protocol version, a header field of no type.
  for (Bad b : {Bad{0, 'x'}, Bad{3, 2}, Bad{18, 'v'}}) {
    std::string broken = call;
    broken[b.at] = b.byte;
    EXPECT_EQ(ParseBusMessage(broken, &m), -1) << b.at;
  }
  // A length past any message logind sends is refused before it is waited for.
  std::string huge = call;
  // Byte 7 is the high byte of the little-endian body length, so the claim becomes 0x40000000
  // bytes, or 1 GiB. An answer of 0 would leave the reader waiting for them.
  huge[7] = 0x40;
  EXPECT_EQ(ParseBusMessage(huge, &m), -1);
  // No parse into m has succeeded, so there is no value to read and the null pointer must not be
  // written through.
  EXPECT_FALSE(m.FirstU32(nullptr));
}

TEST(BusWire, SocketAddressOfTheFirstUnixEntry) {
  sockaddr_un a;
  socklen_t size = 0;
  // The path ends at the comma, %20 becomes a space, and the entry after the semicolon is not
  // used.
  ASSERT_TRUE(BusSocketAddress("unix:path=/run/a%20b,guid=1;unix:path=/other", &a, &size));
  EXPECT_STREQ(a.sun_path, "/run/a b");
  ASSERT_TRUE(BusSocketAddress("unix:abstract=bus", &a, &size));
  EXPECT_EQ(a.sun_path[0], '\0');
  // An abstract name follows a leading nul and has no terminator of its own, so it is compared by
  // length.
  EXPECT_EQ(std::string(a.sun_path + 1, 3), "bus");
  EXPECT_FALSE(BusSocketAddress("tcp:host=localhost,port=1", &a, &size));
  EXPECT_FALSE(BusSocketAddress("unix:path=" + std::string(200, 'x'), &a, &size));
  ASSERT_TRUE(BusSocketAddress("unix:path=/run/%41%2f", &a, &size));
  EXPECT_STREQ(a.sun_path, "/run/A/");
  // An escape that is none, or a nul that would cut the path short: no address.
  for (const std::string& bad :
       {std::string("unix:path=/run/a%00b"), std::string("unix:path=/run/a\0b", 18),
        std::string("unix:path=/run/%zz"), std::string("unix:path=/run/%4"),
        std::string("unix:path=/run/%"), std::string("unix:abstract=%0")})
    EXPECT_FALSE(BusSocketAddress(bad, &a, &size)) << bad;
}

// A method return to serial 7 that claims fds descriptors and carries the index 0.
std::string ReturnWithFds(char fds) {
  // The same layout as the reply above, with the descriptor count at byte 28; with its 4-byte body
  // the message is 44 bytes long.
  std::string m = {'l', 2, 1, 1, 4, 0, 0,   0, 3,   0, 0, 0, 23, 0, 0,   0, 5, 1,   'u', 0,
                   7,   0, 0, 0, 9, 1, 'u', 0, fds, 0, 0, 0, 8,  1, 'g', 0, 1, 'h', 0,   0};
  m.resize(40, '\0');
  return m + std::string(4, '\0');
}

bool Open(int fd) {
  // Only EBADF means closed. The number could be given out again by a later open, so the tests
  // open nothing between a close and this check.
  return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Descriptors to pass: the read ends of pipes, their write ends closed.
std::vector<int> Pipes(size_t n) {
  std::vector<int> fds;
  for (size_t i = 0; i < n; ++i) {
    int p[2];
    // A failure gives a shorter list, so callers must check the size before they index it.
    if (::pipe2(p, O_CLOEXEC) != 0) break;
    ::close(p[1]);
    fds.push_back(p[0]);
  }
  return fds;
}

TEST(BusInbox, AMessageReadInPiecesGetsTheDescriptorsThatCameWithItsFirstByte) {
  std::string reply = ReturnWithFds(1);
  std::string call = BusMethodCall(2, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "Hello");
  std::string bytes = reply + call;
  std::vector<int> fd = Pipes(1);
  ASSERT_EQ(fd.size(), 1u);
  BusInbox inbox;
  BusMessage m;
  std::vector<int> fds;
  inbox.Add(bytes.substr(0, 1), fd);
  // Next is asked with 1 to 43 of the 44 bytes held, and must neither finish the message nor hand
  // out its descriptor early.
  for (size_t i = 1; i < reply.size(); ++i) {
    ASSERT_EQ(inbox.Next(&m, &fds), 0) << i;
    ASSERT_TRUE(fds.empty());
    inbox.Add(bytes.substr(i, 1), {});
  }
  // The reply and the start of the next message, which takes no descriptor.
  inbox.Add(bytes.substr(reply.size(), 30), {});
  ASSERT_EQ(inbox.Next(&m, &fds), 1);
  EXPECT_EQ(m.replySerial, 7u);
  ASSERT_EQ(fds, fd);
  EXPECT_TRUE(Open(fd[0]));
  ::close(fd[0]);
  EXPECT_EQ(inbox.Next(&m, &fds), 0);
  inbox.Add(bytes.substr(reply.size() + 30), {});
  ASSERT_EQ(inbox.Next(&m, &fds), 1);
  EXPECT_EQ(m.member, "Hello");
  // The test never clears fds, so Next itself must drop the descriptor left there by the reply.
  EXPECT_TRUE(fds.empty());
  EXPECT_EQ(inbox.Next(&m, &fds), 0);
}

// Descriptors no message asks for are closed, not kept for ever.
TEST(BusInbox, ClosesTheDescriptorsNoMessageClaims) {
  std::string hello = BusMethodCall(2, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "Hello");
  struct Case {
    const char* name;
    std::string bytes;
    size_t passed;
    // The last case sends 65 descriptors with 20 bytes of a message: waiting for the rest would
    // give 0, but such a number is refused with -1.
    std::vector<int> results;  // of Next, in turn
  } cases[] = {
      {"with a message that claims none", hello, 2, {1, 0}},
      {"more than the message claims", ReturnWithFds(1), 3, {1, 0}},
      {"with no bytes at all", "", 2, {0}},
      {"with bytes that are no message", std::string(20, 'x'), 2, {-1}},
      {"far more than a message not yet whole claims", hello.substr(0, 20), 65, {-1}},
  };
  for (const Case& c : cases) {
    std::vector<int> sent = Pipes(c.passed);
    ASSERT_EQ(sent.size(), c.passed) << c.name;
    BusInbox inbox;
    inbox.Add(c.bytes, sent);
    BusMessage m;
    std::vector<int> fds, kept;
    for (int want : c.results) {
      EXPECT_EQ(inbox.Next(&m, &fds), want) << c.name;
      kept.insert(kept.end(), fds.begin(), fds.end());
    }
    EXPECT_EQ(inbox.Waiting(), 0u) << c.name;
    for (int fd : sent) {
      bool claimed = std::find(kept.begin(), kept.end(), fd) != kept.end();
      // The inbox is still alive here, so a closed descriptor was closed by Add or Next and not by
      // the destructor. Claimed ones now belong to the test, which closes them.
      EXPECT_EQ(Open(fd), claimed) << c.name << ": descriptor " << fd;
      if (claimed) ::close(fd);
    }
  }
}

TEST(BusInbox, ClosesWhatStillWaitsWhenItGoes) {
  std::vector<int> sent = Pipes(2);
  ASSERT_EQ(sent.size(), 2u);
  {
    BusInbox inbox;
    // With 20 of 44 bytes the message stays unfinished, so both descriptors are still the inbox's
    // when the block ends and its destructor runs.
    inbox.Add(ReturnWithFds(2).substr(0, 20), sent);
    BusMessage m;
    std::vector<int> fds;
    EXPECT_EQ(inbox.Next(&m, &fds), 0);
    EXPECT_EQ(inbox.Waiting(), 2u);
    for (int fd : sent) EXPECT_TRUE(Open(fd));
  }
  for (int fd : sent) EXPECT_FALSE(Open(fd));
}

// A signal addressed to us is told from a broadcast.
TEST(BusWire, ReadsTheDestination) {
  BusMessage m;
  std::string call = BusMethodCall(3, ":1.42", "/a", "b.c", "D");
  ASSERT_EQ(ParseBusMessage(call, &m), static_cast<long>(call.size()));
  EXPECT_EQ(m.destination, ":1.42");
}

}  // namespace
