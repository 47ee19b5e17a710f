/*
 * Shows a page of text wrapped to the view's width, either from a file that is followed or from a
 * fixed document. The position top_ is a line and a wrapped row within it, and rows are counted
 * anew from the lines when needed. Scrolling and resizing change the state and then call Settle,
 * which keeps top_ within the last page and decides whether the view sticks to the end. Picking
 * adds a chosen line that Pick scrolls into view.
 */
#include "platform/window_system/text_view.h"

#include <algorithm>
#include <sstream>

#include "platform/window_system/text_lines.h"

void TTextView::Follow(const std::filesystem::path& file) {
  tail_ = std::make_unique<FileTail>(file);
  lines_.clear();
  html_.clear();
  tail_->Update();
  top_ = {};
  atEnd_ = true;
  Settle();
}

void TTextView::SetDocument(std::string text, std::string html, std::string source) {
  // Without a tail, LineCount and Line read lines_ instead.
  tail_.reset();
  lines_.clear();
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines_.push_back(line);
  html_ = std::move(html);
  source_ = std::move(source);
  top_ = {};
  atEnd_ = false;
  Changed();
}

bool TTextView::Update() {
  if (!tail_ || !tail_->Update()) return false;
  size_t dropped = tail_->Dropped();
  if (dropped == SIZE_MAX) {
    top_ = {};
  } else if (dropped > 0) {
    top_.line = top_.line >= dropped ? top_.line - dropped : 0;
    if (top_.line == 0) top_.row = 0;
  }
  Settle();
  return true;
}

size_t TTextView::LineCount() const {
  return tail_ ? tail_->LineCount() : lines_.size();
}

std::string_view TTextView::Line(size_t i) const {
  return tail_ ? tail_->Line(i) : std::string_view(lines_[i]);
}

void TTextView::SetViewSize(int rows, int cols) {
  // At least one row and column, since the page and wrapping sums count on it.
  rows = std::max(1, rows);
  cols = std::max(1, cols);
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  Settle();
}

size_t TTextView::RowsOf(size_t line) const {
  return LineWrapper(Line(line), static_cast<size_t>(cols_)).CountRest();
}

// The top of the last full page. With 10 rows and last lines of 5, 3 and 4 rows, the 4 and 3 leave
// 3 to fill, so the page starts at row 2 of the 5-row line. A text shorter than a page gives its
// very start.
TTextView::Place TTextView::EndPlace() const {
  // Back from the last line until a page is full.
  size_t need = static_cast<size_t>(rows_);
  for (size_t i = LineCount(); i-- > 0;) {
    size_t rows = RowsOf(i);
    if (rows >= need) return Place{i, rows - need};
    need -= rows;
  }
  return Place{};
}

void TTextView::Settle() {
  // Never past the last page; at the end when asked to stay there.
  Place end = EndPlace();
  // Reaching the last page exactly counts too, so scrolling down to it makes the view follow new
  // lines again.
  bool past = top_.line > end.line || (top_.line == end.line && top_.row >= end.row);
  if (atEnd_ || past) top_ = end;
  if (past) atEnd_ = true;
  Changed();
}

std::vector<std::string> TTextView::VisibleRows() const {
  std::vector<std::string> rows;
  size_t skip = top_.row;
  for (size_t i = top_.line; i < LineCount() && rows.size() < static_cast<size_t>(rows_); ++i) {
    LineWrapper wrap(Line(i), static_cast<size_t>(cols_));
    // Passes over the top line's rows above the view without building them; later lines start at
    // their first row.
    for (; skip > 0 && wrap.Next(nullptr); --skip) {
    }
    skip = 0;
    for (std::string row; rows.size() < static_cast<size_t>(rows_) && wrap.Next(&row);)
      rows.push_back(std::move(row));
  }
  return rows;
}

