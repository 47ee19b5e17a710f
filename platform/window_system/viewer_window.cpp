/*
 * Builds viewer windows for a followed file, the help document or a list of lines, from a template
 * whose controls depend on the kind. Help and line viewers already open are raised again, while
 * OpenFile makes a new window each time. Open creates the window, which runs SetupWindow to fill
 * the text view, so lines_ and open_ must be set before it. A file's viewer then looks at its file
 * on a timer and refreshes the status line when the view changed.
 */
#include "platform/window_system/viewer_window.h"

#include <algorithm>
#include <vector>

#include "platform/os/help_document.h"
#include "platform/os/win_exec.h"
#include "platform/window_system/application.h"
#include "platform/window_system/text_lines.h"
#include "platform/window_system/win_types.h"

namespace {

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

std::string Mib(uintmax_t bytes) {
  // Adding half a MiB (1 << 19) before the shift rounds to the nearest: 1.5 MiB becomes 2, and
  // less than half a MiB becomes 0.
  return std::to_string((bytes + (1 << 19)) >> 20) + " MiB";
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

DialogTemplate ViewerTemplate(const std::string& caption, ViewerKind kind, bool editor) {
  // Only a file has a status line; help's text is a document.
  const bool status = kind == ViewerKind::File;
  const uint32_t document = kind == ViewerKind::Help ? kViewDocument : 0;
  DialogTemplate t;
  t.id = kViewerTemplate;
  t.caption = caption;
  t.rect = DialogRect{0, 0, 360, 264};
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  // The text view is the first tab stop in the template, so it has the focus when the window opens
  // and the keys go to it.
  t.controls.push_back({ControlKind::TextView,
                        kViewerText,
                        "",
                        {0, 0, 360, 240},
                        kChild | WS_VSCROLL | WS_TABSTOP | WS_GROUP | document});
  // The status line's text comes once the window is up: it never widens the window.
  if (status)
    t.controls.push_back(
        {ControlKind::Static, kViewerStatus, "", {4, 246, 224, 12}, kChild | SS_LEFTNOWORDWRAP});
  if (editor)
    t.controls.push_back({ControlKind::PushButton,
                          kViewerEditor,
                          "Open in &Editor",
                          {232, 244, 68, 14},
                          kChild | BS_PUSHBUTTON | WS_TABSTOP});
  // IDCANCEL has no handler here, so this button and Escape both end in DefaultCommand, which
  // shuts the window down. Neither button is made the default one, which leaves Enter in the text
  // free to send IDOK.
  t.controls.push_back(
      {ControlKind::PushButton, IDCANCEL, "&Close", {304, 244, 52, 14}, kChild | BS_PUSHBUTTON});
  return t;
}

// Holder is the first base, so tmpl is complete before TWindow's constructor walks its controls; a
// plain member would be built only after that.
TViewerWindow::TViewerWindow(TApplication& app, const std::string& caption, ViewerKind kind,
                             std::filesystem::path file, bool editor)
    : Holder{ViewerTemplate(caption, kind, editor)},
      TWindow(app, tmpl),
      kind_(kind),
      file_(std::move(file)) {
  OnTimer([this](unsigned id) {
    if (id == kFollowTimer && View().Update()) ShowStatus();
  });
  OnCommand(kViewerEditor, [this] { OpenWithDesktop(file_); });
  app.Adopt(this);
}

TViewerWindow::~TViewerWindow() {
  if (TApplication* app = GetApplication()) app->Release(this);
}

TTextView& TViewerWindow::View() const {
  // Each viewer template holds this control, whatever the kind, so the pointer is not checked.
  return *Control<TTextView>(kViewerText);
}

void TViewerWindow::SetLines(const std::vector<std::string>& lines) {
  if (lines == lines_) return;
  lines_ = lines;
  // The mark is read before the text is replaced and put back by index; if the new list is
  // shorter, Pick settles on its last line.
  size_t picked = View().Picked();
  View().SetDocument(Joined(lines_));
  if (View().Picking()) View().Pick(picked);
}

void TViewerWindow::SetupWindow() {
  if (kind_ == ViewerKind::Lines) {
    // Lines can be picked only when there is a callback to hand them to; a viewer from OpenLines
    // just scrolls.
    View().SetPicking(open_ != nullptr);
    View().SetDocument(Joined(lines_));
    return;
  }
  if (IsHelp()) {
    std::string note, path = HelpDocument();
    std::string html = ReadHelpDocument(path, &note);
    // A note from ReadHelpDocument is shown as plain text in place of the help, without HTML or
    // source.
    if (note.empty())
      View().SetDocument(HtmlText(html), html, path);
    else
      View().SetDocument(note);
    return;
  }
  // Follow comes before ShowStatus, which dereferences the view's Tail() without a check.
  View().Follow(file_);
  ShowStatus();
  // Read again while it is open; the tick costs one look at the file.
  SetTimer(this, kFollowTimer, 1000);
}

void TViewerWindow::ShowStatus() {
  const FileTail& tail = *View().Tail();
  // The status starts as the bare path, and the first condition that holds replaces it: a missing
  // file, then an unreadable one, then one shown only in part.
  std::string path = file_.string(), status = path;
  if (!tail.Exists())
    status = "The log does not exist yet: " + path;
  else if (!tail.Readable())
    status = "The log cannot be read: " + path;
  else if (tail.Cut())
    status = "Only the last " + Mib(FileTail::kMostShown) + " of " + Mib(tail.FileSize()) +
             " are shown: " + path;
  if (auto* s = dynamic_cast<TStatic*>(FindControl(kViewerStatus))) s->SetText(status);
  if (TControl* editor = FindControl(kViewerEditor))
    editor->Enable(tail.Exists() && tail.Readable());
}

TViewerWindow* TViewerWindow::Open(TViewerWindow* w) {
  w->CreateModeless();
  if (!w->Destroyed()) w->ShowWindow(w, SW_SHOWNORMAL);
  return w;
}

TViewerWindow* TViewerWindow::OpenFile(TApplication& app, const std::filesystem::path& file) {
  bool editor = app.DesktopCapabilities().editor;
  return Open(new TViewerWindow(app, file.filename().string(), ViewerKind::File, file, editor));
}

TViewerWindow* TViewerWindow::OpenHelp(TApplication& app, const std::string& name) {
  // Shown again on top of what is open.
  if (TViewerWindow* help = Find(app, {})) {
    app.ShowWindow(help, SW_SHOWNORMAL);
    return help;
  }
  auto* help = new TViewerWindow(app, "Tolvarek Help", ViewerKind::Help, {}, false);
  help->helpName_ = name;
  return Open(help);
}

void TViewerWindow::CloseHelp(TApplication& app) {
  if (TViewerWindow* help = Find(app, {})) help->ShutDownWindow();
}

TViewerWindow* TViewerWindow::OpenLines(TApplication& app, const std::string& caption,
                                        const std::vector<std::string>& lines) {
  return OpenPicking(app, caption, lines, nullptr);
}

TViewerWindow* TViewerWindow::OpenPicking(TApplication& app, const std::string& caption,
                                          const std::vector<std::string>& lines,
                                          std::function<void(size_t line)> open) {
  // One a caption: asked for again, it is raised with the lines as they are now.
  if (TViewerWindow* v = FindLines(app, caption)) {
    v->SetLines(lines);
    app.ShowWindow(v, SW_SHOWNORMAL);
    return v;
  }
  auto* v = new TViewerWindow(app, caption, ViewerKind::Lines, {}, false);
  v->lines_ = lines;
  if (open) {
    v->open_ = std::move(open);
    // Enter with no default button sends IDOK: here it opens the marked line.
    v->OnCommand(IDOK, [v] { v->open_(v->View().Picked()); });
  }
  return Open(v);
}

TViewerWindow* TViewerWindow::Find(const TApplication& app, const std::filesystem::path& file) {
  // Help viewers are built with an empty file_, so one comparison of kind and path serves both
  // cases. A viewer shut down from its own handler is deleted only later and may still be listed,
  // hence the Destroyed() test.
  const ViewerKind kind = file.empty() ? ViewerKind::Help : ViewerKind::File;
  for (TWindow* w : app.Modeless())
    if (auto* v = dynamic_cast<TViewerWindow*>(w);
        v && !v->Destroyed() && v->kind_ == kind && v->file_ == file)
      return v;
  return nullptr;
}

TViewerWindow* TViewerWindow::FindLines(const TApplication& app, const std::string& caption) {
  for (TWindow* w : app.Modeless())
    if (auto* v = dynamic_cast<TViewerWindow*>(w);
        v && !v->Destroyed() && v->kind_ == ViewerKind::Lines && v->Caption() == caption)
      return v;
  return nullptr;
}
