// SoundBeep: the beep as the desktop's sound-theme event, played through the
// sound server (libcanberra on PulseAudio, which PipeWire also answers).
//
// A thread of its own talks to the server, so no beep waits on it; beeps
// asked for together are played one after the other, at least a gap apart,
// so two beeps are heard as two. When no sound server answers (or the theme
// lacks the sound) the fallback runs instead, on that thread: it must be
// safe to call from there. A server that hangs holds up neither the caller
// nor the end: the thread is left to finish alone, and calls no fallback
// once its SoundBeep is gone.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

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
  struct State;
  std::shared_ptr<State> state_;
};
