// TAdvisoryDialog: the Post Event Advisory, which closes itself on its eleventh tick.
#pragma once

#include "platform/window_system/window.h"

class TAdvisoryDialog : public TDialog {
 public:
  // summary and details must outlive the modal run.
  TAdvisoryDialog(TWindow* parent, const char* summary, const char* details);
  ~TAdvisoryDialog() override;
  void SetupWindow() override;
  void CountDown(unsigned timerId);

  unsigned CountTimerId = 0;
  const char* Summary;
  const char* Details;
  TStatic* SummaryText;
  TStatic* DetailsText;
};
