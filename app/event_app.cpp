#include "app/event_app.h"

#include <cstring>

#include "app/schedule_request.h"
#include "platform/os/local_time.h"
#include "platform/os/program_ends.h"
#include "platform/window_system/services.h"
#include "platform/window_system/win_types.h"

TEventApp::TEventApp(const char* name, int cmdShow, Platform& platform, MainWindowMaker makeMain)
    : TApplication(name, cmdShow, platform), makeMain_(makeMain) {}

TEventApp::~TEventApp() {
  // The window reads the settings while it goes, so it goes before they do.
  DestroyMainWindow();
  if (!settings_.ReadOnly) WriteOptions();
}

void TEventApp::InitInstance() {
  ReadOptions();
  LoadList();
  TApplication::InitInstance();
  AppWindow* w = Main();
  // Once the main window is shown, over it: before, a window manager has no
  // window to place the box on.
  if (w) ReportSettingsRefusal(&w->Window());
  // Armed by --start while the notice was up: minimized as after Start; or
  // why nothing was, over the window now shown.
  if (w && w->LaunchArmed()) ShowWindow(&w->Window(), SW_SHOWMINIMIZED);
  if (w) w->ShowNothingArmed();
}

TWindow* TEventApp::InitMainWindow() {
  main_ = makeMain_ ? makeMain_(*this, settings_, schedule_) : nullptr;
  return main_ ? &main_->Window() : nullptr;
}

AppWindow* TEventApp::Main() const {
  // The window made by InitMainWindow, as long as it is the main window.
  return MainWindow() ? main_ : nullptr;
}

int TEventApp::CurrentYear() const {
  return ToCivil(LocalNow()).year;
}

void TEventApp::EndInOrder() {
  // Ended by a signal: a changed list is saved as Yes would save it; the main
  // window's end logs, and this object's end writes the options.
  AppWindow* w = Main();
  if (w && w->ListChanged()) SaveShownList(nullptr);
}

void TEventApp::ProgramsEnded() {
  std::vector<ProgramEnd> ends = TakeProgramEnds();
  if (AppWindow* w = Main())
    for (const ProgramEnd& end : ends) w->ReportProgramEnd(end);
}

void TEventApp::PrepareForSleep(bool sleeping) {
  if (sleeping && !settings_.ReadOnly) WriteOptions();
  if (AppWindow* w = Main()) w->PrepareForSleep(sleeping);
}

void TEventApp::SetWakeForEvent(bool on) {
  settings_.WakeForEvent = on ? 1 : 0;
  if (!settings_.ReadOnly) WriteOptions();
  if (AppWindow* w = Main()) w->WakeForEventChanged();
}

std::string TEventApp::AnswerRequest(const std::string& bytes) {
  ScheduleRequest request;
  RequestAnswer answer;
  if (!DecodeRequest(bytes, &request)) {
    answer.status = 2;
    answer.err = "tolvarek: the running copy did not understand the request\n";
  } else if (!Main()) {
    answer.status = 1;
    answer.err = "tolvarek: the running copy has not opened its window yet; try again\n";
  } else {
    answer = RunRequest(request, *WindowSchedule(*this));
  }
  return EncodeAnswer(answer);
}

bool TEventApp::StartRequested() {
  AppWindow* w = Main();
  if (!w) return false;
  w->ArmOnRequest();
  return true;
}

void TEventApp::LoadList() {
  schedule_.SetEntries(ReadList());
}

bool TEventApp::SaveShownList(std::string* error) {
  AppWindow* w = Main();
  // Bound by reference: a conditional between the list and a temporary would copy every entry.
  static const std::vector<std::string> none;
  const std::vector<std::string>& shown = w ? w->ShownList() : none;
  if (!SaveList(shown, error)) return false;
  if (w) w->ListSaved();
  return true;
}

void TEventApp::ReportSettingsRefusal(TWindow* owner) {
  std::string why = ProfileRefusal(kSettingsFile);
  if (why.empty() || refusalShown_) return;
  refusalShown_ = true;
  std::string text = "Tolvarek cannot use its settings file " +
                     (GetWindowsDirectory() / kSettingsFile).string() + ":\n" + why +
                     ".\n\nTolvarek runs on its default settings and writes nothing to that "
                     "file in this run.";
  MessageBox(owner, text, "Settings Not Read", MB_OK | MB_ICONEXCLAMATION);
}

bool TEventApp::CanClose() {
  int answer = MessageBox(nullptr, "Save Tolvarek list?", "EXIT", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDNO) return true;
  if (answer != IDYES) return false;
  std::string reason;
  if (SaveShownList(&reason)) return true;
  // Closing now would lose the list: say why and stay open.
  std::string text = "The list could not be saved to " +
                     (GetWindowsDirectory() / kSettingsFile).string() + ":\n" + reason +
                     "\n\nTolvarek stays open with the list as it is. Make room or fix the folder "
                     "and close again, or answer No to leave without saving.";
  MessageBox(MainWindow(), text, "List Not Saved", MB_OK | MB_ICONEXCLAMATION);
  return false;
}
