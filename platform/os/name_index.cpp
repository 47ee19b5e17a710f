/*
 * Finds a name by linear probing: its hash picks a slot, and the probe steps on, wrapping at the
 * end, to the name or a free slot. Add and Find walk the same path and nothing is removed, so a
 * free slot proves a name absent. Growing before the array is over half full leaves such a slot
 * for every probe.
 */
#include "platform/os/name_index.h"

namespace {
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

size_t NameIndex::Hash(std::string_view name) {
  size_t h = 1469598103934665603ull;
  // Folded as in Same: names that differ only in case must start at the same slot.
  for (char c : name) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
  // Mixed down, as only the low bits choose the slot.
  h ^= h >> 32;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

bool NameIndex::Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the common case, a name asked as the file spells it
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool NameIndex::Add(std::string_view name, size_t value) {
  // A ninth name in 16 slots gives 18 > 16 and doubles them, even if it proves a duplicate.
  if ((count_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 16 : slots_.size() * 2);
  size_t mask = slots_.size() - 1;
  size_t h = Hash(name);
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    Entry& e = slots_[i];
    if (e.value == kNone) {
      e = Entry{name, value, h};
      ++count_;
      return true;
    }
    if (e.hash == h && Same(e.name, name)) return false;
  }
}

const NameIndex::Entry* NameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  size_t mask = slots_.size() - 1;
  size_t h = Hash(name);
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Entry& e = slots_[i];
    if (e.value == kNone) return nullptr;
    if (e.hash == h && Same(e.name, name)) return &e;
  }
}

void NameIndex::Reserve(size_t n) {
  size_t slots = 16;
  while (slots < n * 2) slots *= 2;
  if (slots > slots_.size()) Grow(slots);
}

void NameIndex::Grow(size_t slots) {
  std::vector<Entry> old(slots);
  old.swap(slots_);  // slots_ now the larger array, all free; old the entries
  size_t mask = slots_.size() - 1;
  for (const Entry& e : old) {
    if (e.value == kNone) continue;
    // The names in old all differ, so the first free slot will do.
    size_t i = e.hash & mask;
    while (slots_[i].value != kNone) i = (i + 1) & mask;
    slots_[i] = e;
  }
}
