// One reading of a template's texts for every back end: the plain text and
// its mnemonic, which statics wrap, and how much a window widens so that its
// fixed texts fit. Back ends only convert units and draw.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/window_system/dialog_template.h"

// A text with its '&' marks taken out ("&&" is one '&').
struct MarkedText {
  std::string plain;
  int mark = -1;  // byte index in plain of the mnemonic letter, -1 for none
};
MarkedText SplitMnemonic(std::string_view text);
// The mnemonic letter in lower case, or 0.
char MnemonicLetter(std::string_view text);

bool IsIcon(const ControlTemplate& c);
bool HasBorder(const ControlTemplate& c);
// A left or centred static with room for two lines or more; others stay on one line.
bool Wraps(const ControlTemplate& c);
// A fixed one-line text that must fit across its control.
bool MustFit(const ControlTemplate& c);
// The focus never rests on these.
bool Focusable(ControlKind kind);

// Where a control of a sizable window stands when the window is width x height
// dialog units: a control spanning most of the template's width (height)
// stretches with it, one nearer its right (bottom) edge keeps its distance to it.
DialogRect Anchored(const DialogTemplate& t, const DialogRect& r, int width, int height);

// How many times wider than perUnit per dialog unit a window must be for every
// fixed text to fit. need gives the room a control's text takes in the back
// end's own units, its padding included.
double WideningRatio(const DialogTemplate& t, double perUnit,
                     const std::function<double(const ControlTemplate&, const MarkedText&)>& need);
