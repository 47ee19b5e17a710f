// Message boxes are dialogs of the window system like any other: a template
// made at run time from the text, caption and style, and a modal dialog whose
// buttons end it. So the dialog manager decides their keys as everywhere else,
// and a back end only draws them.
#pragma once

#include <string>

#include "platform/window_system/dialog_template.h"
#include "platform/window_system/window.h"

// The template id every box is built with.
constexpr int kMessageBoxTemplate = 1;

// The text wrapped to at most this many characters a line, once, here: every
// back end then shows the same lines. The start-up notice's lines fit whole.
constexpr size_t kMessageBoxColumns = 48;

// Icon statics name their icon: "1" is the program's, these are a box's.
constexpr const char* kIconStop = "stop";
constexpr const char* kIconQuestion = "question";
constexpr const char* kIconExclamation = "exclamation";
constexpr const char* kIconInformation = "information";

// A box's template: the icon the style names, the text, and OK or Yes, No and
// Cancel (button ids are the answers), centred on its owner.
DialogTemplate MessageBoxTemplate(const std::string& text, const std::string& caption,
                                  unsigned style);

namespace message_box_detail {
struct Holder {
  DialogTemplate tmpl;
};
}  // namespace message_box_detail

class TMessageBox : private message_box_detail::Holder, public TDialog {
 public:
  // owner may be null (a box of the application's own).
  TMessageBox(TApplication& app, TWindow* owner, std::string text, const std::string& caption,
              unsigned style);
  // As it was asked for, before the template wrapped it.
  const std::string& Text() const { return text_; }
  unsigned BoxStyle() const { return style_; }

 protected:
  // Escape and the close box answer Cancel; where there is none, No, else OK.
  void DefaultCommand(int id) override;

 private:
  std::string text_;
  unsigned style_;
};
