// TPendingDialog: the ten-second countdown before a call, which the user may cancel.
#pragma once

#include "platform/window_system/window.h"

class TEventDialog;

class TPendingDialog : public TDialog {
 public:
  explicit TPendingDialog(TEventDialog* parent);
  ~TPendingDialog() override;
  void SetupWindow() override;

  void CountDown(unsigned timerId);
  void CancelEvent();

  TEventDialog* EventWindow;
  unsigned CountTimerId = 0;
  TStatic* CommandText;
  TStatic* SecondsText;
};
