// The call of a due event: the optional countdown, the program start and its report.
#include "call/event_call.h"

#include <cstdio>
#include <memory>

#include "call/pending_dialog.h"
#include "platform/window_system/application.h"
#include "platform/window_system/services.h"

void EventCall::CallEvent(bool late, bool queued) {
  struct LateScope {
    bool& flag;
    bool was;
    LateScope(bool& f, bool now) : flag(f), was(f) { flag = now; }
    ~LateScope() { flag = was; }
  } scope(late_, late), queuedScope(queued_, queued);

  bool canceled = false;
  // A call starts clean, also after one that was cancelled: its caller reads it after.
  Canceled = 0;
  // A late queue's countdown was its first call's.
  if (settings_.WarnPreEvent == 1 && !queued) {
    app_.ExecDialog(std::make_unique<TPendingDialog>(&owner_, *this));
    if (Canceled != 0) {
      canceled = true;
      owner_.MessageBeep(0);
      if (settings_.ActLog == 1) WriteLog("Event Call Canceled by User.", event_.command);
      owner_.MessageBox(&owner_, "Event Call Canceled by User.", "Event Call", MB_ICONINFORMATION);
    }
  } else if (settings_.UseSound != 0) {
    owner_.MessageBeep(0);
  }

  if (!canceled) {
    PrepareOutput();
    ReportCall(owner_.WinExec(
        event_.command, settings_.Iconize == 1 ? SW_SHOWMINIMIZED : SW_SHOWNORMAL, callOutput_));
  }
}
