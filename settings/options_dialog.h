// TOptionsDialog: the eight on/off settings; TAboutDialog: the About box.
#pragma once

#include "platform/window_system/window.h"

class TEventApp;

class TOptionsDialog : public TDialog {
 public:
  explicit TOptionsDialog(TWindow* parent);
  void SetupWindow() override;
  void CloseOptions();
  void ShowAbout();
  void ViewLog();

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
  TEventApp* App() const;
};

class TAboutDialog : public TDialog {
 public:
  explicit TAboutDialog(TWindow* parent);
};

// Runs the Options dialog over owner; true when it changed the clock's pace.
bool ExecOptionsDialog(TWindow* owner);
