// The call of a due event: the optional countdown, the program start and its report.
#include "call/event_call.h"

#include <cstdio>
#include <memory>

#include "app/event_app.h"
#include "call/pending_dialog.h"
#include "platform/window_system/services.h"
#include "scheduler/event_clock.h"
#include "ui/event_dialog.h"

void EventCall::CallEvent() {
  TEventApp* app = w_.App();
  struct CallScope {
    bool& flag;
    bool was;
    explicit CallScope(bool& f) : flag(f), was(f) { flag = true; }
    ~CallScope() { flag = was; }
  } scope(w_.Clock().InCall);

  // First of all, so that ticks inside the dialogs below do not call this minute again.
  std::snprintf(w_.Clock().LastCalled, sizeof w_.Clock().LastCalled, "%s", app->EventTime);

  bool canceled = false;
  if (app->WarnPreEvent == 1) {
    // A countdown starts clean, also after one that was cancelled.
    Canceled = 0;
    w_.GetApplication()->ExecDialog(std::make_unique<TPendingDialog>(&w_));
    if (Canceled != 0) {
      canceled = true;
      w_.MessageBeep(0);
      if (app->ActLog == 1) WriteLog("Event Call Canceled by User.", app->EventCommand);
      w_.MessageBox(&w_, "Event Call Canceled by User.", "Event Call", MB_ICONINFORMATION);
    }
  } else if (app->UseSound != 0) {
    w_.MessageBeep(0);
  }

  if (!canceled)
    ReportCall(w_.WinExec(app->EventCommand, app->Iconize == 1 ? SW_SHOWMINIMIZED : SW_SHOWNORMAL));

  app->Disarm();
}
