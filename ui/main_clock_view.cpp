/*
 * Carries out the event clock's requests on the main window's controls, and reads back the texts
 * that stand in them. Each method passes straight to a control or to the window through the
 * references in c_, and nothing is remembered between calls. Timers are set on the window itself,
 * so a tick comes back through its OnTimer handler and TEventDialog::TimerTick to the clock.
 */
#include "ui/main_clock_view.h"

#include "fields/field_readers.h"
#include "platform/window_system/services.h"
#include "platform/window_system/window.h"

namespace {

// The field then holds exactly text.
void Replace(TEdit& field, const std::string& text) {
  field.DeleteLine();
  field.Insert(text);
}

}  // namespace

void MainClockView::ShowClock(const std::string& time) {
  c_.clockTime.SetText(time);
}

void MainClockView::ShowDate(const std::string& date) {
  c_.clockDate.SetText(date);
}

void MainClockView::ShowEvent(const std::string& command, const std::string& time,
                              const std::string& date) {
  c_.command.SetText(command);
  Replace(c_.time, time);
  Replace(c_.date, date);
}

void MainClockView::ShowWaiting() {
  // Only the command text gives way; the time and date fields keep what they show.
  c_.command.SetText(kWaitingText);
}

TypedTexts MainClockView::Typed() const {
  // The texts are returned just as they stand, with none of the checks the entry field readers
  // make.
  return {c_.command.GetText(), c_.time.GetText(), c_.date.GetText()};
}

void MainClockView::ShowTyped(const std::optional<std::string>& command,
                              const std::optional<std::string>& time,
                              const std::optional<std::string>& date) {
  // A missing value leaves its field untouched, while an empty string empties it. With only time
  // given, date and command stay as they are.
  if (time) Replace(c_.time, *time);
  if (date) Replace(c_.date, *date);
  if (command) {
    c_.command.SetText("");
    c_.command.SetText(*command);
  }
}

void MainClockView::Minimize() {
  c_.window.ShowWindow(&c_.window, SW_SHOWMINIMIZED);
}

void MainClockView::Restore() {
  c_.window.ShowWindow(&c_.window, SW_SHOWNORMAL);
}

bool MainClockView::Shown() const {
  return c_.window.Visible();
}

bool MainClockView::Minimized() const {
  return c_.window.Minimized();
}

int MainClockView::OpenBox(const std::string& text, const std::string& caption, unsigned style) {
  // The main window is the box's owner, and the box's answer goes back to the caller.
  return c_.window.MessageBox(&c_.window, text, caption, style);
}

unsigned MainClockView::StartTimer(unsigned id, unsigned periodMs) {
  return c_.window.SetTimer(&c_.window, id, periodMs);
}

void MainClockView::StopTimer(unsigned id) {
  c_.window.KillTimer(&c_.window, id);
}
