#include "platform/qt/sound_beep.h"

#include <canberra.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Shared by the owner and the thread, which may outlive it.
struct SoundBeep::State {
  std::function<void()> fallback;
  std::chrono::milliseconds gap;
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::string> queue;
  bool stopping = false;
  ca_context* context = nullptr;  // the thread's alone

  void Run();
  bool PlayNow(const std::string& event);
  void Disconnect() {
    if (context) ca_context_destroy(context);
    context = nullptr;
  }
};

SoundBeep::SoundBeep(std::function<void()> fallback, std::chrono::milliseconds gap)
    : state_(std::make_shared<State>()) {
  state_->fallback = std::move(fallback);
  state_->gap = gap;
  std::thread([state = state_] { state->Run(); }).detach();
}

SoundBeep::~SoundBeep() {
  // Waits only for a fallback under way, never for the server.
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->stopping = true;
  state_->queue.clear();
  state_->wake.notify_one();
}

void SoundBeep::Play(const std::string& event) {
  {
    std::lock_guard<std::mutex> hold(state_->lock);
    // A server that hangs must not let beeps pile up without end.
    if (state_->queue.size() >= 16) return;
    state_->queue.push_back(event);
  }
  state_->wake.notify_one();
}

void SoundBeep::State::Run() {
  auto last = std::chrono::steady_clock::now() - gap;
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    wake.wait(hold, [this] { return stopping || !queue.empty(); });
    if (stopping) break;
    // The second of two beeps asked for at once is heard after the first.
    if (wake.wait_until(hold, last + gap, [this] { return stopping; })) break;
    std::string event = std::move(queue.front());
    queue.pop_front();
    hold.unlock();
    bool played = PlayNow(event);
    hold.lock();
    if (!played && !stopping && fallback) fallback();
    last = std::chrono::steady_clock::now();
  }
  hold.unlock();
  Disconnect();
}

bool SoundBeep::State::PlayNow(const std::string& event) {
  if (!context) {
    if (ca_context_create(&context) != CA_SUCCESS) {
      context = nullptr;
      return false;
    }
    // The sound server only: where none answers the display's bell is the better beep.
    ca_context_set_driver(context, "pulse");
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Tolvarek", CA_PROP_APPLICATION_ID,
                            "tolvarek", nullptr);
    if (ca_context_open(context) != CA_SUCCESS) {
      Disconnect();  // tried again at the next beep: the server may have come up meanwhile
      return false;
    }
  }
  int r = ca_context_play(context, 0, CA_PROP_EVENT_ID, event.c_str(), CA_PROP_EVENT_DESCRIPTION,
                          "Tolvarek", CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
  if (r == CA_SUCCESS) return true;
  if (r != CA_ERROR_NOTFOUND) Disconnect();  // the server went away: a fresh start next time
  return false;
}
