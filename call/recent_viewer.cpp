#include "call/recent_viewer.h"

#include "call/event_call.h"
#include "call/recent_calls.h"
#include "platform/window_system/application.h"
#include "platform/window_system/viewer_window.h"

void ShowRecent(TApplication& app, EventCall& call) {
  (void)call;
  TViewerWindow::OpenLines(app, kRecentCaption,
                           RecentLines(ReadRecentCalls(app.Files(), app.GetWindowsDirectory())));
}

void RefreshRecent(TApplication& app, EventCall& call) {
  (void)call;
  if (TViewerWindow* v = TViewerWindow::FindLines(app, kRecentCaption))
    v->SetLines(RecentLines(ReadRecentCalls(app.Files(), app.GetWindowsDirectory())));
}
