// The event clock as a controller: driven through the schedule model and a
// fake view, on a bare application: no application object, no main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call/event_call.h"
#include "fields/typed_entry.h"
#include "platform/os/local_time.h"
#include "scheduler/clock_view.h"
#include "scheduler/event_clock.h"
#include "scheduler/schedule_model.h"
#include "settings/settings.h"
#include "templates/control_ids.h"
#include "templates/dialog_templates.h"
#include "tests/support/app_fixture.h"

namespace {

// What the clock showed and asked, in order.
class FakeView final : public ClockView {
 public:
  void ShowClock(const std::string& time) override { clock = time; }
  void ShowDate(const std::string& d) override { date = d; }
  void ShowEvent(const std::string& c, const std::string& t, const std::string& d) override {
    shown.push_back(c + " " + t + " " + d);
  }
  void ShowWaiting() override { shown.push_back("waiting"); }
  TypedTexts Typed() const override { return typed; }
  void ShowTyped(const std::optional<std::string>& c, const std::optional<std::string>& t,
                 const std::optional<std::string>& d) override {
    if (c) typed.command = *c;
    if (t) typed.time = *t;
    if (d) typed.date = *d;
  }
  void Minimize() override { minimized = true; }
  void Restore() override { minimized = false; }
  bool Shown() const override { return true; }
  bool Minimized() const override { return minimized; }
  int OpenBox(const std::string&, const std::string& caption, unsigned) override {
    boxes.push_back(caption);
    return IDOK;
  }
  unsigned StartTimer(unsigned id, unsigned periodMs) override {
    period = periodMs;
    return running = id;
  }
  void StopTimer(unsigned id) override {
    if (id == running) running = 0;
  }

  TypedTexts typed;
  std::string clock, date;
  std::vector<std::string> shown, boxes;
  bool minimized = false;
  unsigned running = 0, period = 0;
};

class ClockControllerTest : public PlatformTest {
 protected:
  // The clock over a schedule of entries, with the options given and no advisories.
  void Make(const std::vector<std::string>& entries, bool runList, bool recycle) {
    // A clock made before goes first, with what it was handed.
    clock.reset();
    call.reset();
    owner.reset();
    model = std::make_unique<ScheduleModel>();
    settings = Settings{};
    settings.WarnPreEvent = settings.WarnPostEvent = 0;
    settings.RunList = runList;
    settings.RecycleList = recycle;
    model->SetEntries(entries);
    // The call stands over a window of the main window's form, which the
    // clock itself never sees.
    owner = std::make_unique<TWindow>(shell, DialogResource(IdMainDialog));
    call = std::make_unique<EventCall>(
        shell, settings, CalledEvent{model->Armed().EventCommand, model->Armed().EventTime},
        *owner);
    clock = std::make_unique<EventClock>(shell, settings, *model, view, *call);
  }
  // A tick of the event timer at that moment of 12/22/26 (or a later day).
  void TickAt(int hour, int minute, int second, int day = 22) {
    desk.SetNow(2026, 12, day, hour, minute, second);
    clock->TimerTick(kEventTimerId);
  }

