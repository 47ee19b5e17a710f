// The Qt back end's entry: the test whether its platform opens here, and the
// run (the application object, the session manager's close check, the watch
// on the signal pipe, a second start's request to show the main window).
#pragma once

#include "platform/window_system/back_end.h"

const BackEnd& QtBackEnd();
