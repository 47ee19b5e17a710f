// The Recent viewer: the last calls, newest first, in a window of ours like
// Upcoming; Enter or a double click on a call opens its output.
#pragma once

class TApplication;
class EventCall;

inline constexpr const char* kRecentCaption = "Recent Calls";

// F6 and the tray: opened, or raised showing the calls as they are now.
void ShowRecent(TApplication& app, EventCall& call);
// An open viewer shows the calls as they are now.
void RefreshRecent(TApplication& app, EventCall& call);
