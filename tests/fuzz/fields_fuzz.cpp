// The three field readers on any typed text: no crash, and a result that is
// null or of its exact shape.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/event_app.h"
#include "fields/entry_text.h"
#include "fields/field_readers.h"
#include "fields/recurrence.h"
#include "platform/headless/scripted_desktop.h"
#include "platform/text/utf8_text.h"
#include "platform/window_system/services.h"
#include "templates/control_ids.h"
#include "tests/fuzz/check.h"
#include "ui/event_dialog.h"

namespace {

struct Program {
  Program() {
    char dir[] = "/tmp/tolvarek-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    platform.launcher = &desk;
    platform.settingsDir = dir;
    for (const char* c : {"Tolvarek 1.0", "Invalid Time", "Invalid Date", "Invalid Command Line"})
      desk.AlwaysAnswer(c, IDOK);
    app = new TEventApp("Tolvarek", SW_SHOWNORMAL, platform,
                        TEventDialog::Make);  // lives as long as the fuzzer
    if (!app->Start()) std::abort();
    w = static_cast<TEventDialog*>(app->MainWindow());
  }
  ScriptedDesktop desk;
  Platform platform{desk};
  TEventApp* app;
  TEventDialog* w;
};

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Program p;
  std::string in(reinterpret_cast<const char*>(data), size);
  // Three texts separated by NUL: time, date, command.
  size_t a = in.find('\0'), b = a == std::string::npos ? a : in.find('\0', a + 1);
  std::string time = in.substr(0, a);
  std::string date =
      a == std::string::npos ? "" : in.substr(a + 1, b == std::string::npos ? b : b - a - 1);
  std::string command = b == std::string::npos ? "" : in.substr(b + 1);
  p.desk.Boxes.clear();

  p.w->UserType(IdTimeEdit, time);
  const char* t = p.w->ReadTime();
  if (t) {
    Check(std::strlen(t) == 5 && Digit(t[0]) && Digit(t[1]) && t[2] == ':' && Digit(t[3]) &&
              Digit(t[4]),
          "time shape");
    Check(std::strncmp(t, "24", 2) < 0 && t[3] <= '5', "time range");
  }
  p.w->UserType(IdDateEdit, date);
  const char* d = p.w->ReadDate();
  if (d)
    Check((std::strlen(d) == 8 && d[2] == '/' && d[5] == '/') || RecurrenceOf(d), "date shape");
  p.w->CommandBox->SetText("");
  p.w->UserType(IdCommandBox, command);
  std::string typed = p.w->CommandBox->GetText();
  if (const char* c = p.w->ReadCommand()) {
    // All three taken: what they arm is a day, every day and recurring dates for today.
    if (t && d) {
      p.w->LoadCheckedFields();
      const char* armed = p.app->EventDate;
      Check(std::strlen(armed) == 8 && armed[2] == '/' && armed[5] == '/', "armed date shape");
      Check(std::strcmp(armed, "00/00/00") != 0, "every-day date armed");
    }
    Check(Utf8Length(c) <= 80, "command length in characters");
    if (typed[0] == '+' || typed[0] == '=' || typed[0] == '*')
      Check(HasEntryLayout(typed) && typed.compare(18, std::string::npos, c) == 0, "entry split");
    else
      Check(typed == c, "command taken whole");
  } else {
    bool entry = !typed.empty() && (typed[0] == '+' || typed[0] == '=' || typed[0] == '*');
    std::string part = entry ? (typed.size() > 18 ? typed.substr(18) : "") : typed;
    bool tooLong = Utf8Length(part) > 80 || part.size() >= Utf8Size(80);
    // A saved entry is split only in its own layout; any other is refused.
    bool notLaidOut = entry && !HasEntryLayout(typed);
    Check(typed.empty() || typed[0] <= ' ' || static_cast<unsigned char>(typed[0]) >= 127 ||
              tooLong || typed.find('\0') != std::string::npos || typed == kWaitingText ||
              notLaidOut,
          "command refused without reason");
  }
  return 0;
}
