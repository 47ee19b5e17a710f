// The little of the D-Bus wire protocol Tolvarek speaks itself, with no bus
// library loaded: a unix socket's address, method calls out, and messages in
// as far as their header fields and a body's first value.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/wait_clock.h"

// The socket address of the first unix entry of address (path= or
// abstract=), false when it has none.
bool BusSocketAddress(const std::string& address, sockaddr_un* a, socklen_t* size);

// A body of strings alone, for the signature of as many 's'.
std::string BusStrings(const std::vector<std::string_view>& strings);

// A method call, little-endian, with a body made for signature.
std::string BusMethodCall(uint32_t serial, std::string_view destination, std::string_view path,
                          std::string_view interface, std::string_view member,
                          std::string_view signature = {}, std::string_view body = {});

struct BusMessage {
  enum Type : uint8_t { Call = 1, Return = 2, Error = 3, Signal = 4 };
  uint8_t type = 0;
  bool little = true;
  uint32_t serial = 0, replySerial = 0, unixFds = 0;
  std::string path, interface, member, sender, destination, signature, body;
  // The body's first value when it is 32 bits wide (b, u, h): false when it has none.
  bool FirstU32(uint32_t* value) const;
};

// The message at the front of bytes: its length, 0 while it is not whole
// yet, -1 when the bytes are no message.
long ParseBusMessage(std::string_view bytes, BusMessage* m);

// The bytes and descriptors a bus sent, taken apart into messages. A
// descriptor no message claims is closed, never kept: a peer cannot make us
// hold them.
class BusInbox {
 public:
  BusInbox() = default;
  BusInbox(const BusInbox&) = delete;
  BusInbox& operator=(const BusInbox&) = delete;
  ~BusInbox();
  // What one read brought: its bytes and the descriptors that came with them.
  void Add(std::string_view bytes, const std::vector<int>& fds);
  // The next whole message and the descriptors it claims, which are then the
  // caller's to close: 1, 0 while none is whole, -1 when the bytes are no
  // message or far more descriptors wait than a message not yet whole claims.
  int Next(BusMessage* m, std::vector<int>* fds);
  size_t Waiting() const { return passed_.size(); }

 private:
  void CloseAll();
  std::string in_;
  std::deque<int> passed_;
};

// Connects to the bus at address, authenticates as our user (agreeing to
// pass descriptors when unixFds), and sends Hello as serial 1, all before
// until: the socket, not blocking, or -1. Hello's answer is the caller's to read.
int BusConnect(const std::string& address, bool unixFds, WaitClock::TimePoint until,
               WaitClock& clock);
// Sends all of bytes before until.
bool BusSend(int fd, std::string_view bytes, WaitClock::TimePoint until, WaitClock& clock);
// Reads until text ends with end (or, with end empty, any byte), before until.
bool BusReadUntil(int fd, std::string_view end, std::string* text, WaitClock::TimePoint until,
                  WaitClock& clock);
