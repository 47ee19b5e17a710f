/*
 * Reads INI files into memory, answers lookups that ignore ASCII case, and writes changes back by
 * replacing the whole file. Parse cuts one text into lines held as views and Serialize joins them
 * again, so comments, blank lines and repeated sections survive a rewrite. ProfileStore keeps a
 * parsed copy per path; Load reads it again when the file's stamp differs, unless a batch is open
 * or a change is unwritten. SetIn changes that copy, and Flush writes it at once or when the
 * outermost EndBatch runs.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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
  // Text after the bracket is ignored: "[ Main ] x" yields "Main".
  if (close == std::string_view::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// Reads the file in one go; a file that changed size meanwhile is read to its end.
void ReadWholeFile(const std::filesystem::path& file, size_t sizeHint, std::string* text) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // The spare byte lets the end show without growing the buffer: for 100 bytes the first read
  // fills 100 of 101, and the second asks for one and gets 0.
  text->resize(sizeHint + 1);
  size_t got = 0;
  for (;;) {
    if (got == text->size()) text->resize(text->size() * 2 + 4096);
    ssize_t n = ::read(fd, text->data() + got, text->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text->resize(got);
}

}  // namespace

// Folds case exactly as NoCaseEqual does; keys that compare equal must hash alike, or the maps
// would miss them.
size_t IniFile::NoCaseHash::operator()(std::string_view s) const {
  size_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
  return h;
}

bool IniFile::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The texts live behind pointers so that moving an IniFile leaves their addresses, and the views
// into them, valid. The nameless first section takes lines before any header, so sections_.back()
// exists from the start.
IniFile::IniFile()
    : text_(std::make_unique<std::string>()),
      written_(std::make_unique<std::deque<std::string>>()) {
  AddSection({});
}

IniFile::Section& IniFile::AddSection(std::string_view header) {
  sections_.push_back(Section{header, {}, {}});
  return sections_.back();
}

// A deque does not move its elements when it grows at the end, so earlier views stay good.
// Replaced values stay stored too.
std::string_view IniFile::Keep(std::string_view text) {
  return written_->emplace_back(text);
}

IniFile IniFile::Parse(std::string text) {
  IniFile f;
  *f.text_ = std::move(text);
  std::string_view all = *f.text_;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);  // CR LF, and stray CRs a value cannot keep

    std::string_view name;
    if (SectionName(line, &name)) {
      // The header line is kept whole for Serialize, while the index holds the trimmed name. The
      // nameless section gets no index entry, so Get cannot reach its keys, yet they are written
      // back.
      f.AddSection(line);
      // A section named twice: the first one is the one read and written.
      f.index_.emplace(name, f.sections_.size() - 1);
      continue;
    }
    Section& s = f.sections_.back();
    size_t eq = line.find('=');
    std::string_view key = eq == std::string_view::npos ? "" : Trim(line.substr(0, eq));
    // Lines without a usable key, such as comments, blanks or "=x", are stored whole under an
    // empty key, which tells Serialize to add no "=".
    if (key.empty() || key.front() == ';') {
      s.lines.push_back(Line{{}, line});
      continue;
    }
    // Only the key is trimmed; the value keeps its blanks. "Name = x" becomes key "Name" and text
    // " x", and is written back as "Name= x".
    s.lines.push_back(Line{key, line.substr(eq + 1)});
    // The first of two equal keys stays in the map. keyTwice then turns off FindLine's shortcut,
    // which could otherwise land on the second one.
    if (!s.keys.emplace(key, s.lines.size() - 1).second) s.keyTwice = true;
  }
  return f;
}

// Each line ends in a bare LF, so a file read with CR LF comes out with LF, and a last line
// without a line end gains one.
std::string IniFile::Serialize() const {
  size_t size = 0;
  for (const Section& s : sections_) {
    size += s.header.size() + 1;
    for (const Line& l : s.lines) size += l.key.size() + l.text.size() + 2;
  }
  std::string out;
  out.reserve(size);
  for (const Section& s : sections_) {
    if (!s.header.empty()) out.append(s.header).push_back('\n');
    for (const Line& l : s.lines) {
      if (!l.key.empty()) out.append(l.key).push_back('=');
      out.append(l.text).push_back('\n');
    }
  }
  return out;
}

size_t IniFile::FindLine(size_t si, std::string_view key) const {
  const Section& s = sections_[si];
  size_t next = hintLine_ + 1;
  size_t line;
  if (!s.keyTwice && hintSection_ == si && next < s.lines.size() &&
      NoCaseEqual{}(s.lines[next].key, key)) {
    line = next;
  } else {
    auto ki = s.keys.find(key);
    if (ki == s.keys.end()) return std::string_view::npos;
    line = ki->second;
  }
  hintSection_ = si;
  hintLine_ = line;
  return line;
}

// The pointer leads into the section's own line list, so use it before the next Set or reload,
// which can move or replace that list.
const std::string_view* IniFile::Get(std::string_view section, std::string_view key) const {
  auto si = index_.find(section);
  if (si == index_.end()) return nullptr;
  size_t line = FindLine(si->second, key);
  return line == std::string_view::npos ? nullptr : &sections_[si->second].lines[line].text;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  auto si = index_.find(section);
  if (si == index_.end()) {
    // A new section goes at the end, after a blank line when the file has text.
    Section* last = &sections_.back();
    bool fileHasText = !last->header.empty() || !last->lines.empty();
    if (fileHasText && !(last->lines.size() && last->lines.back().key.empty() &&
                         Trim(last->lines.back().text).empty()))
      last->lines.push_back(Line{{}, {}});
    std::string_view header = Keep("[" + std::string(section) + "]");
    AddSection(header);
    // The index key must be a view of the kept header, not of the caller's section, whose text may
    // be gone after this call.
    si = index_.emplace(header.substr(1, section.size()), sections_.size() - 1).first;
  }
  Section& s = sections_[si->second];
  if (size_t line = FindLine(si->second, key); line != std::string_view::npos) {
    // Only the text changes, so the key keeps the spelling it has in the file.
    s.lines[line].text = Keep(value);
    return;
  }
  // A new key follows the section's last key, before any blank lines that close it.
  std::string_view kept = Keep(key);
  // Steps back over closing blank lines only; a comment stops it. With lines A, B, blank, at goes
  // from 3 to 2 and the new key lands between B and the blank.
  size_t at = s.lines.size();
  while (at > 0 && s.lines[at - 1].key.empty() && Trim(s.lines[at - 1].text).empty()) --at;
  if (at == s.lines.size()) {
    s.lines.push_back(Line{kept, Keep(value)});
  } else {
    s.lines.insert(s.lines.begin() + static_cast<long>(at), Line{kept, Keep(value)});
    for (auto& [k, i] : s.keys)
      if (i >= at) ++i;
  }
  s.keys.emplace(kept, at);
}

// Device and inode count as well as size and time, so a file swapped in by a rename can be noticed
// even when those two match.
ProfileStore::Stamp ProfileStore::StampOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return Stamp{};
  return Stamp{true, st.st_dev, st.st_ino, st.st_size,
               static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

ProfileStore::Cached& ProfileStore::Load(const std::filesystem::path& file) {
  Cached& c = files_[file];
  // While a batch is open or a write is pending our own text is the truth.
  if (c.batch > 0 || c.dirty) return c;
  // Taken before the read: if the file changes in between, the stored stamp is already out of date
  // and the next Load reads again.
  Stamp now = StampOf(file);
  if (c.loaded && now == c.stamp) return c;
  std::string text;
  if (now.exists) ReadWholeFile(file, static_cast<size_t>(now.size), &text);
  c.ini = IniFile::Parse(std::move(text));
  c.stamp = now;
  c.loaded = true;
  return c;
}

const std::string_view* ProfileStore::Get(const std::filesystem::path& file,
                                          std::string_view section, std::string_view key) {
  return Load(file).ini.Get(section, key);
}

bool ProfileStore::Set(const std::filesystem::path& file, std::string_view section,
                       std::string_view key, std::string_view value) {
  return SetIn(file, Load(file), section, key, value);
}

bool ProfileStore::SetIn(const std::filesystem::path& file, Cached& c, std::string_view section,
                         std::string_view key, std::string_view value) {
  // A line break would end the line early and make the rest a line of its own.
  if (value.find_first_of("\r\n") != std::string_view::npos ||
      key.find_first_of("\r\n=[") != std::string_view::npos || Trim(key).empty()) {
    error_ = "the value or key holds a line break or is empty";
    return false;
  }
  const std::string_view* old = c.ini.Get(section, key);
  // An unchanged value costs no write, as long as the file existed when last stamped.
  if (old && *old == value && c.stamp.exists) return true;
  if (!(old && *old == value)) c.ini.Set(section, key, value);
  c.dirty = true;  // changed, or the file is missing and writing creates it
  if (c.batch > 0) return true;
  return Flush(file, c);
}

// Batches on one file nest: each call raises the count and returns the same Batch object. Load has
// to run before the count goes up, since it skips the disk check while a batch is open.
ProfileStore::Batch* ProfileStore::BeginBatch(const std::filesystem::path& file) {
  Cached& c = Load(file);
  ++c.batch;
  auto it = batches_.find(file);
  if (it == batches_.end()) it = batches_.emplace(file, Batch{}).first;
  it->second.store = this;
  it->second.path = &it->first;
  it->second.cached = &c;
  return &it->second;
}

// An inner EndBatch returns true with nothing written yet; the outermost one reports whether the
// write worked.
bool ProfileStore::EndBatch(Batch* batch) {
  Cached& c = *batch->cached;
  if (c.batch > 0) --c.batch;
  if (c.batch > 0 || !c.dirty) return true;
  return Flush(*batch->path, c);
}

bool ProfileStore::Flush(const std::filesystem::path& file, Cached& c) {
  // Cleared even if the write fails; left set, it would make Load go on returning the unwritten
  // text.
  c.dirty = false;
  bool ok = MakeDirectories(file.parent_path(), &error_) &&
            WriteFileAtomically(file, c.ini.Serialize(), &error_);
  // After a failure forget what could not be written: what we read is what the disk holds.
  c.loaded = ok;
  // Stamped after the write, so that our own change does not look like someone else's and cause a
  // reload.
  c.stamp = StampOf(file);
  return ok;
}

// Temporary files of writes that were killed half way are removed once they are
// a minute old; a younger one may belong to a second copy writing right now.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
  std::error_code ec;
  const std::string prefix = file.filename().string() + ".";
  auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    std::string name = e.path().filename().string();
    // Matches the shape mkstemp gives below: the file's name, a dot and six characters.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    auto age = now - e.last_write_time(ec);
    if (!ec && age > std::chrono::minutes(1)) std::filesystem::remove(e.path(), ec);
  }
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string* error) {
  RemoveStaleTemporaries(file);
  auto fail = [&](const char* what, int err) {
    if (error) *error = std::string(what) + ": " + std::strerror(err);
    return false;
  };
  // Made beside the target because rename cannot cross file systems; readers then find either the
  // old file or the new one, not a half.
  std::string tmp = file.string() + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail("cannot create a file in the settings directory", errno);
  struct stat st {};
  // A replaced file keeps its permission bits; a new one is open to its owner alone.
  mode_t mode = ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
  ::fchmod(fd, mode);
  const char* p = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so a full disk is reported in its place.
      int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("cannot write the file", err);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  if (::fsync(fd) != 0) {
    // Saved first, because close and unlink may overwrite errno.
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot write the file", err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot write the file", err);
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot replace the file", err);
  }
  return true;
}

bool MakeDirectories(const std::filesystem::path& dir, std::string* error) {
  // A bare file name has an empty parent path, which needs no folder.
  if (dir.empty()) return true;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    if (error) *error = "cannot create " + dir.string() + ": " + std::strerror(ENOTDIR);
    return false;
  }
  // Parents are made first, from the top down; the root is its own parent, and the comparison ends
  // the recursion there.
  if (dir.has_parent_path() && dir.parent_path() != dir &&
      !MakeDirectories(dir.parent_path(), error))
    return false;
  // EEXIST is accepted since another process may have made the folder after the stat above.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = "cannot create " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
