// The INI store on any bytes: no crash, text written is read back the same,
// every value read can be written back and then reads the same, and what is
// set is what is then read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/profile.h"
#include "tests/fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  IniFile f = IniFile::Parse(in);
  std::string once = f.Serialize();
  Check(IniFile::Parse(once).Serialize() == once, "written text reads back the same");

  // Read, write every value back, read again: the same values.
  struct Value {
    std::string section, key, value;
  };
  std::vector<Value> read;
  for (auto [section, key] : f.Keys()) {
    const std::string_view* v = f.Get(section, key);
    if (!v) continue;  // in a section named twice: only the first is read
    Check(IniFile::Writable(*v), "a value read is a value the writer takes");
    read.push_back({std::string(section), std::string(key), std::string(*v)});
  }
  for (const Value& v : read) f.Set(v.section, v.key, v.value);
  Check(f.Serialize() == once, "values written back unchanged leave the text unchanged");
  IniFile again = IniFile::Parse(f.Serialize());
  for (const Value& v : read) {
    const std::string_view* got = again.Get(v.section, v.key);
    Check(got && *got == v.value, "a value written back reads the same");
  }

  // A key and value made of the input's last bytes, as the profile writer allows them.
  std::string key = "K", value;
  for (size_t i = size / 2; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\n') continue;
    if (i % 3 == 0 && c != '=' && c != '[' && c != ' ' && c != '\t' && c != ';' && c != '\r')
      key.push_back(c);
    value.push_back(c);
  }
  while (!value.empty() && value.back() == '\r') value.pop_back();
  Check(IniFile::Writable(value), "the writer takes a value without LF and a final CR");
  // A file whose lines end in a lone CR takes no CR in a value.
  if (!f.Takes(value)) {
    Check(value.find('\r') != std::string::npos, "only a CR is refused");
    return 0;
  }
  f.Set("fuzzed section", key, value);
  IniFile back = IniFile::Parse(f.Serialize());
  const std::string_view* got = back.Get("FUZZED SECTION", key);
  Check(got && *got == value, "a value set is the value read");
  return 0;
}