void TTextView::ScrollRows(long n) {
  if (n < 0) {
    atEnd_ = false;
    for (auto back = static_cast<size_t>(-n); back > 0;) {
      if (top_.row >= back) {
        top_.row -= back;
        break;
      }
      back -= top_.row;
      if (top_.line == 0) {
        top_.row = 0;
        break;
      }
      --top_.line;
      // One past the line's last row, so the next round can subtract directly. Going back 3 from
      // row 1 leaves 2, and a 4-row line above then gives row 2.
      top_.row = RowsOf(top_.line);
    }
  } else {
    // Found once as the limit, so a huge n stops there and does not walk on.
    Place end = EndPlace();
    for (auto on = static_cast<size_t>(n); on > 0;) {
      if (top_.line >= end.line) {
        top_.row = std::min(top_.row + on, end.row);
        break;
      }
      size_t rows = RowsOf(top_.line);
      if (top_.row + on < rows) {
        top_.row += on;
        break;
      }
      on -= rows - top_.row;
      ++top_.line;
      top_.row = 0;
    }
  }
  Settle();
}

void TTextView::ScrollToLine(size_t line) {
  atEnd_ = false;
  top_ = Place{std::min(line, LineCount() ? LineCount() - 1 : 0), 0};
  Settle();
}

void TTextView::SetPicking(bool on) {
  picking_ = on;
  picked_ = 0;
  Changed();
}

// Moving down goes a row at a time until the picked line's first row shows. The last page holds
// the first row of each line after its top one, so this comes to an end.
void TTextView::Pick(size_t line) {
  if (LineCount() == 0) return;
  picked_ = std::min(line, LineCount() - 1);
  // Into view: from above it stands at the top, from below at the bottom.
  if (picked_ < top_.line || (picked_ == top_.line && top_.row > 0)) {
    ScrollToLine(picked_);
    return;
  }
  while (PickedRow() < 0 && top_.line < picked_) ScrollRows(1);
  Changed();
}

// The screen row of the picked line's first row, or -1 when that row is not in view. With the top
// at row 2 of a 5-row line, the next line is at row 3.
int TTextView::PickedRow() const {
  if (!picking_ || picked_ < top_.line) return -1;
  size_t row = 0;
  for (size_t i = top_.line; i < picked_; ++i) {
    row += RowsOf(i) - (i == top_.line ? top_.row : 0);
    if (row >= static_cast<size_t>(rows_)) return -1;
  }
  if (picked_ == top_.line && top_.row > 0) return -1;
  return static_cast<int>(row);
}

// Any row of a wrapped line gives that line; rows below the text give kNoLine.
size_t TTextView::LineAtRow(int row) const {
  if (row < 0 || row >= rows_) return kNoLine;
  auto left = static_cast<size_t>(row);
  for (size_t i = top_.line; i < LineCount(); ++i) {
    size_t rows = RowsOf(i) - (i == top_.line ? top_.row : 0);
    if (left < rows) return i;
    left -= rows;
  }
  return kNoLine;
}

bool TTextView::UserViewKey(const KeyPress& k) {
  if (k.mods & kAlt) return false;
  // One row less than the view, so a row of the old page stays in sight. While picking, the same
  // number moves by lines.
  const long page = std::max(1, rows_ - 1);
  if (picking_ && LineCount() > 0) {
    auto by = [&](long n) {
      long to = static_cast<long>(picked_) + n;
      Pick(static_cast<size_t>(std::clamp(to, 0L, static_cast<long>(LineCount()) - 1)));
      return true;
    };
    switch (k.key) {
      case Key::Up:
        return by(-1);
      case Key::Down:
        return by(1);
      case Key::PageUp:
        return by(-page);
      case Key::PageDown:
        return by(page);
      case Key::Home:
        // Overshoots on purpose; the clamp in by brings it to the first line.
        return by(-static_cast<long>(LineCount()));
      case Key::End:
        return by(static_cast<long>(LineCount()));
      default:
        break;
    }
  }
  switch (k.key) {
    case Key::Up:
      ScrollRows(-1);
      return true;
    case Key::Down:
      ScrollRows(1);
      return true;
    case Key::PageUp:
      ScrollRows(-page);
      return true;
    case Key::PageDown:
      ScrollRows(page);
      return true;
    case Key::Home:
      // Must be cleared first, or Settle would go straight back to the end.
      atEnd_ = false;
      top_ = {};
      Settle();
      return true;
    case Key::End:
      atEnd_ = true;
      Settle();
      return true;
    case Key::Char:
      if (k.text != " " || k.mods) return false;
      ScrollRows(page);
      return true;
    default:
      return false;
  }
}
