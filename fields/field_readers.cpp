#include "fields/field_readers.h"

#include "fields/calendar_date.h"
#include "fields/entry_text.h"
#include "fields/recurrence.h"
#include "platform/text/utf8_text.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsWhite(char c) {
  return c == ' ' || (c >= 9 && c <= 13);
}

std::string Part(const std::string& s, size_t at, size_t length) {
  return at < s.size() ? s.substr(at, length) : std::string();
}

// The field as the readers see it: at most size characters, a NUL past its end.
char At(std::string_view field, size_t pos) {
  return pos < field.size() ? field[pos] : '\0';
}

}  // namespace

// Stray continuation bytes count as no character, so the length alone does
// not bound the copy.
bool FitsCommand(const std::string& text) {
  return Utf8Length(text) <= kCommandChars && text.size() < Utf8Size(kCommandChars);
}

std::optional<CommandRead> ParseCommandText(const std::string& text) {
  if (text.empty() || IsWhite(text[0])) return std::nullopt;
  // The program's own words in the box are no command to arm or to keep in the list.
  if (text == kWaitingText) return std::nullopt;
  // A NUL (a hand-edited entry) would end the command early: refused, never run cut.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  if (text[0] == '+' || text[0] == '=' || text[0] == '*') {
    // Only a line in the entry layout is split: in any other, offset 18 may
    // fall inside a word and arm the tail of it, another program.
    if (!HasEntryLayout(text)) return std::nullopt;
    std::string command = Part(text, 18, std::string::npos);
    // Only a hand-edited file holds a longer one; refused rather than armed cut.
    if (!FitsCommand(command)) return std::nullopt;
    return CommandRead{command, Part(text, 11, 5), Part(text, 1, 8)};
  }
  auto first = static_cast<unsigned char>(text[0]);
  if (first < 32 || first >= 127) return std::nullopt;
  if (!FitsCommand(text)) return std::nullopt;
  return CommandRead{text, std::nullopt, std::nullopt};
}

std::optional<std::string> ParseDateText(std::string_view field, std::string_view today) {
  if (field.empty() || field.size() > 8) return std::string(today);
  // A recurring date (Mo-Fr, **/15/**, 12/24/**) in its stored form; the
  // blanks after it are an entry's padding.
  std::string_view typed = field.substr(0, field.find('\0'));
  typed = typed.substr(0, typed.find_last_not_of(' ') + 1);
  if (std::optional<std::string> form = RecurrenceOf(typed)) return form;
  std::string out(8, '\0');
  for (size_t pos = 0; pos < 8; ++pos) {
    char c = At(field, pos);
    if (pos == 2 || pos == 5) {
      out[pos] = '/';
      continue;
    }
    if (!IsDigit(c)) return std::nullopt;
    if (pos == 1 && field[0] == '0' && c == '0') return std::string("00/00/00");
    out[pos] = c;
  }
  return out;
}

bool DateAccepted(std::string_view d, int currentYear) {
  // Beyond the digit ranges, a date that never comes is refused too: it would
  // be armed and then never called.
  return (d.size() == 8 && d[0] <= '1' && d[3] <= '3' &&
          (d == "00/00/00" || CalendarDay(d, currentYear))) ||
         RecurrenceOf(d);
}

std::optional<std::string> ParseTimeText(std::string_view field) {
  if (field.empty() || field.size() > 5 || IsWhite(field[0])) return std::nullopt;
  char out[6] = {};
  auto finish = [&] { return std::string(out, 5); };
  enum State { Start, OneHourDigit, HoursWithoutDigit, Hours, Colon, Minute } state = Start;
  for (size_t pos = 0; pos < 5; ++pos) {
    char c = At(field, pos);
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
        if (!digit) return std::nullopt;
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
          return std::optional<std::string>(finish());
        }
        break;
      case Minute:
        out[4] = digit ? c : '0';
        return std::optional<std::string>(finish());
    }
  }
  return std::optional<std::string>(finish());
}

bool TimeAccepted(std::string_view t) {
  return t.size() == 5 && t[0] <= '2' && t[2] == ':' && t[3] <= '5' && (t[0] != '2' || t[1] <= '3');
}
