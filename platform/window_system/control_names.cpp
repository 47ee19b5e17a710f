#include "platform/window_system/control_names.h"

#include <sstream>

#include "platform/window_system/template_text.h"
#include "platform/window_system/win_types.h"

namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Join(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
  return out;
}

// By its top line: a drop-down's height is its open list, which may hang below the frame.
bool Inside(const DialogRect& in, const DialogRect& r) {
  return r.x >= in.x && r.x + r.cx <= in.x + in.cx && r.y >= in.y && r.y < in.y + in.cy;
}

bool HasOwnText(const ControlTemplate& c) {
  return !SpokenText(c.text).empty() && !IsIcon(c);
}

// One name per field a group title covers: "Current Time / Date ---- Event Time / Date"
// is "Current Time", "Current Date", "Event Time" and "Event Date".
std::vector<std::string> TitlePieces(std::string_view title) {
  std::vector<std::string> pieces;
  std::string plain = SplitMnemonic(title).plain;
  std::vector<std::string> part;
  auto flush = [&] {
    if (part.empty()) return;
    // "W1 W2 / X / Y": the words before the last one are shared by every piece.
    std::vector<std::vector<std::string>> alternatives(1);
    for (const std::string& w : part) {
      if (w == "/")
        alternatives.emplace_back();
      else
        alternatives.back().push_back(w);
    }
    const std::vector<std::string>& first = alternatives.front();
    std::string shared = first.size() > 1 ? Join(first, 0, first.size() - 1) : "";
    for (size_t i = 0; i < alternatives.size(); ++i) {
      std::string own = i == 0 ? (first.empty() ? "" : first.back()) : Join(alternatives[i], 0, 99);
      if (own.empty()) continue;
      pieces.push_back(shared.empty() ? own : shared + " " + own);
    }
    part.clear();
  };
  for (const std::string& w : Words(plain)) {
    if (w.find_first_not_of('-') == std::string::npos) {
      flush();
      continue;
    }
    part.push_back(w);
  }
  flush();
  return pieces;
}

// The letter of the nearest label or group before field i, if it leads to i:
// such a letter moves the focus to the first tab stop after its control.
char LabelKey(const DialogTemplate& t, size_t i) {
  const auto& cs = t.controls;
  for (size_t j = i; j-- > 0;) {
    if (cs[j].kind != ControlKind::Static && cs[j].kind != ControlKind::GroupBox) continue;
    const char letter = MnemonicLetter(cs[j].text);
    if (letter == 0) continue;
    for (size_t k = j + 1; k < cs.size(); ++k)
      if (Focusable(cs[k].kind) && (cs[k].style & WS_TABSTOP)) return k == i ? letter : 0;
    return 0;
  }
  return 0;
}

}  // namespace

std::string SpokenText(std::string_view text) {
  std::vector<std::string> kept;
  for (const std::string& w : Words(SplitMnemonic(text).plain))
    if (w.find_first_not_of('-') != std::string::npos) kept.push_back(w);
  return Join(kept, 0, kept.size());
}

std::vector<ControlName> ControlNames(const DialogTemplate& t) {
  const auto& cs = t.controls;
  std::vector<ControlName> names(cs.size());
  // A group holds what follows it inside its frame, up to the first control
  // that is not: the template order stays the reading order.
  for (size_t g = 0; g < cs.size(); ++g) {
    if (cs[g].kind != ControlKind::GroupBox) continue;
    for (size_t i = g + 1; i < cs.size(); ++i) {
      if (cs[i].kind == ControlKind::GroupBox || !Inside(cs[g].rect, cs[i].rect)) break;
      names[i].group = static_cast<int>(g);
    }
  }
  // One that stands inside a frame but comes later in the template (Iconize
  // Event after the buttons) is still read inside it, where it is seen.
  for (size_t i = 0; i < cs.size(); ++i) {
    if (names[i].group >= 0 || cs[i].kind == ControlKind::GroupBox) continue;
    for (size_t g = 0; g < i; ++g)
      if (cs[g].kind == ControlKind::GroupBox && Inside(cs[g].rect, cs[i].rect))
        names[i].group = static_cast<int>(g);
  }
  for (size_t i = 0; i < cs.size(); ++i) {
    if (HasOwnText(cs[i])) {
      names[i].name = SpokenText(cs[i].text);
      continue;
    }
    if (IsIcon(cs[i])) continue;
    bool field = cs[i].kind == ControlKind::Edit || cs[i].kind == ControlKind::ComboBox;
    std::string label;
    if (int g = names[i].group; g >= 0) {
      // The group's title names its fields and displays one by one where it
      // has a piece for each; otherwise the whole title names them all.
      std::vector<size_t> members;
      for (size_t j = static_cast<size_t>(g) + 1; j < cs.size() && names[j].group == g; ++j)
        if (!HasOwnText(cs[j]) && !IsIcon(cs[j])) members.push_back(j);
      std::vector<std::string> pieces = TitlePieces(cs[static_cast<size_t>(g)].text);
      label = SpokenText(cs[static_cast<size_t>(g)].text);
      if (pieces.size() == members.size())
        for (size_t k = 0; k < members.size(); ++k)
          if (members[k] == i) label = pieces[k];
    } else if (field) {
      for (size_t j = i; j-- > 0;)
        if (cs[j].kind == ControlKind::Static && HasOwnText(cs[j])) {
          label = SpokenText(cs[j].text);
          break;
        }
    }
    if (field) names[i].key = LabelKey(t, i);
    if (field)
      names[i].name = label;
    else
      names[i].description = label;
  }
  return names;
}
