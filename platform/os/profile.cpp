#include "platform/os/profile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string Octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

}  // namespace

ProfileStore::Stamp ProfileStore::StampOf(const FileInfo& info) {
  return {info.exists, info.dev, info.ino, info.size, info.mtimeNs};
}

std::filesystem::path ProfileStore::Target(const std::filesystem::path& file) {
  std::filesystem::path at = file, next;
  // As many links as the system itself follows.
  for (int hops = 0; hops < 40 && Files().ReadLink(at, &next); ++hops)
    at = next.is_absolute() ? next : at.parent_path() / next;
  return at;
}

namespace {

// Under home, or home itself.
bool Inside(const std::filesystem::path& p, const std::filesystem::path& home) {
  auto [h, q] = std::mismatch(home.begin(), home.end(), p.begin(), p.end());
  return h == home.end();
}

// The folders above dir, nearest first: up to $HOME when dir is inside it,
// else up to /; on the path as written and on the path its links lead to,
// since whoever can write any of them can swap what lies below.
std::vector<std::filesystem::path> FoldersAbove(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  std::filesystem::path home;
  if (const char* h = std::getenv("HOME"); h && *h == '/') {
    home = std::filesystem::path(h).lexically_normal();
    if (!home.has_filename() && home != home.root_path()) home = home.parent_path();
  }
  std::filesystem::path real = std::filesystem::weakly_canonical(dir, ec);
  std::filesystem::path realHome =
      home.empty() ? home : std::filesystem::weakly_canonical(home, ec);
  auto walk = [&](std::filesystem::path at, const std::filesystem::path& top) {
    bool inside = !top.empty() && Inside(at, top);
    while (at.has_relative_path() && !(inside && at == top)) {
      at = at.parent_path();
      if (std::find(out.begin(), out.end(), at) == out.end()) out.push_back(at);
    }
  };
  walk(std::filesystem::absolute(dir, ec).lexically_normal(), home);
  if (!real.empty()) walk(real, realHome);
  return out;
}

}  // namespace

std::string ProfileStore::Unsafe(const std::filesystem::path& file) {
  const uid_t me = ::geteuid();
  std::string why;
  // above: a folder over the one that holds the file, which may be sticky
  // like /tmp: there nobody else can rename or remove what is ours.
  auto check = [&](const std::filesystem::path& p, bool followLinks, bool above) {
    FileInfo info;
    if (!why.empty() || !Files().Stat(p, followLinks, &info, nullptr) || !info.exists || info.link)
      return;
    bool ownedWell = info.owner == me || info.owner == 0;
    if ((info.mode & 022) && !(above && (info.mode & 01000) && ownedWell))
      why = p.string() + " can be written by " +
            ((info.mode & 022) == 022 ? "group and others"
             : (info.mode & 020)      ? "its group"
                                      : "others") +
            " (mode " + Octal(info.mode) + "); chmod go-w " + p.string() + " mends it";
    else if (!ownedWell)
      why = p.string() + " belongs to user " + std::to_string(info.owner) + ", not to user " +
            std::to_string(me) + "; chown " + std::to_string(me) + " " + p.string() +
            " (as root) mends it";
  };
  auto checkAll = [&](const std::filesystem::path& f) {
    check(f.parent_path(), true, false);
    check(f, false, false);
    for (const std::filesystem::path& folder : FoldersAbove(f.parent_path()))
      check(folder, true, true);
  };
  checkAll(file);
  std::filesystem::path target = Target(file);
  if (target != file) checkAll(target);
  return why;
}

void ProfileStore::Refuse(const std::filesystem::path& file, Cached& c, std::string why,
                          bool unsafe) {
  c.refused = std::move(why);
  c.ini = IniFile();
  c.stamp = Stamp{};
  c.loaded = true;
  if (unsafe) unsafeDirs_.push_back(file.parent_path());
}

ProfileStore::Cached& ProfileStore::Load(const std::filesystem::path& file) {
  Cached& c = cache_[file];
  // While a batch is open or a write is pending our own text is the truth;
  // a refused file stays refused for the run.
  if (c.batch > 0 || c.dirty || !c.refused.empty()) return c;
  FileInfo info;
  std::string why;
  if (!Files().Stat(file, true, &info, &why)) {
    Refuse(file, c, why, false);
    return c;
  }
  Stamp now = StampOf(info);
  if (c.loaded && now == c.stamp) return c;
  if (info.exists && !info.regular) {
    Refuse(file, c, "it is not a regular file", false);
    return c;
  }
  if (std::string unsafe = Unsafe(file); !unsafe.empty()) {
    Refuse(file, c, unsafe, true);
    return c;
  }
  std::string text;
  if (info.exists && Files().Read(file, kSizeLimit, &text, &why) == ReadResult::Failed) {
    Refuse(file, c, why, false);
    return c;
  }
  c.ini = IniFile::Parse(std::move(text));
  c.stamp = now;
  c.loaded = true;
  return c;
}

const std::string* ProfileStore::Refusal(const std::filesystem::path& file) {
  Cached& c = Load(file);
  return c.refused.empty() ? nullptr : &c.refused;
}

bool ProfileStore::MayWriteIn(const std::filesystem::path& dir) const {
  return std::find(unsafeDirs_.begin(), unsafeDirs_.end(), dir) == unsafeDirs_.end();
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
  auto refuse = [&](std::string why) {
    error_ = std::move(why);
    if (c.batch > 0) c.failed = true;  // the batch then writes nothing at all
    return false;
  };
  if (!c.refused.empty())
    return refuse(file.string() + " is not written in this run: " + c.refused);
  const std::string_view* old = c.ini.Get(section, key);
  bool same = old && *old == value;
  // A value the file holds was read from one line, so only a new one is checked.
  // A line break would end the line early and make the rest a line of its own.
  if (!same && !c.ini.Takes(value))
    return refuse("the value of " + std::string(key) + " holds a line break");
  if (!same && !IniFile::WritableKey(key))
    return refuse("the key \"" + std::string(key) + "\" holds a line break or '=' or is empty");
  if (same && c.stamp.exists) return true;
  if (!same) c.ini.Set(section, key, value);
  c.dirty = true;  // changed, or the file is missing and writing creates it
  if (c.batch > 0) return true;
  return Flush(file, c);
}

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

bool ProfileStore::EndBatch(Batch* batch) {
  Cached& c = *batch->cached;
  if (c.batch > 0) --c.batch;
  if (c.batch > 0) return true;
  if (c.failed) {
    // All or nothing: forget the batch's writes; what the disk holds stands.
    c.failed = false;
    c.dirty = false;
    if (c.refused.empty()) c.loaded = false;
    return false;
  }
  if (!c.dirty) return true;
  return Flush(*batch->path, c);
}

bool ProfileStore::Flush(const std::filesystem::path& file, Cached& c) {
  c.dirty = false;
  // A link keeps its place: the file it leads to is replaced, in its own folder.
  std::filesystem::path target = Target(file);
  bool ok = Files().MakeDirectories(target.parent_path(), &error_) &&
            Files().Replace(target, c.ini.Serialize(), &error_);
  // After a failure forget what could not be written: what we read is what the disk holds.
  c.loaded = ok;
  FileInfo info;
  Files().Stat(file, true, &info, nullptr);
  c.stamp = StampOf(info);
  return ok;
}
