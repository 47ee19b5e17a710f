#include "platform/tui/terminal_draw.h"

#include <ncurses.h>

#include <algorithm>
#include <sstream>

#include "platform/window_system/message_box.h"
#include "platform/window_system/template_text.h"
#include "platform/window_system/text_lines.h"
#include "platform/window_system/text_view.h"
#include "platform/window_system/win_types.h"

namespace {

// Cells of a rectangle in dialog units: a quarter cell across, an eighth down.
Cells ToCells(const DialogRect& r, double sx = 1) {
  // Both edges are converted, not the size, so controls that touch in dialog units touch in cells
  // too: x 6 and cx 50 give edges 1 and 14, so 13 columns, where 50 / 4 alone gives 12.
  int top = r.y / 8, left = static_cast<int>(r.x * sx / 4);
  int right = static_cast<int>((r.x + r.cx) * sx / 4);
  return Cells{top, left, std::max(1, (r.y + r.cy) / 8 - top), std::max(1, right - left)};
}

int Width(const std::string& s) {
  return static_cast<int>(TextColumns(s));
}

// Up to width characters of text; the character at mark (a byte index) underlined.
void Put(int y, int x, const std::string& text, int width, int mark = -1, attr_t attr = A_NORMAL) {
  if (width <= 0 || y < 0 || y >= LINES || x >= COLS) return;
  // Cut at the right edge, since addstr would carry on in the next row.
  width = std::min(width, COLS - x);
  std::string shown = TextSlice(text, 0, static_cast<size_t>(width));
  // mark counts bytes and the screen counts columns: after one narrow two-byte letter, mark 2
  // becomes column 1.
  int at = mark < 0 ? -1 : Width(text.substr(0, static_cast<size_t>(mark)));
  attrset(attr);
  mvaddstr(y, x, shown.c_str());
  if (at >= 0 && at < width) {
    attrset(attr | A_UNDERLINE);
    mvaddstr(y, x + at, TextSlice(text, static_cast<size_t>(at), 1).c_str());
  }
  attrset(A_NORMAL);
}

void Fill(int top, int left, int rows, int cols) {
  for (int r = 0; r < rows; ++r) mvhline(top + r, left, ' ', cols);
}

// An icon in three cells: the program's, or a box's.
std::string IconText(const std::string& name) {
  if (name == kIconQuestion) return "(?)";
  if (name == kIconInformation) return "(i)";
  if (name == kIconStop || name == kIconExclamation) return "(!)";
  return "(@)";
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// The cells a fixed text takes beside its text.
double NeedCells(const ControlTemplate& c, const MarkedText& m) {
  // The pads match what DrawControl adds: a box and its space take four cells, a button's brackets
  // two.
  int pad = c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton ? 4
            : c.kind == ControlKind::Static                                       ? 0
                                                                                  : 2;
  return static_cast<double>(TextColumns(m.plain) + static_cast<size_t>(pad));
}

bool Inside(const DialogRect& in, const DialogRect& r) {
  return r.x >= in.x && r.y >= in.y && r.x + r.cx <= in.x + in.cx && r.y + r.cy <= in.y + in.cy;
}

}  // namespace

Cells PlacedCells(const DialogTemplate& t, const ControlTemplate& c, double sx) {
  Cells cells = ToCells(c.rect, sx);
  if (c.kind == ControlKind::GroupBox) return cells;
  // The smallest group box around it: the control stays inside its frame,
  // which a rounding down to cells could put it on.
  const ControlTemplate* group = nullptr;
  for (const ControlTemplate& g : t.controls)
    if (g.kind == ControlKind::GroupBox && &g != &c && Inside(g.rect, c.rect) &&
        (!group || Inside(group->rect, g.rect)))
      group = &g;
  std::optional<Cells> frame;
  if (group) {
    frame = ToCells(group->rect, sx);
    // Moved off the frame's edge whole, then cut at the other edge.
    int shift = std::max(0, frame->left + 1 - cells.left);
    int right = std::min(cells.left + cells.cols + shift, frame->left + frame->cols - 1);
    cells.left += shift;
    cells.cols = std::max(1, right - cells.left);
  }
  // A column of like controls at one step (check boxes under each other) is
  // drawn at one step of rows, not at the rows its units happen to round to.
  std::vector<int> ys;
  for (const ControlTemplate& o : t.controls)
    if (o.kind == c.kind && o.rect.x == c.rect.x && o.rect.cx == c.rect.cx &&
        o.rect.cy == c.rect.cy && o.rect.cy <= 8 * 2 && (!group || Inside(group->rect, o.rect)))
      ys.push_back(o.rect.y);
  std::sort(ys.begin(), ys.end());
  if (ys.size() < 2) return cells;
  int unit = ys[1] - ys[0];
  for (size_t i = 1; i < ys.size(); ++i)
    if (ys[i] - ys[i - 1] != unit || unit <= 0) return cells;
  int step = std::max(1, unit / 8), n = static_cast<int>(ys.size());
  int index = static_cast<int>(std::find(ys.begin(), ys.end(), c.rect.y) - ys.begin());
  int first = ys[0] / 8, span = (n - 1) * step + 1;
  // Centred in its frame, with as many blank rows above as below, where it fits.
  if (frame && span <= frame->rows - 2) first = frame->top + 1 + (frame->rows - 2 - span) / 2;
  cells.top = first + index * step;
  cells.rows = 1;
  return cells;
}

double WideningOf(const TWindow& w) {
  return WideningRatio(w.Template(), 0.25, NeedCells);
}

void TerminalPainter::Frame(int top, int left, int rows, int cols) const {
  if (rows < 2 || cols < 2) return;
  chtype h = ascii_ ? '-' : ACS_HLINE, v = ascii_ ? '|' : ACS_VLINE;
  chtype corner[4] = {ACS_ULCORNER, ACS_URCORNER, ACS_LLCORNER, ACS_LRCORNER};
  if (ascii_) std::fill(std::begin(corner), std::end(corner), chtype{'+'});
  mvaddch(top, left, corner[0]);
  mvaddch(top, left + cols - 1, corner[1]);
  mvaddch(top + rows - 1, left, corner[2]);
  mvaddch(top + rows - 1, left + cols - 1, corner[3]);
  mvhline(top, left + 1, h, cols - 2);
  mvhline(top + rows - 1, left + 1, h, cols - 2);
  mvvline(top + 1, left, v, rows - 2);
  mvvline(top + 1, left + cols - 1, v, rows - 2);
}

int TerminalPainter::Rows() const {
  // A minimized window's line at the foot is never drawn over.
  bool line = std::any_of(stack_.begin(), stack_.end(),
                          [](const auto& l) { return l->shown && l->minimized; });
  return std::max(1, LINES - (line ? 1 : 0));
}

Cells TerminalPainter::WindowCells(const TerminalWindow& l) const {
  int lines = Rows();
  if (FillsScreen(l.w)) return Cells{0, 0, lines, COLS};
  const DialogTemplate& t = l.w.Template();
  Cells c = ToCells(t.rect);
  c.cols = ToCells(DialogRect{0, 0, t.rect.cx, 8}, l.sx).cols;
  Cells p{c.top, c.left, c.rows + 2, c.cols + 2};
  // A box, and a window of its own (the main window), stand in the middle of
  // the screen as it is now: a terminal that grew has them there again.
  bool owned = std::any_of(stack_.begin(), stack_.end(),
                           [&](const auto& o) { return &o->w == l.w.Parent(); });
  if ((t.style & DS_CENTER) || !owned)
    return Cells{std::max(0, (lines - p.rows) / 2), std::max(0, (COLS - p.cols) / 2), p.rows,
                 p.cols};
  for (const auto& o : stack_)
    if (&o->w == l.w.Parent()) {
      Cells parent = WindowCells(*o);
      p.top += parent.top + 1;
      p.left += parent.left + 1;
    }
  // Kept on the screen, where there is room.
  p.top = std::max(0, std::min(p.top, lines - p.rows));
  p.left = std::max(0, std::min(p.left, COLS - p.cols));
  return p;
}

Cells TerminalPainter::ClientCells(const TerminalWindow& l) const {
  Cells p = WindowCells(l);
  // A window filling the screen has a title line and no frame.
  if (FillsScreen(l.w)) return Cells{1, 0, std::max(1, p.rows - 1), p.cols};
  return Cells{p.top + 1, p.left + 1, p.rows - 2, p.cols - 2};
}

namespace {

// A one-line text of a window filling the screen (a viewer's status line):
// it takes the free room right of it on its row, up to the next control.
bool StatusLine(const TControl& c) {
  return c.Kind() == ControlKind::Static && !IsIcon(c.Template()) && !Wraps(c.Template());
}

}  // namespace

Cells TerminalPainter::FilledCells(const TerminalWindow& l, const TControl& c,
                                   const Cells& client) const {
  auto at = [&](const TControl& o) {
    return ToCells(Anchored(l.w.Template(), o.Template().rect, client.cols * 4, client.rows * 8));
  };
  Cells cells = at(c);
  // Where a status line's text is wider than its row's room, it takes as many
  // rows above as it needs, and the text view above it gives them up: a long
  // path is never cut by the buttons beside it.
  for (const auto& o : l.w.Controls()) {
    if (!StatusLine(*o)) continue;
    Cells s = at(*o);
    int right = client.cols;
    for (const auto& b : l.w.Controls())
      if (b.get() != o.get()) {
        Cells n = at(*b);
        if (n.left > s.left && s.top >= n.top && s.top < n.top + n.rows)
          right = std::min(right, n.left - 1);
      }
    s.cols = std::max(1, right - s.left);
    int lines = static_cast<int>(WrapWords(o->GetText(), static_cast<size_t>(s.cols)).size());
    int extra = std::clamp(lines - s.rows, 0, std::max(0, s.top - 1));
    if (o.get() == &c) return Cells{s.top - extra, s.left, s.rows + extra, s.cols};
    if (c.Kind() == ControlKind::TextView && cells.top + cells.rows > s.top - extra)
      cells.rows = std::max(1, s.top - extra - cells.top);
  }
  return cells;
}

Cells TerminalPainter::ControlCells(const TerminalWindow& l, const TControl& c) const {
  Cells client = ClientCells(l);
  Cells cells = FillsScreen(l.w) ? FilledCells(l, c, client)
                                 : PlacedCells(l.w.Template(), c.Template(), l.sx);
  cells.top += client.top;
  cells.left += client.left;
  return cells;
}

std::string TerminalPainter::TooSmall() const {
  int rows = 0, cols = 0;
  for (const auto& l : stack_)
    if (l->shown && !l->minimized && !FillsScreen(l->w)) {
      Cells p = WindowCells(*l);
      rows = std::max(rows, p.rows);
      cols = std::max(cols, p.cols);
    }
  if (rows <= Rows() && cols <= COLS) return {};
  return "The terminal is too small for Tolvarek: it needs " + std::to_string(cols) + "x" +
         std::to_string(rows + LINES - Rows()) + ", this one is " + std::to_string(COLS) + "x" +
         std::to_string(LINES) + ".";
}

void TerminalPainter::DrawTooSmall(const std::string& notice) {
  // Wrapped, so that a narrow terminal still reads the size it needs.
  auto lines = WrapWords(notice, static_cast<size_t>(std::max(1, COLS)));
  for (int i = 0; i < LINES && i < static_cast<int>(lines.size()); ++i)
    Put(i, 0, lines[static_cast<size_t>(i)], COLS);
}

void TerminalPainter::DrawControl(const TerminalWindow& l, TControl& c, bool top) {
  Cells r = ControlCells(l, c);
  int y = r.top, x = r.left;
  bool focused = top && l.w.Focused() == &c;
  MarkedText m = SplitMnemonic(c.GetText());
  attr_t dim = c.Enabled() ? A_NORMAL : A_DIM;
  switch (c.Kind()) {
    case ControlKind::GroupBox:
      Frame(y, x, std::max(2, r.rows), r.cols);
      Put(y, x + 1, m.plain, r.cols - 2, m.mark);
      break;
    case ControlKind::Static: {
      Fill(y, x, r.rows, r.cols);  // a shorter text leaves nothing of the longer one
      if (IsIcon(c.Template())) {
        Put(y, x, IconText(c.GetText()), r.cols);
        break;
      }
      // A static that does not wrap keeps the lines its text has.
      // A status line given rows of its own wraps in them.
      auto lines = Wraps(c.Template()) || (FillsScreen(l.w) && StatusLine(c))
                       ? WrapWords(c.GetText(), static_cast<size_t>(r.cols))
                       : TextLines(c.GetText());
      bool center = (c.Style() & 0xF) == SS_CENTER;
      for (int i = 0; i < r.rows && i < static_cast<int>(lines.size()); ++i) {
        const std::string& s = lines[static_cast<size_t>(i)];
        int pad = center ? std::max(0, (r.cols - Width(s)) / 2) : 0;
        Put(y + i, x + pad, s, r.cols - pad, -1, HasBorder(c.Template()) ? A_UNDERLINE : A_NORMAL);
      }
      break;
    }
    case ControlKind::PushButton: {
      bool def = static_cast<TButton&>(c).IsDefault();
      std::string label = (def ? "<" : "[") + m.plain + (def ? ">" : "]");
      int pad = std::max(0, (r.cols - Width(label)) / 2);
      Put(y, x + pad, label, r.cols - pad, m.mark < 0 || !c.Enabled() ? -1 : m.mark + 1,
          focused ? A_REVERSE : dim);
      break;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
      int state = static_cast<TCheckBox&>(c).GetCheck();
      std::string box = c.Kind() == ControlKind::RadioButton ? (state ? "(*)" : "( )")
                        : state == 1                         ? "[x]"
                        : state                              ? "[-]"
                                                             : "[ ]";
      Put(y, x, box + " " + m.plain, r.cols, m.mark < 0 ? -1 : m.mark + 4,
          !c.Enabled() ? A_DIM
          : focused    ? A_BOLD
                       : A_NORMAL);
      if (focused) mvchgat(y, x, 3, A_REVERSE, 0, nullptr);
      break;
    }
    case ControlKind::Edit:
    case ControlKind::ComboBox: {
      auto& field = static_cast<TTextControl&>(c);
      bool list = c.Kind() == ControlKind::ComboBox;
      int width = std::max(1, r.cols - (list ? 2 : 0));
      // Scrolled so that the caret stays in view.
      int caret = Width(c.GetText().substr(0, field.Caret()));
      int from = focused ? std::max(0, caret - width + 1) : 0;
      std::string shown =
          TextSlice(c.GetText(), static_cast<size_t>(from), static_cast<size_t>(width));
      shown += std::string(static_cast<size_t>(std::max(0, width - Width(shown))), '_');
      Put(y, x, shown, width, -1, focused ? (field.TextSelected() ? A_REVERSE : A_BOLD) : A_NORMAL);
      if (list) Put(y, x + width, "v", 1, -1, A_REVERSE);
      if (focused && !(list && static_cast<TComboBox&>(c).Dropped()))
        caret_ = {y, x + caret - from};
      break;
    }
    case ControlKind::TextView: {
      // The back end's room is the one thing it tells the window system; then
      // only the rows in view are wrapped and drawn.
      auto& view = static_cast<TTextView&>(c);
      view.SetViewSize(r.rows, r.cols);
      Fill(y, x, r.rows, r.cols);
      auto rows = view.VisibleRows();
      int picked = view.PickedRow();
      for (int i = 0; i < r.rows && i < static_cast<int>(rows.size()); ++i) {
        // The marked line of a view to pick from, in reverse over its wrapped rows.
        bool mark = picked >= 0 && i >= picked && view.LineAtRow(i) == view.Picked();
        Put(y + i, x, rows[static_cast<size_t>(i)], r.cols, -1, mark ? A_REVERSE : A_NORMAL);
      }
      break;
    }
  }
}

void TerminalPainter::DrawOpenList(const TerminalWindow& l) {
  auto* box = dynamic_cast<TComboBox*>(l.w.Focused());
  if (!box || !box->Dropped()) return;
  Cells r = ControlCells(l, *box);
  int y = r.top + 1, x = r.left;
  int rows = std::min(std::max(1, box->GetCount()), std::max(3, Rows() - y - 2));
  int first = std::max(0, std::min(box->DropIndex() - rows + 1, box->GetCount() - rows));
  Fill(y, x, rows + 2, r.cols);
  Frame(y, x, rows + 2, r.cols);
  for (int i = 0; i < rows && first + i < box->GetCount(); ++i)
    Put(y + 1 + i, x + 1, *box->Item(first + i), r.cols - 2, -1,
        first + i == box->DropIndex() ? A_REVERSE : A_NORMAL);
}

void TerminalPainter::DrawWindow(const TerminalWindow& l, bool top) {
  TWindow& w = l.w;
  Cells p = WindowCells(l);
  Fill(p.top, p.left, p.rows, p.cols);
  if (FillsScreen(w)) {
    // No scroll bar to take hold of here: the title line says which keys move the text.
    std::string title = " " + w.Caption() + " ";
    if (auto* view = dynamic_cast<TTextView*>(w.Focused()))
      title += view->Picking() ? "-- arrows mark a line, Enter opens it, Esc closes "
                               : "-- arrows and PgUp/PgDn scroll, Esc closes ";
    Put(p.top, p.left, title + std::string(static_cast<size_t>(COLS), ' '), p.cols, -1, A_REVERSE);
  } else {
    Frame(p.top, p.left, p.rows, p.cols);
    std::string caption = " " + w.Caption() + " ";
    Put(p.top, p.left + std::max(1, (p.cols - Width(caption)) / 2), caption, p.cols - 2, -1,
        A_BOLD);
    // It waits for the user to come: the frame says how.
    if (w.Quiet()) {
      const std::string hint = " Alt+Tab: answer here ";
      Put(p.top + p.rows - 1, p.left + std::max(1, (p.cols - Width(hint)) / 2), hint, p.cols - 2,
          -1, A_NORMAL);
    }
  }
  for (const auto& control : w.Controls()) DrawControl(l, *control, top);
  DrawOpenList(l);
}
