// The report of a call: logged, and shown in the self-closing advisory.
#include "call/call_report.h"

#include <cstdio>
#include <memory>

#include "app/event_app.h"
#include "call/advisory_dialog.h"
#include "call/event_call.h"
#include "platform/os/program_ends.h"
#include "platform/window_system/services.h"
#include "platform/window_system/utf8_text.h"

std::string CallFailureText(unsigned code) {
  // The texts are kept exactly as users have always seen them, spelling included.
  switch (code) {
    case 0:
      return "System was out of memory, executable file was corrupt, or relocations were invalid.";
    case 2:
      return "File Not found.";
    case 3:
      return "Path Not Found.";
    case 5:
      return "Attempt was made to dynamically link to a task, or there was a sharing or "
             "network-protection error.";
    case 6:
      return "Library required separate data segments for each task.";
    case 8:
      return "There was insufficient memory to start the application.";
    case 10:
      return "Windows version was incorrect.";
    case 11:
      return "Executable file was invalid. Either it was not a Windows application or there was an "
             "error in the .EXE image.";
    case 12:
      return "Application was designed for a different operating system.";
    case 13:
      return "Application was designed for MS-DOS 4.0.";
    case 14:
      return "Type of executable file was unknown.";
    case 16:
      return "Attempt was made to load a second instance of an executable file containing multiple "
             "data segments that were not marked read-only.";
    case 19:
      return "Attempt was made to load a compressed executable file.  The file must be "
             "decompressed "
             "before it can be loaded.";
    case 20:
      return "Dynamic-link library (DLL) file was invalid.  One of the DLLs required to run this "
             "application was corrupt.";
    case 21:
      return "Application requires 32-bit extensions.";
    default:
      break;
  }
  char text[180];
  if (code == 15)
    std::snprintf(text, sizeof text,
                  "Error %i Attempt was made to load a real-mode application (developed for an "
                  "earlier version of Windows).",
                  static_cast<int>(code));
  else
    std::snprintf(text, sizeof text, "Error %i Unkown Error.", static_cast<int>(code));
  return text;
}

void EventCall::ReportCall(unsigned result) {
  TEventApp* app = &app_;
  char summary[Utf8Size(95)] = "";
  char details[Utf8Size(179)] = "";
  if (result > 32) {
    // Before any box: a program that ends at once is told of in the box's loop.
    Running[result] = app->EventCommand;
    // A late call names the minute it really started.
    if (late_)
      FormatText(details, sizeof details, "%s - Called late at : %s", app->EventCommand,
                 owner_.ClockText().substr(0, 5).c_str());
    else
      FormatText(details, sizeof details, "%s - Called at : %s", app->EventCommand, app->EventTime);
    if (app->ActLog == 1) WriteLog("Event Call Successful", details);
    if (app->WarnPostEvent == 1)
      app_.ExecDialog(std::make_unique<TAdvisoryDialog>(&owner_, "Event Call Successful", details));
    return;
  }
  FormatText(details, sizeof details, "%s", CallFailureText(result).c_str());
  FormatText(summary, sizeof summary, "Call Failed - %s", app->EventCommand);
  // Two beeps, whatever UseSound holds; the desktop's warning sound where it has one.
  owner_.MessageBeep(MB_ICONEXCLAMATION);
  owner_.MessageBeep(MB_ICONEXCLAMATION);
  // The advisory closes itself; the notice stays for a user who was away.
  owner_.Notify(summary, details);
  app_.ExecDialog(std::make_unique<TAdvisoryDialog>(&owner_, summary, details));
  if (app->ActLog == 1) WriteLog(summary, details);
}

void EventCall::ReportProgramEnd(const ProgramEnd& end) {
  auto started = Running.find(end.handle);
  if (started == Running.end()) return;
  std::string command = started->second;
  Running.erase(started);
  char how[40];
  std::snprintf(how, sizeof how, end.signaled ? "Ended by Signal : %d" : "Exit Status : %d",
                end.number);
  if (app_.ActLog == 1) WriteLog("Event Program Ended;", (command + " - " + how).c_str());
  // "Successful" only said that it started; a failure after that must not pass unseen.
  if (end.signaled || end.number != 0) owner_.Notify("Program Failed - " + command, how);
}
