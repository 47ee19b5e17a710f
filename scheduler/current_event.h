// The current event: what Start (or the list) armed, for the whole run.
#pragma once

struct CurrentEvent {
  char EventCommand[81] = "";
  char EventTime[6] = "";
  char EventDate[9] = "";
};
