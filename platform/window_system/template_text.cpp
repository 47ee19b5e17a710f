/*
 * Reads the texts and style bits of dialog templates so that back ends agree on mnemonics,
 * wrapping and size. SplitMnemonic is the base for the mnemonic letter and for measuring; the
 * style tests feed MustFit, which picks the texts that WideningRatio measures. Anchored works
 * apart from these, on rectangles alone. No state is kept between calls.
 */
#include "platform/window_system/template_text.h"

#include <algorithm>

#include "platform/window_system/win_types.h"

MarkedText SplitMnemonic(std::string_view text) {
  MarkedText out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "Save && E&xit" becomes "Save & Exit" with mark 8, the x. Only the first mark counts, and a
    // lone '&' at the very end stays as text.
    if (text[i] == '&' && i + 1 < text.size()) {
      if (text[i + 1] != '&' && out.mark < 0) out.mark = static_cast<int>(out.plain.size());
      ++i;
    }
    out.plain.push_back(text[i]);
  }
  return out;
}

char MnemonicLetter(std::string_view text) {
  MarkedText m = SplitMnemonic(text);
  if (m.mark < 0) return 0;
  char c = m.plain[static_cast<size_t>(m.mark)];
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsIcon(const ControlTemplate& c) {
  // The low four bits hold the static's type as a number, so they are compared whole rather than
  // tested as flags.
  return c.kind == ControlKind::Static && (c.style & 0xF) == SS_ICON;
}

bool HasBorder(const ControlTemplate& c) {
  return (c.style & WS_BORDER) != 0;
}

bool Wraps(const ControlTemplate& c) {
  if (c.kind != ControlKind::Static || HasBorder(c)) return false;
  uint32_t kind = c.style & 0xF;
  return (kind == SS_LEFT || kind == SS_CENTER) && c.rect.cy >= 16;
}

bool MustFit(const ControlTemplate& c) {
  if (c.text.empty() || c.rect.cx <= 0) return false;
  switch (c.kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
      return true;
    case ControlKind::Static:
      return !IsIcon(c) && !HasBorder(c) && !Wraps(c);
    default:
      return false;
  }
}

bool Focusable(ControlKind kind) {
  return kind != ControlKind::GroupBox && kind != ControlKind::Static;
}

double WideningRatio(const DialogTemplate& t, double perUnit,
                     const std::function<double(const ControlTemplate&, const MarkedText&)>& need) {
  double ratio = 1;
  for (const ControlTemplate& c : t.controls) {
    if (!MustFit(c)) continue;
    double have = c.rect.cx * perUnit;
    if (have <= 0) continue;
    // A text of several lines fits when its widest line does.
    MarkedText m = SplitMnemonic(c.text);
    for (size_t at = 0; at <= m.plain.size();) {
      size_t end = std::min(m.plain.find('\n', at), m.plain.size());
      // The mark is an index into the whole text, so it is rebased to the line that holds it; the
      // other lines get -1.
      MarkedText line{m.plain.substr(at, end - at),
                      m.mark >= static_cast<int>(at) && m.mark < static_cast<int>(end)
                          ? m.mark - static_cast<int>(at)
                          : -1};
      // Starting from 1, the ratio can only widen: a need of 130 where 100 is there gives 1.3.
      ratio = std::max(ratio, need(c, line) / have);
      at = end + 1;
    }
  }
  return ratio;
}

DialogRect Anchored(const DialogTemplate& t, const DialogRect& r, int width, int height) {
  DialogRect out = r;
  auto along = [](int at, int size, int whole, int now, int& outAt, int& outSize) {
    // The space beyond the control in the template. In a template 200 wide opened to 260, a
    // control at 10 of size 180 grows to 240, and one at 150 of size 40 moves to 210.
    int after = whole - (at + size);
    if (size * 2 >= whole)
      outSize = std::max(1, now - at - after);
    else if (after < at)
      outAt = now - after - size;
  };
  along(r.x, r.cx, t.rect.cx, width, out.x, out.cx);
  along(r.y, r.cy, t.rect.cy, height, out.y, out.cy);
  return out;
}
