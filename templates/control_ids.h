// The names of the dialog templates and of their controls' ids. Templates,
// windows and tests all say these names; the numbers are the templates' own.
#pragma once

// Dialog templates.
enum DialogId : int {
  IdMainDialog = 100,
  IdPendingDialog = 101,
  IdOptionsDialog = 102,
  IdAboutDialog = 103,
  IdAdvisoryDialog = 105,
};

// Controls. An id means one thing per template; Close is 401 wherever it is.
enum ControlId : int {
  IdCancel = 2,  // IDCANCEL: Cancel, Continue, Escape and the close box

  // Main window (100).
  IdListGroup = 106,
  IdTimeGroup = 107,
  IdClockDate = 200,
  IdClockTime = 201,
  IdTimeEdit = 301,
  IdDateEdit = 302,
  IdStart = 400,
  IdClose = 401,
  IdHelp = 402,
  IdOptions = 403,
  IdAdd = 405,
  IdRemove = 406,
  IdCommandBox = 700,
  // No control: F5 in the main window, the Upcoming viewer.
  IdUpcoming = 409,
  // No control: F6 in the main window, the Recent viewer.
  IdRecent = 410,

  // Pending Event (101).
  IdPendingCommand = 202,
  IdPendingSeconds = 203,
  IdPendingCancel = 407,

  // Options (102). Its group boxes' ids repeat template ids; two share 103.
  IdMiscGroup = 101,
  IdClockGroup = 102,
  IdCallListGroup = 103,
  IdRecycleGroup = 103,
  IdAbout = 404,
  IdViewLog = 408,
  IdPreEvent = 500,
  IdPostEvent = 501,
  IdUseSound = 502,
  IdLogActivity = 504,
  IdIconize = 505,
  IdClockFast = 600,
  IdClockSlow = 601,
  IdCallListYes = 602,
  IdCallListNo = 603,
  IdRecycleYes = 604,
  IdRecycleNo = 605,

  // Post Event Advisory (105).
  IdAdvisorySummary = 205,
  IdAdvisoryDetails = 206,
};

// The second timer of the countdown and of the advisory (never both at once).
inline constexpr unsigned kCountTimerId = 0x8002;
