// The beep's player without a sound server: the fallback rings instead, once
// for each beep and the gap apart; a server that never answers holds up
// neither a beep nor the player's end.
#include "platform/qt/sound_beep.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/app_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// PULSE_SERVER for the test's length.
class ServerScope {
 public:
  explicit ServerScope(const std::string& address) {
    if (const char* v = std::getenv("PULSE_SERVER")) old_ = v, had_ = true;
    ::setenv("PULSE_SERVER", address.c_str(), 1);
  }
  ~ServerScope() { had_ ? ::setenv("PULSE_SERVER", old_.c_str(), 1) : ::unsetenv("PULSE_SERVER"); }

 private:
  std::string old_;
  bool had_ = false;
};

TEST(SoundBeepTest, WithoutASoundServerEachBeepRingsTheFallbackTheGapApart) {
  TempDir dir{TempDir::ForSockets{}};
  ServerScope server("unix:" + (dir.Path() / "no-server").string());
  std::mutex lock;
  std::vector<Clock::time_point> rung;
  {
    SoundBeep beep([&] {
      std::lock_guard<std::mutex> hold(lock);
      rung.push_back(Clock::now());
    });
    beep.Play("dialog-warning");
    beep.Play("dialog-warning");
    auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      {
        std::lock_guard<std::mutex> hold(lock);
        if (rung.size() >= 2 || Clock::now() > deadline) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::lock_guard<std::mutex> hold(lock);
  ASSERT_EQ(rung.size(), 2u);
  // A lower bound, which a slow machine only widens.
  EXPECT_GE(rung[1] - rung[0], std::chrono::milliseconds(200));
}

TEST(SoundBeepTest, AServerThatNeverAnswersHoldsUpNeitherTheBeepNorTheEnd) {
  TempDir dir{TempDir::ForSockets{}};
  std::string path = (dir.Path() / "hanging").string();
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);  // connections wait in the queue, never answered
  ServerScope server("unix:" + path);
  std::atomic<int> rung{0};
  int client = -1;
  {
    SoundBeep beep([&] { ++rung; });
    beep.Play("bell");
    beep.Play("bell");
    // The player has reached the server and waits for its answer.
    pollfd ready{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the player never called on the server";
    client = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(client, 0);
  }  // were the end to wait on the server, the test would not end
  EXPECT_EQ(rung.load(), 0) << "a server that has not answered is not taken for none";
  ::close(client);
  ::close(listener);
}

}  // namespace
