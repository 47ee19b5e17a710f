// The command, time and date readers: each takes its field, normalises it
// into a fixed shape, checks it, warns when it is not acceptable and writes
// the normalised text back.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/event_app.h"
#include "fields/calendar_date.h"
#include "fields/entry_text.h"
#include "fields/recurrence.h"
#include "platform/window_system/services.h"
#include "ui/event_dialog.h"

namespace {

// The command's length, as the typing limit counts it.
constexpr size_t kCommandChars = 80;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsWhite(char c) {
  return c == ' ' || (c >= 9 && c <= 13);
}

std::string Part(const std::string& s, size_t at, size_t length) {
  return at < s.size() ? s.substr(at, length) : std::string();
}

// Deletes line 0 and inserts the new text: the field then holds exactly it.
void Replace(TEdit* field, const std::string& text) {
  field->DeleteLine();
  field->Insert(text);
}

// At most 80 characters, and bytes that fit the buffer: stray continuation
// bytes count as no character, so the length alone does not bound the copy.
bool FitsCommand(const std::string& text) {
  return Utf8Length(text) <= kCommandChars && text.size() < Utf8Size(kCommandChars);
}

}  // namespace

const char* TEventDialog::ParseCommand() {
  std::memset(CommandBuffer, 0, sizeof CommandBuffer);
  // The whole text: a cut would start another program than the one typed or saved.
  std::string text = CommandBox->GetText();
  if (text.empty() || IsWhite(text[0])) return nullptr;
  // The program's own words in the box are no command to arm or to keep in the list.
  if (text == kWaitingText) return nullptr;
  // A NUL (a hand-edited entry) would end the command early: refused, never run cut.
  if (text.find('\0') != std::string::npos) return nullptr;
  if (text[0] == '+' || text[0] == '=' || text[0] == '*') {
    // Only a line in the entry layout is split: in any other, offset 18 may
    // fall inside a word and arm the tail of it, another program.
    if (!HasEntryLayout(text)) return nullptr;
    std::string command = Part(text, 18, std::string::npos);
    // Only a hand-edited file holds a longer one; refused rather than armed cut.
    if (!FitsCommand(command)) return nullptr;
    Replace(TimeEdit, Part(text, 11, 5));
    Replace(DateEdit, Part(text, 1, 8));
    std::memcpy(CommandBuffer, command.c_str(), command.size() + 1);
    return CommandBuffer;
  }
  auto first = static_cast<unsigned char>(text[0]);
  if (first < 32 || first >= 127) return nullptr;
  if (!FitsCommand(text)) return nullptr;
  std::memcpy(CommandBuffer, text.c_str(), text.size() + 1);
  return CommandBuffer;
}

const char* TEventDialog::CheckCommand(const char* text) {
  if (!text)
    MessageBox(this, "Select or enter a command.", "Invalid Command Line",
               MB_OK | MB_ICONEXCLAMATION);
  return text;
}

const char* TEventDialog::ReadCommand(bool load) {
  if (!CheckCommand(ParseCommand())) return nullptr;
  char* result = CommandBuffer;
  if (load) {
    std::snprintf(App()->EventCommand, sizeof App()->EventCommand, "%s", CommandBuffer);
    result = App()->EventCommand;
  }
  CommandBox->SetText("");
  CommandBox->SetText(result);
  return result;
}

const char* TEventDialog::ParseDate() {
  std::memset(DateBuffer, 0, sizeof DateBuffer);
  char in[9] = {};
  if (!DateEdit->GetLine(in, sizeof in)) {
    std::snprintf(DateBuffer, sizeof DateBuffer, "%s", DateText().c_str());
    return DateBuffer;
  }
  // A recurring date (Mo-Fr, **/15/**, 12/24/**) in its stored form; the
  // blanks after it are an entry's padding.
  std::string_view typed(in);
  typed = typed.substr(0, typed.find_last_not_of(' ') + 1);
  if (std::optional<std::string> form = RecurrenceOf(typed)) {
    std::snprintf(DateBuffer, sizeof DateBuffer, "%s", form->c_str());
    return DateBuffer;
  }
  for (int pos = 0; pos < 8; ++pos) {
    char c = in[pos];
    if (pos == 2 || pos == 5) {
      DateBuffer[pos] = '/';
      continue;
    }
    if (!IsDigit(c)) return nullptr;
    if (pos == 1 && in[0] == '0' && c == '0') {
      std::memcpy(DateBuffer, "00/00/00", 9);
      return DateBuffer;
    }
    DateBuffer[pos] = c;
  }
  return DateBuffer;
}

