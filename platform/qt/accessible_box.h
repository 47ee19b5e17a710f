// What a screen reader is told of an editable combo box: Qt's own reading
// names it by what is typed in it and gives it the Down key as its shortcut,
// so a box told by its label would lose its name at the first letter.
#pragma once

#include <QString>

class QComboBox;

// Reads every combo box of the program the way below; once, before any window.
void InstallAccessibleBoxes();

// The box is named by its accessible name whatever is typed, and reports key
// ("Alt+E"; empty for none) as its shortcut.
void SetAccessibleKey(QComboBox* box, const QString& key);
