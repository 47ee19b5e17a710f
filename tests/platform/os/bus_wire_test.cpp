#include "platform/os/bus_wire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BusWire, CallReadsBackWithItsFieldsAndBody) {
  std::string body = BusStrings({"sleep", "Tolvarek"});
  std::string call = BusMethodCall(7, "org.freedesktop.login1", "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", "Inhibit", "ss", body);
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
  auto field = [&fields](char code, char type, const std::string& v) {
    while (fields.size() % 8) fields += '\0';
    fields += code;
    fields += '\1';
    fields += type;
    fields += '\0';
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
  std::string m = {'B', 4, 0, 1, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0, static_cast<char>(fields.size())};
  m += fields;
  while (m.size() % 8) m += '\0';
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

  std::string reply = {'l', 2, 1, 1, 4, 0, 0,   0, 3, 0, 0, 0, 23, 0, 0,   0, 5, 1,   'u', 0,
                       7,   0, 0, 0, 9, 1, 'u', 0, 1, 0, 0, 0, 8,  1, 'g', 0, 1, 'h', 0,   0};
  reply.resize(40, '\0');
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
  huge[7] = 0x40;
  EXPECT_EQ(ParseBusMessage(huge, &m), -1);
  EXPECT_FALSE(m.FirstU32(nullptr));
}

TEST(BusWire, SocketAddressOfTheFirstUnixEntry) {
  sockaddr_un a;
  socklen_t size = 0;
  ASSERT_TRUE(BusSocketAddress("unix:path=/run/a%20b,guid=1;unix:path=/other", &a, &size));
  EXPECT_STREQ(a.sun_path, "/run/a b");
  ASSERT_TRUE(BusSocketAddress("unix:abstract=bus", &a, &size));
  EXPECT_EQ(a.sun_path[0], '\0');
  EXPECT_EQ(std::string(a.sun_path + 1, 3), "bus");
  EXPECT_FALSE(BusSocketAddress("tcp:host=localhost,port=1", &a, &size));
  EXPECT_FALSE(BusSocketAddress("unix:path=" + std::string(200, 'x'), &a, &size));
}

}  // namespace
