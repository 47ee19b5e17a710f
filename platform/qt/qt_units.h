// Dialog units in pixels of a font, and the small conversions every part of
// the Qt back end shares: texts, keys, the program's and the boxes' icons.
#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>
#include <string>

#include "platform/window_system/dialog_template.h"
#include "platform/window_system/key_input.h"

class QKeyEvent;

QString Q(const std::string& s);
std::string S(const QString& s);

// One dialog unit is a quarter of the average character width across and an
// eighth of the character height down; a window whose fixed texts would not
// fit the font grows across until they do.
struct BaseUnits {
  int x, y;
};
BaseUnits UnitsFor(const DialogTemplate& t, const QFont& font);
QRect ToPixels(const DialogRect& r, BaseUnits u);
// Where a window built from t with font puts a rectangle given in dialog units.
QRect DialogToPixels(const DialogTemplate& t, const DialogRect& r, const QFont& font);

// The key as the window system takes it; Key::Char with no text for keys it has no name for.
KeyPress ToKeyPress(const QKeyEvent& e);

// The program's icon (icon 1), drawn from the SVG in the resources.
const QIcon& ProgramIcon();
// An icon static's icon: a box's by its name, else the program's.
QIcon IconNamed(const std::string& name);