  FakeView view;
  Settings settings;
  std::unique_ptr<ScheduleModel> model;
  std::unique_ptr<TWindow> owner;
  std::unique_ptr<EventCall> call;
  std::unique_ptr<EventClock> clock;
};

TEST_F(ClockControllerTest, CallsTheArmedEventOnceInItsMinute) {
  Make({}, false, false);
  ASSERT_EQ(clock->ActivateTimer(), 1);
  EXPECT_EQ(view.running, kEventTimerId);
  EXPECT_EQ(view.period, 1000u) << "the fast clock";
  model->Armed().Arm("calc", "09:01", "12/22/26");
  for (int second : {58, 59}) TickAt(9, 0, second);
  EXPECT_TRUE(desk.Starts.empty());
  for (int second : {0, 1, 30}) TickAt(9, 1, second);
  ASSERT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(desk.Starts[0].command, "calc");
  EXPECT_EQ(view.clock, "09:01:30");
  EXPECT_EQ(view.date, "12/22/26");
  EXPECT_EQ(model->LastCalled(), "09:01");
  EXPECT_FALSE(model->Armed().Armed());
}

TEST_F(ClockControllerTest, RecycleListWaitsForTomorrowThenArmsItsFirstEntry) {
  Make({"+00/00/00  07:30  backup", "+00/00/00  06:00  early"}, false, true);
  clock->ActivateTimer();
  TickAt(7, 0, 0);
  model->Armed().Arm("backup", "07:30", "12/22/26");
  TickAt(7, 30, 0);
  ASSERT_EQ(desk.Starts.size(), 1u);
  EXPECT_TRUE(model->Waiting());
  EXPECT_EQ(view.shown, std::vector<std::string>{"waiting"});
  TickAt(0, 0, 1, 23);
  EXPECT_FALSE(model->Waiting());
  EXPECT_EQ(view.shown, (std::vector<std::string>{"waiting", "early 06:00 12/23/26"}));
  EXPECT_EQ(model->LastDate(), "12/23/26");
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(ClockControllerTest, AnExhaustedListStopsTheTimerAndSaysSo) {
  Make({"=12/22/26  09:01  once"}, true, false);
  clock->ActivateTimer();
  TickAt(9, 0, 0);
  model->Armed().Arm("once", "09:01", "12/22/26");
  TickAt(9, 1, 0);
  ASSERT_EQ(desk.Starts.size(), 1u);
  EXPECT_EQ(view.boxes, std::vector<std::string>{"Event List Exhausted"});
  EXPECT_EQ(view.running, 0u);
  EXPECT_EQ(clock->Timer(), 0u);
}

// Start reads the three fields through the pure readers and arms what they
// took, or shows the first refusal and leaves the armed event as it was.
TEST_F(ClockControllerTest, StartArmsWhatTheFieldsGiveOrSaysWhyNot) {
  struct Case {
    const char* name;
    TypedTexts typed;
    const char* armed;  // command time date, or "" when nothing is
    const char* box;    // the box shown, or ""
    TypedTexts after;   // the fields once read
  };
  const Case cases[] = {
      {"typed",
       {"calc", "09:30", "12/22/26"},
       "calc 09:30 12/22/26",
       "",
       {"calc", "09:30", "12/22/26"}},
      {"a list line gives its time and date; every day past today is tomorrow",
       {"+00/00/00  08:00  backup", "09:30", "12/22/26"},
       "backup 08:00 12/23/26",
       "",
       {"backup", "08:00", "00/00/00"}},
      {"no command",
       {"", "09:30", "12/22/26"},
       "",
       "Invalid Command Line",
       {"", "09:30", "12/22/26"}},
      {"a date that is none",
       {"calc", "09:30", "13/40/26"},
       "",
       "Invalid Date",
       {"calc", "09:30", "13/40/26"}},
      {"a time that is none",
       {"calc", "25:00", "12/22/26"},
       "",
       "Invalid Time",
       {"calc", "25:00", "12/22/26"}},
      {"a minute already past",
       {"calc", "08:00", "12/22/26"},
       "",
       "Event Time Passed",
       {"calc", "08:00", "12/22/26"}},
  };
  for (const Case& c : cases) {
    Make({}, false, false);
    desk.SetNow(2026, 12, 22, 9, 0, 0);
    view = FakeView{};
    view.typed = c.typed;
    clock->StartEvent();
    const CurrentEvent& armed = model->Armed();
    std::string got = armed.Armed() ? std::string(armed.EventCommand) + " " + armed.EventTime +
                                          " " + armed.EventDate
                                    : "";
    EXPECT_EQ(got, c.armed) << c.name;
    EXPECT_EQ(view.boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(view.minimized, *c.armed != '\0') << c.name << ": minimized once armed";
    EXPECT_EQ(view.typed.command, c.after.command) << c.name;
    EXPECT_EQ(view.typed.time, c.after.time) << c.name;
    EXPECT_EQ(view.typed.date, c.after.date) << c.name;
  }
}

}  // namespace