const char* TEventDialog::CheckDate(const char* text) {
  // Beyond the digit ranges, a date that never comes is refused too: it would
  // be armed and then never called.
  bool ok = text && ((text[0] <= '1' && text[3] <= '3' &&
                      (std::strcmp(text, "00/00/00") == 0 || CalendarDay(text, CurrentYear()))) ||
                     RecurrenceOf(text));
  if (ok) return text;
  MessageBox(this, "Please enter a valid date. Check that the format is MM/DD/YY. or 00/00/00",
             "Invalid Date", MB_OK | MB_ICONEXCLAMATION);
  return nullptr;
}

const char* TEventDialog::ReadDate(bool load) {
  if (!CheckDate(ParseDate())) return nullptr;
  if (!load) {
    Replace(DateEdit, DateBuffer);
    return DateBuffer;
  }
  if (std::strcmp(DateBuffer, "00/00/00") == 0 || RecurrenceOf(DateBuffer))
    std::snprintf(DateBuffer, sizeof DateBuffer, "%s", DateText().c_str());
  std::memcpy(App()->EventDate, DateBuffer, sizeof DateBuffer);
  Replace(DateEdit, App()->EventDate);
  return App()->EventDate;
}

const char* TEventDialog::ParseTime() {
  std::memset(TimeBuffer, 0, sizeof TimeBuffer);
  char in[6] = {};
  if (!TimeEdit->GetLine(in, sizeof in) || IsWhite(in[0])) return nullptr;
  char* out = TimeBuffer;
  auto finish = [&]() -> const char* {
    TimeBuffer[5] = '\0';
    return TimeBuffer;
  };
  enum State { Start, OneHourDigit, HoursWithoutDigit, Hours, Colon, Minute } state = Start;
  for (int pos = 0; pos < 5; ++pos) {
    char c = in[pos];
    bool digit = IsDigit(c);
    switch (state) {
      case Start:
        if (digit) {
          out[0] = c;
          state = OneHourDigit;
        } else {
          out[0] = out[1] = '0';
          state = HoursWithoutDigit;
        }
        break;
      case OneHourDigit:
        if (digit) {
          out[1] = c;
        } else {
          out[1] = out[0];
          out[0] = '0';
        }
        state = Hours;
        break;
      case HoursWithoutDigit:
        if (!digit) return nullptr;
        out[2] = ':';
        out[3] = c;
        state = Minute;
        break;
      case Hours:
        out[2] = ':';
        if (digit) {
          out[3] = c;
          state = Minute;
        } else {
          state = Colon;
        }
        break;
      case Colon:
        if (digit) {
          out[3] = c;
          state = Minute;
        } else {
          out[3] = out[4] = '0';
          return finish();
        }
        break;
      case Minute:
        out[4] = digit ? c : '0';
        return finish();
    }
  }
  return finish();
}

const char* TEventDialog::CheckTime(const char* text) {
  bool ok = text && text[0] <= '2' && text[2] == ':' && text[3] <= '5' &&
            (text[0] != '2' || text[1] <= '3');
  if (ok) return text;
  MessageBox(this, "Please enter a valid time.  Check for an out of range number or leading space.",
             "Invalid Time", MB_OK | MB_ICONEXCLAMATION);
  return nullptr;
}

const char* TEventDialog::ReadTime(bool load) {
  if (!CheckTime(ParseTime())) return nullptr;
  if (!load) {
    Replace(TimeEdit, TimeBuffer);
    return TimeBuffer;
  }
  std::memcpy(App()->EventTime, TimeBuffer, sizeof TimeBuffer);
  Replace(TimeEdit, App()->EventTime);
  return App()->EventTime;
}

void TEventDialog::LoadCheckedFields() {
  std::snprintf(App()->EventCommand, sizeof App()->EventCommand, "%s", CommandBuffer);
  // Every day, or a day a recurring date names: the list arms it for today.
  if (std::strcmp(DateBuffer, "00/00/00") == 0 || RecurrenceOf(DateBuffer))
    std::snprintf(DateBuffer, sizeof DateBuffer, "%s", DateText().c_str());
  std::memcpy(App()->EventDate, DateBuffer, sizeof DateBuffer);
  Replace(DateEdit, App()->EventDate);
  std::memcpy(App()->EventTime, TimeBuffer, sizeof TimeBuffer);
}
