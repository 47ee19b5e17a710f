// The names of an INI file (its sections, a section's keys), each to a
// number, found without regard to ASCII case. One array with open addressing:
// a list of 65535 keys is one allocation, not one node per key, and a lookup
// looks at one slot or a few. The names are views that the owner keeps alive.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class NameIndex {
 public:
  struct Entry {
    std::string_view name;
    size_t value = kNone;
    size_t hash = 0;  // kept: a probe passes other names, and growing moves them, unhashed
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // Adds name -> value (not kNone); false, and the first kept, when name is there.
  bool Add(std::string_view name, size_t value);
  // Room for n names in all, made at once: a long list grows its array once.
  void Reserve(size_t n);
  // The entry of name, or null.
  const Entry* Find(std::string_view name) const;
  size_t Size() const { return count_; }

  static size_t Hash(std::string_view name);
  static bool Same(std::string_view a, std::string_view b);

 private:
  void Grow(size_t slots);

  std::vector<Entry> slots_;  // a power of two of them, at most half in use
  size_t count_ = 0;
};
