// The INI store on any bytes: no crash, text written is read back the same,
// and what is set is what is then read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/profile.h"
#include "tests/fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  IniFile f = IniFile::Parse(in);
  std::string once = f.Serialize();
  Check(IniFile::Parse(once).Serialize() == once, "written text reads back the same");

  // A key and value made of the input's last bytes, as the profile writer allows them.
  std::string key = "K", value;
  for (size_t i = size / 2; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\r' || c == '\n') continue;
    if (i % 3 == 0 && c != '=' && c != '[' && c != ' ' && c != '\t' && c != ';') key.push_back(c);
    value.push_back(c);
  }
  f.Set("fuzzed section", key, value);
  IniFile back = IniFile::Parse(f.Serialize());
  const std::string_view* got = back.Get("FUZZED SECTION", key);
  Check(got && *got == value, "a value set is the value read");
  return 0;
}
