// What a back end keeps for one window: its own object behind this interface,
// as a toolkit's platform window stands behind its window. The window system
// tells it what changed through it and knows nothing of the back end's types.
#pragma once

class TControl;

class WindowPeer {
 public:
  virtual ~WindowPeer() = default;
  // A control's state changed in the window system.
  virtual void Refresh(TControl& c) = 0;
  // The window system moved the window's focus to its Focused().
  virtual void FocusChanged() = 0;
};
