// SoundBeep: the beep as the desktop's sound-theme event, played through the
// sound server (libcanberra on PulseAudio, which PipeWire also answers).
//
// A thread of its own talks to the server, so no beep waits on it; beeps
// asked for together are played one after the other, at least a gap apart,
// so two beeps are heard as two. When no sound server answers (or the theme
// lacks the sound) the fallback runs instead, on that thread: it must be
// safe to call from there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class SoundBeep {
 public:
  explicit SoundBeep(std::function<void()> fallback,
                     std::chrono::milliseconds gap = std::chrono::milliseconds(200));
  ~SoundBeep();
  SoundBeep(const SoundBeep&) = delete;
  SoundBeep& operator=(const SoundBeep&) = delete;

  // An event of the freedesktop sound theme: "bell", "dialog-warning". Returns at once.
  void Play(const std::string& event);

 private:
  void Run();
  // False when no server answered or the sound could not be played.
  bool PlayNow(const std::string& event);
  void Disconnect();

  std::function<void()> fallback_;
  std::chrono::milliseconds gap_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  struct ca_context* context_ = nullptr;  // the worker's alone
  std::thread worker_;
};
