// TOptionsDialog: the eight on/off settings; TAboutDialog: the About box.
#pragma once

#include "platform/window_system/window.h"

struct Settings;

class TOptionsDialog : public TDialog {
 public:
  // Shows settings and, at Close, keeps and writes what the user chose.
  TOptionsDialog(TWindow* parent, Settings& settings);
  void SetupWindow() override;
  void CloseOptions();
  void ShowAbout();
  void ViewLog();

  // The constructor sets these pointers. Each pair of radio buttons stands for one 0-or-1 setting,
  // which is read back from its Fast or Yes button.
  TRadioButton* FastButton;
  TRadioButton* SlowButton;
  TRadioButton* RecycleYesButton;
  TRadioButton* RecycleNoButton;
  TRadioButton* CallListYesButton;
  TRadioButton* CallListNoButton;
  TCheckBox* PreEventBox;
  TCheckBox* PostEventBox;
  TCheckBox* UseSoundBox;
  TCheckBox* LogActivityBox;
  TCheckBox* IconizeBox;

 private:
  Settings& settings_;
};

class TAboutDialog : public TDialog {
 public:
  explicit TAboutDialog(TWindow* parent);
};

// Runs the Options dialog over owner on settings; true when it changed the clock's pace.
bool ExecOptionsDialog(TWindow* owner, Settings& settings);
