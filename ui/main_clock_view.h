// The event clock's view on the main window: its clock, its entry fields,
// its boxes and its timer.
#pragma once

#include <optional>
#include <string>

#include "scheduler/clock_view.h"

class TWindow;
class TComboBox;
class TEdit;
class TStatic;

// Lets the event clock work through ClockView without knowing the window's controls. It owns none
// of them, so the window and its controls must outlive it.
class MainClockView final : public ClockView {
 public:
  // All references, so each control must exist before this is filled; TEventDialog fetches its
  // controls first and then makes the view.
  struct Controls {
    TWindow& window;
    TComboBox& command;
    TEdit& time;
    TEdit& date;
    TStatic& clockTime;
    TStatic& clockDate;
  };
  explicit MainClockView(const Controls& c) : c_(c) {}

  void ShowClock(const std::string& time) override;
  void ShowDate(const std::string& date) override;
  void ShowEvent(const std::string& command, const std::string& time,
                 const std::string& date) override;
  void ShowWaiting() override;
  TypedTexts Typed() const override;
  void ShowTyped(const std::optional<std::string>& command, const std::optional<std::string>& time,
                 const std::optional<std::string>& date) override;
  void Minimize() override;
  void Restore() override;
  bool Shown() const override;
  bool Minimized() const override;
  int OpenBox(const std::string& text, const std::string& caption, unsigned style) override;
  unsigned StartTimer(unsigned id, unsigned periodMs) override;
  void StopTimer(unsigned id) override;

 private:
  // A copy of the struct, though its references still name the same controls, so the Controls
  // passed to the constructor may be a temporary.
  Controls c_;
};
