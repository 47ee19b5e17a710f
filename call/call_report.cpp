// The report of a call: logged, and shown in the self-closing advisory.
#include "call/call_report.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "call/advisory_dialog.h"
#include "call/event_call.h"
#include "call/recent_calls.h"
#include "platform/os/program_ends.h"
#include "platform/text/utf8_text.h"
#include "platform/window_system/application.h"
#include "platform/window_system/services.h"

// Codes whose text is fixed return straight from the switch. The rest leave it by default, since
// their text carries the number and has to be formatted.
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
  // Only 15 and the codes without a text of their own get here: 15 gives its real-mode message,
  // while 1, for example, gives the generic line with "Error 1" in front.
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

// Takes what WinExec returned: above 32 it is the handle of a started program, otherwise an error
// code for CallFailureText. CallEvent must have set late_ and queued_ and run PrepareOutput first,
// because the record made here copies the call's id, start time and output file.
void EventCall::ReportCall(unsigned result) {
  // Updated before the branch, so a failed start counts too and the values are already in place
  // while a box is open.
  ++Starts;
  LastStart = result;
  LastStartAt = owner_.LocalNow();
  char summary[Utf8Size(95)] = "";
  char details[Utf8Size(179)] = "";
  if (result > 32) {
    // Before any box: a program that ends at once is told of in the box's loop.
    Running[result] = {event_.command, callStarted_, callId_, callOutput_};
    // This result is provisional: ReportProgramEnd finds the entry again by the stored id and
    // gives NoteEnd the real one.
    NoteCall("running");
    // A late call names the minute it really started.
    if (late_)
      FormatText(details, sizeof details, "%s - Called late at : %s", event_.command,
                 owner_.ClockText().substr(0, 5).c_str());
    else
      FormatText(details, sizeof details, "%s - Called at : %s", event_.command, event_.time);
    if (settings_.ActLog == 1) WriteLog("Event Call Successful", details);
    // The dialog keeps only pointers to its texts. A local buffer will do because ExecDialog comes
    // back only after the dialog has closed.
    if (settings_.WarnPostEvent == 1 && !queued_)
      app_.ExecDialog(std::make_unique<TAdvisoryDialog>(&owner_, "Event Call Successful", details));
    return;
  }
  FormatText(details, sizeof details, "%s", CallFailureText(result).c_str());
  FormatText(summary, sizeof summary, "Call Failed - %s", event_.command);
  // Two beeps, whatever UseSound holds; the desktop's warning sound where it has one.
  owner_.MessageBeep(MB_ICONEXCLAMATION);
  owner_.MessageBeep(MB_ICONEXCLAMATION);
  // The advisory closes itself; the notice stays for a user who was away.
  owner_.Notify(summary, details);
  // Nothing was put in Running for a failed start, so no program end will follow and this text
  // stays as the result.
  NoteCall(CallFailureText(result));
  app_.ExecDialog(std::make_unique<TAdvisoryDialog>(&owner_, summary, details));
  // Written after the advisory has closed. WriteLog takes its own stamp, so the record can be some
  // eleven seconds later than the attempt.
  if (settings_.ActLog == 1) WriteLog(summary, details);
}

// Walks backwards from the end, so only as much of the tail is read as the wanted lines need.
// "a\nb\n\n" skips two empty pieces, then finds b and a, and gives "a\nb".
std::string LastErrorLines(std::string_view tail) {
  std::vector<std::string_view> lines;
  while (!tail.empty()) {
    size_t cut = tail.rfind('\n', tail.size() - 1);
    std::string_view line = cut == std::string_view::npos ? tail : tail.substr(cut + 1);
    // The newline is dropped along with the line after it, so the tail shrinks on every pass and
    // the loop ends.
    tail = cut == std::string_view::npos ? std::string_view() : tail.substr(0, cut);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty()) continue;
    // Lines are found last first; inserting at the front restores their reading order.
    lines.insert(lines.begin(), line);
    if (lines.size() == kErrorLinesShown) break;
  }
  std::string text;
  for (std::string_view line : lines) text += (text.empty() ? "" : "\n") + ShownText(line);
  // The last words matter most: a long text loses its beginning.
  size_t chars = Utf8Length(text);
  if (chars <= kErrorCharsShown) return text;
  // One character more than the excess goes, to make room for the ellipsis: of 250 characters 51
  // are dropped, and 199 plus the ellipsis make 200. Taking the prefix's size turns that count
  // into a byte offset, so no UTF-8 sequence is split.
  size_t drop = Utf8Prefix(text, chars - kErrorCharsShown + 1).size();
  return "\u2026" + text.substr(drop);
}

// An end whose handle is not in Running is ignored, so each started program is reported at most
// once.
void EventCall::ReportProgramEnd(const ProgramEnd& end) {
  auto started = Running.find(end.handle);
  if (started == Running.end()) return;
  RunningCall call = std::move(started->second);
  // Erased before anything is logged or shown: WriteLog may open a box, and by then IsRunning must
  // already say no.
  Running.erase(started);
  char how[40];
  std::snprintf(how, sizeof how, end.signaled ? "Ended by Signal : %d" : "Exit Status : %d",
                end.number);
  // A clock set back during the run is no negative time.
  long seconds =
      static_cast<long>(std::max<LocalMillis>(0, owner_.LocalNow() - call.started) / 1000);
  std::string detail = call.command + " - " + how + " - " + DurationText(seconds);
  std::filesystem::path output;
  FileInfo info;
  std::string error;
  // The file is named only if it is there and regular. Otherwise output stays empty, and so the
  // notice is given no file.
  if (!call.output.empty() && owner_.Files().Stat(call.output, false, &info, &error) &&
      info.regular) {
    output = call.output;
    detail += " - " + std::string(kOutputFolder) + "/" + output.filename().string();
  } else if (!call.output.empty()) {
    detail += " - no output";
  }
  if (settings_.ActLog == 1) WriteLog("Event Program Ended;", detail.c_str());
  NoteEnd(call.id,
          end.signaled ? "signal " + std::to_string(end.number) : std::to_string(end.number),
          seconds);
  // "Successful" only said that it started; a failure after that must not pass unseen.
  if (end.signaled || end.number != 0) {
    std::string lines = LastErrorLines(end.errorTail);
    // The ending comes first, then the program's last error lines if it left any: "Exit Status :
    // 1", a newline, then the lines.
    owner_.Notify("Program Failed - " + call.command, lines.empty() ? how : how + ("\n" + lines),
                  output);
  }
}
