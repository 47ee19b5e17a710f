/*
 * Shows the recent calls in a viewer window and opens the output of the one picked. Opening and
 * refreshing both fill the window, found again by its caption, from the list file. A pick arrives
 * as a line number, which is matched to a call by its position in a fresh read of that file.
 */
#include "call/recent_viewer.h"

#include <string>
#include <vector>

#include "call/event_call.h"
#include "call/recent_calls.h"
#include "platform/window_system/application.h"
#include "platform/window_system/viewer_window.h"
#include "platform/window_system/win_types.h"

namespace {

std::vector<std::string> Lines(TApplication& app) {
  return RecentLines(ReadRecentCalls(app.Files(), app.GetWindowsDirectory()));
}

// The marked call's output in the text viewer, read from the list as it is now.
void OpenOutput(TApplication& app, EventCall& call, size_t line) {
  std::vector<RecentCall> calls = ReadRecentCalls(app.Files(), app.GetWindowsDirectory());
  if (line >= calls.size()) return;
  std::filesystem::path file = call.OutputOf(calls[line].id);
  FileInfo info;
  std::string error;
  if (!file.empty() && app.Files().Stat(file, false, &info, &error) && info.regular) {
    TViewerWindow::OpenFile(app, file);
    return;
  }
  TViewerWindow* owner = TViewerWindow::FindLines(app, kRecentCaption);
  app.MessageBox(owner,
                 calls[line].file.empty() || !info.exists ? "This call left no output."
                                                          : "Its output cannot be shown.",
                 kRecentCaption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void ShowRecent(TApplication& app, EventCall& call) {
  TViewerWindow::OpenPicking(app, kRecentCaption, Lines(app),
                             [&app, &call](size_t line) { OpenOutput(app, call, line); });
}

void RefreshRecent(TApplication& app, EventCall&) {
  if (TViewerWindow* v = TViewerWindow::FindLines(app, kRecentCaption)) v->SetLines(Lines(app));
}
