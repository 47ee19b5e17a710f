#include "platform/os/ini_file.h"

#include <algorithm>

namespace {

constexpr size_t kLongSection = 64;

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The name of a "[name]" line, or false.
bool SectionName(std::string_view line, std::string_view* name) {
  std::string_view t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

}  // namespace

IniFile::IniFile()
    : text_(std::make_unique<std::string>()),
      written_(std::make_unique<std::deque<std::string>>()) {
  AddSection({});
}

IniFile::Section& IniFile::AddSection(std::string_view header) {
  sections_.push_back(Section{header, {}, {}, {}, {}});
  return sections_.back();
}

std::string_view IniFile::Keep(std::string_view text) {
  return written_->emplace_back(text);
}

IniFile IniFile::Parse(std::string text) {
  IniFile f;
  *f.text_ = std::move(text);
  std::string_view all = *f.text_;
  size_t pos = 0;
  if (all.substr(0, 3) == "\xEF\xBB\xBF") {
    f.byteOrderMark_ = true;
    pos = 3;
  }
  // The first line's end is the file's: LF, CR LF, or CR alone (as an old
  // Mac editor leaves it), where a CR not before an LF ends a line too.
  bool crOnly = false;
  if (size_t first = all.find_first_of("\r\n", pos); first != std::string_view::npos) {
    size_t k = first;
    while (k < all.size() && all[k] == '\r') ++k;
    if (k == first)
      f.newline_ = "\n";
    else if (k < all.size() && all[k] == '\n')
      f.newline_ = "\r\n";
    else
      crOnly = true;
    if (crOnly) f.newline_ = "\r";
  }
  // Lines left, for the long section's room: at most one a line end byte.
  size_t linesLeft = 1;
  if (crOnly) {
    for (size_t at = all.find_first_of("\r\n", pos); at != std::string_view::npos;
         at = all.find_first_of("\r\n", at + 1))
      ++linesLeft;
  } else {
    for (size_t at = all.find('\n', pos); at != std::string_view::npos; at = all.find('\n', at + 1))
      ++linesLeft;
  }
  while (pos < all.size()) {
    size_t end = crOnly ? all.find_first_of("\r\n", pos) : all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    size_t next = end + 1;
    if (crOnly && end + 1 < all.size() && all[end] == '\r' && all[end + 1] == '\n') ++next;
    std::string_view ending = all.substr(end, std::min(next, all.size()) - end);
    pos = next;
    if (linesLeft > 0) --linesLeft;
    if (!crOnly) {
      // CR LF, and stray CRs a value cannot keep: part of the line's end.
      size_t body = line.size();
      while (body > 0 && line[body - 1] == '\r') --body;
      ending = all.substr(end - (line.size() - body), line.size() - body + ending.size());
      line = line.substr(0, body);
    }
    // A last line that ends in nothing but CRs takes the file's end when written.
    if (!ending.empty() && ending.back() != '\n' && !crOnly) ending = {};

    std::string_view name;
    if (SectionName(line, &name)) {
      f.AddSection(line).headerEnd = ending;
      // A section named twice: the first one is the one read and written.
      f.index_.Add(name, f.sections_.size() - 1);
      continue;
    }
    Section& s = f.sections_.back();
    // A long section (the list) is given room for the rest of the file at
    // once: its lines are made once, not again at every doubling.
    if (s.lines.size() == kLongSection) s.lines.reserve(kLongSection + linesLeft + 1);
    size_t eq = line.find('=');
    std::string_view key = eq == std::string_view::npos ? "" : Trim(line.substr(0, eq));
    if (key.empty() || key.front() == ';') {
      s.lines.push_back(Line{{}, line, {}, ending});
      continue;
    }
    s.lines.push_back(Line{key, line.substr(eq + 1), line.substr(0, eq), ending});
  }
  for (Section& s : f.sections_) {
    size_t at = s.lines.size();
    while (at > 0 && IsBlank(s.lines[at - 1])) --at;
    s.tail.assign(s.lines.begin() + static_cast<long>(at), s.lines.end());
    s.lines.resize(at);
  }
  return f;
}

std::vector<std::pair<std::string_view, std::string_view>> IniFile::Keys() const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  for (const Section& s : sections_) {
    std::string_view name;
    if (!s.header.empty() && !SectionName(s.header, &name)) continue;
    for (const Line& l : s.lines)
      if (!l.key.empty()) out.emplace_back(name, l.key);
  }
  return out;
}

std::vector<std::pair<std::string_view, std::string_view>> IniFile::Pairs(
    std::string_view section) const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  size_t si = FindSection(section);
  if (si == std::string_view::npos) return out;
  out.reserve(sections_[si].lines.size());
  for (const Line& l : sections_[si].lines)
    if (!l.key.empty()) out.emplace_back(l.key, l.text);
  return out;
}

