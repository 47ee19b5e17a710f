// What a screen reader calls each control of a template, read once for every
// back end: a control with a text of its own is called by it; an edit or a
// list is called after the label or group box before it; a group box holds
// the controls that follow it inside its frame, so two groups of "Yes" and
// "No" are told apart by the group they belong to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/dialog_template.h"

struct ControlName {
  std::string name;         // empty: the control's own shown text is its name
  std::string description;  // what a changing display shows (the clock's "Current Time")
  int group = -1;           // index in the template of the group box that holds it
  // A field's letter taken from the label or group before it, when that
  // letter leads the focus to it (the first tab stop after the label); 0 for
  // none. A control with a text of its own has its own letter.
  char key = 0;
};

// One per control of t, in template order.
std::vector<ControlName> ControlNames(const DialogTemplate& t);

// A template text as it is spoken: no '&' marks, no runs of dashes, blanks
// taken from the ends and runs of them made one.
std::string SpokenText(std::string_view text);
