// INI files as the profile functions see them: sections and keys matched
// without regard to case and kept in the order first written; a value is
// everything after the first '=' to the line end; lines that are neither a
// section nor a key (comments, junk) are kept as they stand. A UTF-8
// byte-order mark at the start is read as nothing and written back. Lines end
// in LF or CR LF, or in CR alone in a file whose first line ends so; each
// line keeps its own end, and a line written new takes the first line's.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/name_index.h"

class IniFile {
 public:
  IniFile();
  // Keeps text as its buffer: lines and values are views into it until written.
  static IniFile Parse(std::string text);
  std::string Serialize() const;

  // nullptr when the section or key is missing; good until the next Set.
  const std::string_view* Get(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // What Set can write so that Parse gives it back unchanged: no line feed,
  // and no CR at the end (a CR ending a line is taken as part of its end).
  static bool Writable(std::string_view value);
  // The same for this file: where a lone CR ends a line, no CR at all.
  bool Takes(std::string_view value) const;
  // A key Set can write: not blank, and no line break, '=' or '['.
  static bool WritableKey(std::string_view key);

  // Each section name and key as Get finds them, in file order (twice-named
  // ones too: Get gives the first).
  std::vector<std::pair<std::string_view, std::string_view>> Keys() const;
  // The keys and values of section in file order, a twice-named key each
  // time; empty when there is no such section.
  std::vector<std::pair<std::string_view, std::string_view>> Pairs(std::string_view section) const;

 private:
  // Name without regard to case -> first line or section with it.
  using Index = NameIndex;
  struct Line {
    std::string_view key;   // empty for a line that is kept as it stands
    std::string_view text;  // the value, or the whole line
    // The key as it stands before its '=', blanks included: written back so,
    // a line reads back the same (a blank before a byte-order mark stays).
    std::string_view written;
    // The line's end as read (stray CRs before it included); empty: the file's.
    std::string_view end;
  };
  struct Section {
    std::string_view header;  // the header line; empty for the lines before any
    std::string_view headerEnd;
    std::vector<Line> lines;
    // The blank lines that close the section, apart: a new key goes before
    // them without moving the lines after it.
    std::vector<Line> tail;
    // Made at the first lookup the hints cannot answer: a list read in one
    // pass, as a start or --upcoming reads it, never needs it.
    mutable Index keys;
    mutable bool indexed = false;
    mutable bool keyTwice = false;  // some key stands twice: only the index knows the first
  };
  static bool IsBlank(const Line& l);
  static void MakeIndex(const Section& s);
  Section& AddSection(std::string_view header);
  // The line of key in section s, or npos: the line after the last one found
  // first (keys are mostly read and written in file order), else the index.
  size_t FindLine(size_t s, std::string_view key) const;
  // The index of the named section, or npos: the last one found first.
  size_t FindSection(std::string_view section) const;
  // A lasting copy of text written by Set.
  std::string_view Keep(std::string_view text);

  std::unique_ptr<std::string> text_;  // held by pointer: views into it survive moves
  std::unique_ptr<std::deque<std::string>> written_;
  std::vector<Section> sections_;
  Index index_;
  bool byteOrderMark_ = false;
  std::string_view newline_ = "\n";  // what a line written new ends with
  mutable size_t hintSection_ = 0, hintLine_ = 0;
  mutable std::string_view lastSectionName_;
  mutable size_t lastSection_ = std::string_view::npos;
};
