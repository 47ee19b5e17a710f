// A read-only text of many lines: the log followed from its end, or the help
// document. The window system holds the lines and where the view stands, and
// decides what the keys do; a back end says how many rows and columns it has
// and draws the rows handed to it. Only the lines on the screen are wrapped.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_tail.h"
#include "platform/window_system/controls.h"

// Style of a text view whose text is a document (help): a back end that can
// lay out its HTML does, the others show its text.
constexpr uint32_t kViewDocument = 0x0001;

class TTextView : public TControl {
 public:
  using TControl::TControl;

  // Shows the end of file and follows it (Update reads what was added).
  void Follow(const std::filesystem::path& file);
  // Shows a fixed text; with html (read from source), a back end that can lay it out does.
  void SetDocument(std::string text, std::string html = {}, std::string source = {});
  const std::string& Html() const { return html_; }
  const std::string& Source() const { return source_; }
  const FileTail* Tail() const { return tail_.get(); }
  // Reads what was added to the followed file; true when what is shown changed.
  bool Update();

  size_t LineCount() const;
  std::string_view Line(size_t i) const;

  // The back end's room in character cells.
  void SetViewSize(int rows, int cols);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // The rows in view now, each wrapped to the width: at most Rows() of them.
  std::vector<std::string> VisibleRows() const;
  // The first line in view, and whether the view stands at the end (it then
  // stays there as the file grows).
  size_t TopLine() const { return top_.line; }
  // The first line in view at the end: where a scroll bar ends.
  size_t EndLine() const { return EndPlace().line; }
  bool AtEnd() const { return atEnd_; }

  // Up, Down, PageUp, PageDown, Space, Home and End; false for other keys.
  // In a view of lines to pick they move the marked line, the view following it.
  bool UserViewKey(const KeyPress& k);

  // A view of lines to pick (the Recent viewer): one line is marked.
  static constexpr size_t kNoLine = static_cast<size_t>(-1);
  void SetPicking(bool on);
  bool Picking() const { return picking_; }
  size_t Picked() const { return picked_; }
  // Marks line (the last one past the end), scrolled into view.
  void Pick(size_t line);
  // The marked line's first row among VisibleRows(), or -1 when it is not in view.
  int PickedRow() const;
  // The line that row of VisibleRows() belongs to, or kNoLine.
  size_t LineAtRow(int row) const;
  // A wheel or the scroll bar: by rows, or to a line.
  void ScrollRows(long rows);
  void ScrollToLine(size_t line);

 private:
  struct Place {
    size_t line = 0, row = 0;
  };
  size_t RowsOf(size_t line) const;
  Place EndPlace() const;
  void Settle();

  std::unique_ptr<FileTail> tail_;
  std::vector<std::string> lines_;
  std::string html_, source_;
  int rows_ = 24, cols_ = 80;
  Place top_;
  bool atEnd_ = false;
  bool picking_ = false;
  size_t picked_ = 0;
};
