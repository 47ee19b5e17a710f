// What the event clock shows and asks of the screen, in its own terms: the
// clock, an entry or the armed event in the entry fields, what those fields
// hold for Start and what its reader made of them, the wait for tomorrow,
// the view minimized or restored, a box, the timer it ticks by.
#pragma once

#include <optional>
#include <string>

#include "fields/typed_entry.h"

class ClockView {
 public:
  // The time as the clock's pace shows it (HH:MM:SS or HH:MM), and today's date.
  virtual void ShowClock(const std::string& time) = 0;
  virtual void ShowDate(const std::string& date) = 0;
  // The event armed, in the three entry fields.
  virtual void ShowEvent(const std::string& command, const std::string& time,
                         const std::string& date) = 0;
  // The list waits for tomorrow: said where the command is typed.
  virtual void ShowWaiting() = 0;
  // What the three entry fields hold.
  virtual TypedTexts Typed() const = 0;
  // Each field given its text as the readers took it; nothing: left as it is.
  virtual void ShowTyped(const std::optional<std::string>& command,
                         const std::optional<std::string>& time,
                         const std::optional<std::string>& date) = 0;

  virtual void Minimize() = 0;
  // Shown normally again when minimized.
  virtual void Restore() = 0;
  virtual bool Shown() const = 0;
  virtual bool Minimized() const = 0;

  // A box over the view; the button that closed it.
  virtual int OpenBox(const std::string& text, const std::string& caption, unsigned style) = 0;

  // The clock's timer every periodMs: its id, 0 when none could be had.
  virtual unsigned StartTimer(unsigned id, unsigned periodMs) = 0;
  virtual void StopTimer(unsigned id) = 0;

 protected:
  ~ClockView() = default;
};
