#include "fields/entry_refusal.h"

#include <optional>
#include <string>

#include "fields/entry_text.h"
#include "fields/field_readers.h"
#include "platform/text/utf8_text.h"

const char* EntryRefusal(std::string_view e, int currentYear) {
  std::string_view command = e.size() > 18 ? e.substr(18) : std::string_view();
  if (!HasEntryLayout(e) || command.find('\0') != std::string_view::npos ||
      Utf8Length(command) > kCommandChars || command.size() >= Utf8Size(kCommandChars))
    return "Invalid Command Line";
  // Read as the date and time readers read their fields (month 00 is every
  // day); a recurring entry holds its form where the others hold the date.
  if (e[0] != '*') {
    std::optional<std::string> date = ParseDateText(e.substr(1, 8), "");
    if (!date || !DateAccepted(*date, currentYear)) return "Invalid Date";
  }
  std::optional<std::string> time = ParseTimeText(e.substr(11, 5));
  if (!time || !TimeAccepted(*time)) return "Invalid Time";
  return nullptr;
}
