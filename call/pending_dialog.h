// TPendingDialog: the ten-second countdown before a call, which the user may cancel.
#pragma once

#include "platform/window_system/window.h"

class EventCall;

class TPendingDialog : public TDialog {
 public:
  // Says on call whether the countdown was cancelled.
  TPendingDialog(TWindow* parent, EventCall& call);
  ~TPendingDialog() override;
  void SetupWindow() override;

  void CountDown(unsigned timerId);
  void CancelEvent();

  EventCall& Call;
  unsigned CountTimerId = 0;
  TStatic* CommandText;
  TStatic* SecondsText;
};
