// Dialog templates as data: every window is built from one of these, and
// nothing else places a control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ControlKind {
  GroupBox,
  PushButton,
  CheckBox,
  RadioButton,
  Static,
  Edit,
  ComboBox,
  TextView
};

// Position and size in dialog units.
struct DialogRect {
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct ControlTemplate {
  ControlKind kind;
  int id;
  std::string text;
  DialogRect rect;
  uint32_t style;  // WS_CHILD | WS_VISIBLE are implied
};

struct DialogTemplate {
  int id;
  std::string caption;
  DialogRect rect;
  uint32_t style;
  std::string className;  // empty: the ordinary dialog class
  std::vector<ControlTemplate> controls;
};
