// Requests from the command line that read or change the schedule: --add,
// --list, --remove, --arm, --disarm, --upcoming, --recent. The same request runs in
// the copy that runs (over the single-copy socket, as if typed there) or,
// with none, on the settings file under the single-copy lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fields/typed_entry.h"
#include "scheduler/upcoming.h"

class TEventApp;

struct ScheduleRequest {
  // "add", "list", "remove", "arm", "disarm", "upcoming", "recent", or
  // "entries" (the list's entries for --export).
  std::string verb;
  std::vector<std::string> args;
  bool json = false;
};

// What the request printed and its exit status.
struct RequestAnswer {
  int status = 0;
  std::string out, err;
};

// Whoever holds the schedule: the running copy's main window, or the settings file.
class ScheduleHolder {
 public:
  virtual ~ScheduleHolder() = default;
  // The settings and the clock the answer is worked out on.
  virtual TEventApp& App() = 0;
  // The entries in the list's own order.
  virtual std::vector<std::string> Entries() = 0;
  // Each change is saved at once; false with the reason when it was not.
  virtual bool AddEntry(const std::string& entry, std::string* error) = 0;
  virtual bool RemoveEntry(size_t index, std::string* error) = 0;
  // Arms command at time on date (MM/DD/YY, the day it comes) as Start does.
  virtual bool Arm(const TypedFields& event, std::string* error) = 0;
  virtual bool Disarm(std::string* error) = 0;
  virtual std::vector<UpcomingCall> Upcoming(size_t count) = 0;
};

// Runs a request. Bad input is refused with the field's own reason and status 2.
RequestAnswer RunRequest(const ScheduleRequest& request, ScheduleHolder& holder);

// The settings file as the holder: read at once; the caller holds the single-copy lock.
// Null with the answer filled when the file cannot be used.
std::unique_ptr<ScheduleHolder> FileSchedule(RequestAnswer* refused);

// The running copy's main window as the holder.
std::unique_ptr<ScheduleHolder> WindowSchedule(TEventApp& app);

// The request and the answer as bytes for the socket.
std::string EncodeRequest(const ScheduleRequest& request);
bool DecodeRequest(std::string_view bytes, ScheduleRequest* request);
std::string EncodeAnswer(const RequestAnswer& answer);
bool DecodeAnswer(std::string_view bytes, RequestAnswer* answer);
// The entries whole, for "entries" (what --export reads, numbered as --list numbers them).
std::string EncodeEntries(const std::vector<std::string>& entries);
bool DecodeEntries(std::string_view bytes, std::vector<std::string>* entries);

// A JSON string literal of text (UTF-8 kept, control characters escaped).
std::string JsonString(std::string_view text);