void IniFile::MakeIndex(const Section& s) {
  if (s.indexed) return;
  s.keys.Reserve(s.lines.size() + 1);
  for (size_t i = 0; i < s.lines.size(); ++i)
    if (!s.lines[i].key.empty() && !s.keys.Add(s.lines[i].key, i)) s.keyTwice = true;
  s.indexed = true;
}

bool IniFile::IsBlank(const Line& l) {
  return l.key.empty() && Trim(l.text).empty();
}

bool IniFile::Writable(std::string_view value) {
  // One memchr-style scan for the line feed; a final CR is one look.
  return value.find('\n') == std::string_view::npos && (value.empty() || value.back() != '\r');
}

// One pass over the key; find_first_of would search the set once per character.
bool IniFile::WritableKey(std::string_view key) {
  for (char c : key)
    if (c == '\r' || c == '\n' || c == '=' || c == '[') return false;
  return !Trim(key).empty();
}

bool IniFile::Takes(std::string_view value) const {
  return Writable(value) && (newline_ != "\r" || value.find('\r') == std::string_view::npos);
}

std::string IniFile::Serialize() const {
  auto endOf = [this](std::string_view end) { return end.empty() ? newline_ : end; };
  size_t size = 3;
  for (const Section& s : sections_) {
    size += s.header.size() + endOf(s.headerEnd).size();
    for (const Line& l : s.lines)
      size += l.written.size() + l.text.size() + 1 + endOf(l.end).size();
    for (const Line& l : s.tail) size += l.text.size() + endOf(l.end).size();
  }
  std::string out;
  out.reserve(size);
  if (byteOrderMark_) out.append("\xEF\xBB\xBF");
  for (const Section& s : sections_) {
    if (!s.header.empty()) out.append(s.header).append(endOf(s.headerEnd));
    for (const Line& l : s.lines) {
      if (!l.key.empty()) out.append(l.written).push_back('=');
      out.append(l.text).append(endOf(l.end));
    }
    for (const Line& l : s.tail) out.append(l.text).append(endOf(l.end));
  }
  return out;
}

size_t IniFile::FindSection(std::string_view section) const {
  if (lastSection_ != std::string_view::npos && NameIndex::Same(lastSectionName_, section))
    return lastSection_;
  const NameIndex::Entry* si = index_.Find(section);
  if (!si) return std::string_view::npos;
  // Sections are only ever added, so a name once found keeps its index.
  lastSectionName_ = si->name;
  lastSection_ = si->value;
  return si->value;
}

size_t IniFile::FindLine(size_t si, std::string_view key) const {
  const Section& s = sections_[si];
  // The hints are sure only once it is known that no key stands twice.
  MakeIndex(s);
  size_t next = hintLine_ + 1;
  size_t line;
  bool hinted = !s.keyTwice && hintSection_ == si;
  if (hinted && next < s.lines.size() && NameIndex::Same(s.lines[next].key, key)) {
    line = next;
  } else if (hinted && hintLine_ < s.lines.size() && NameIndex::Same(s.lines[hintLine_].key, key)) {
    line = hintLine_;  // a Set of the key just read
  } else {
    const NameIndex::Entry* ki = s.keys.Find(key);
    if (!ki) return std::string_view::npos;
    line = ki->value;
  }
  hintSection_ = si;
  hintLine_ = line;
  return line;
}

const std::string_view* IniFile::Get(std::string_view section, std::string_view key) const {
  size_t si = FindSection(section);
  if (si == std::string_view::npos) return nullptr;
  size_t line = FindLine(si, key);
  return line == std::string_view::npos ? nullptr : &sections_[si].lines[line].text;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  size_t si = FindSection(section);
  if (si == std::string_view::npos) {
    // A new section goes at the end, after a blank line when the file has text.
    Section* last = &sections_.back();
    bool fileHasText = !last->header.empty() || !last->lines.empty() || !last->tail.empty();
    if (fileHasText && last->tail.empty()) last->tail.push_back(Line{{}, {}, {}, {}});
    // Appended rather than "[" + std::string: g++ 12 at -O3 warns on the
    // latter with a false -Wrestrict.
    std::string bracketed;
    bracketed.reserve(section.size() + 2);
    bracketed.append(1, '[').append(section).append(1, ']');
    std::string_view header = Keep(bracketed);
    AddSection(header);
    si = sections_.size() - 1;
    index_.Add(header.substr(1, section.size()), si);
  }
  Section& s = sections_[si];
  if (size_t line = FindLine(si, key); line != std::string_view::npos) {
    s.lines[line].text = Keep(value);
    return;
  }
  // A new key follows the section's last line, before the blank lines that close it.
  std::string_view kept = Keep(key);
  s.lines.push_back(Line{kept, Keep(value), kept, {}});
  if (s.indexed) s.keys.Add(kept, s.lines.size() - 1);
}
