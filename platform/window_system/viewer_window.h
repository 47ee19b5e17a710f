// The log, help and Upcoming viewers: windows of the window system like any
// other, built from a template made at run time (a text view, a status line,
// the buttons), so the dialog manager decides their keys too. Escape, q and
// Ctrl+W close them; the log is followed while its viewer is open.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/window_system/dialog_template.h"
#include "platform/window_system/text_view.h"
#include "platform/window_system/window.h"

constexpr int kViewerTemplate = 2;
constexpr int kViewerText = 900;
constexpr int kViewerStatus = 901;
constexpr int kViewerEditor = 902;
constexpr unsigned kFollowTimer = 1;

// A file followed (with a status line), the help document, or lines the program hands it.
enum class ViewerKind { File, Help, Lines };

// A sizable window: a text view over its width, the status line and buttons under it.
DialogTemplate ViewerTemplate(const std::string& caption, ViewerKind kind, bool editor);

namespace viewer_detail {
struct Holder {
  DialogTemplate tmpl;
};
}  // namespace viewer_detail

class TViewerWindow : private viewer_detail::Holder, public TWindow {
 public:
  ~TViewerWindow() override;

  // Opens a viewer of file, at its end, over whatever is open; null when none can be made.
  static TViewerWindow* OpenFile(TApplication& app, const std::filesystem::path& file);
  // The help viewer for the help file of that name: opened or raised; or closed.
  static TViewerWindow* OpenHelp(TApplication& app, const std::string& name);
  static void CloseHelp(TApplication& app);
  // The viewer of lines under caption: opened, or raised showing lines.
  static TViewerWindow* OpenLines(TApplication& app, const std::string& caption,
                                  const std::vector<std::string>& lines);
  // The same, its lines to pick: Up and Down move the mark, Enter or a double
  // click hands the marked line's index to open.
  static TViewerWindow* OpenPicking(TApplication& app, const std::string& caption,
                                    const std::vector<std::string>& lines,
                                    std::function<void(size_t line)> open);
  // The viewer of app open on file, or help when file is empty; null when none is.
  static TViewerWindow* Find(const TApplication& app, const std::filesystem::path& file);
  // The viewer of lines under caption; null when none is open.
  static TViewerWindow* FindLines(const TApplication& app, const std::string& caption);

  TTextView& View() const;
  // Shows lines; the same lines again leave the view where the user put it.
  void SetLines(const std::vector<std::string>& lines);
  ViewerKind Kind() const { return kind_; }
  bool IsHelp() const { return kind_ == ViewerKind::Help; }
  const std::filesystem::path& File() const { return file_; }
  // The name help was asked for with; empty for a file's viewer.
  const std::string& HelpName() const { return helpName_; }

 protected:
  void SetupWindow() override;

 private:
  TViewerWindow(TApplication& app, const std::string& caption, ViewerKind kind,
                std::filesystem::path file, bool editor);
  void ShowStatus();
  static TViewerWindow* Open(TViewerWindow* w);

  ViewerKind kind_;
  std::filesystem::path file_;
  std::string helpName_;
  std::vector<std::string> lines_;
  std::function<void(size_t)> open_;
};
