// The bus's wire on any bytes: no crash, a message's length is never past
// the bytes and is not taken before the bytes are whole, a call we write
// reads back with its fields, and a bus address gives a socket address that
// fits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/os/bus_wire.h"
#include "tests/fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  BusMessage m;
  long length = ParseBusMessage(in, &m);
  Check(length <= static_cast<long>(size), "a message ends within the bytes");
  if (length > 0) {
    uint32_t value = 0;
    (void)m.FirstU32(&value);
    BusMessage again;
    auto whole = static_cast<size_t>(length);
    Check(ParseBusMessage(in.substr(0, whole - 1), &again) <= 0, "a cut message is not whole");
    Check(ParseBusMessage(std::string(in.substr(0, whole)) + "tail", &again) == length,
          "what follows a message does not change it");
    Check(again.body == m.body && again.member == m.member, "a message reads the same twice");
  }

  // Fields made of the input: a call written with them reads back with them.
  std::string_view parts[5];
  size_t at = 0;
  for (std::string_view& p : parts) {
    size_t n = at < size ? data[at] % 64 : 0;
    p = in.substr(std::min(size, at + 1), n);
    at += 1 + n;
  }
  std::string body = BusStrings({parts[4]});
  std::string call =
      BusMethodCall(static_cast<uint32_t>(size), parts[0], parts[1], parts[2], parts[3], "s", body);
  BusMessage back;
  Check(ParseBusMessage(call, &back) == static_cast<long>(call.size()), "a call we write is whole");
  Check(back.destination == parts[0] && back.path == parts[1] && back.interface == parts[2] &&
            back.member == parts[3] && back.signature == "s" && back.body == body,
        "a call reads back with its fields");

  sockaddr_un a;
  socklen_t length2 = 0;
  if (BusSocketAddress(std::string(in), &a, &length2)) {
    Check(length2 <= sizeof a && length2 > offsetof(sockaddr_un, sun_path),
          "a socket address fits its struct");
    if (a.sun_path[0] != '\0')
      Check(offsetof(sockaddr_un, sun_path) + std::strlen(a.sun_path) + 1 == length2,
            "a socket's path is all of its address, no nul inside");
  }
  return 0;
}
