#include "platform/qt/sound_beep.h"

#include <canberra.h>

SoundBeep::SoundBeep(std::function<void()> fallback, std::chrono::milliseconds gap)
    : fallback_(std::move(fallback)), gap_(gap), worker_([this] { Run(); }) {}

SoundBeep::~SoundBeep() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void SoundBeep::Play(const std::string& event) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A server that hangs must not let beeps pile up without end.
    if (queue_.size() >= 16) return;
    queue_.push_back(event);
  }
  wake_.notify_one();
}

void SoundBeep::Run() {
  auto last = std::chrono::steady_clock::now() - gap_;
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    // The second of two beeps asked for at once is heard after the first.
    if (wake_.wait_until(hold, last + gap_, [this] { return stopping_; })) break;
    std::string event = std::move(queue_.front());
    queue_.pop_front();
    hold.unlock();
    bool played = PlayNow(event);
    if (!played && fallback_) fallback_();
    last = std::chrono::steady_clock::now();
    hold.lock();
  }
  hold.unlock();
  Disconnect();
}

bool SoundBeep::PlayNow(const std::string& event) {
  if (!context_) {
    if (ca_context_create(&context_) != CA_SUCCESS) {
      context_ = nullptr;
      return false;
    }
    // The sound server only: where none answers the display's bell is the better beep.
    ca_context_set_driver(context_, "pulse");
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Tolvarek", CA_PROP_APPLICATION_ID,
                            "tolvarek", nullptr);
    if (ca_context_open(context_) != CA_SUCCESS) {
      Disconnect();  // tried again at the next beep: the server may have come up meanwhile
      return false;
    }
  }
  int r = ca_context_play(context_, 0, CA_PROP_EVENT_ID, event.c_str(), CA_PROP_EVENT_DESCRIPTION,
                          "Tolvarek", CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
  if (r == CA_SUCCESS) return true;
  if (r != CA_ERROR_NOTFOUND) Disconnect();  // the server went away: a fresh start next time
  return false;
}

void SoundBeep::Disconnect() {
  if (context_) ca_context_destroy(context_);
  context_ = nullptr;
}
