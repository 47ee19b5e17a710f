// The floor for the terminal program: a minimal ncurses clock that shows its
// title and the time, redrawn each second, and ends on q. The terminal rows of
// make bench measure ours against it.
#include <ncurses.h>

#include <ctime>

int main() {
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[16];
    strftime(text, sizeof text, "%H:%M:%S", &local);
    mvaddstr(1, 2, "Floor Clock");
    mvaddstr(3, 2, text);
    refresh();
    // Wakes just after the next second.
    timeout(static_cast<int>(1000 - now.tv_nsec / 1000000));
    if (getch() == 'q') break;
  }
  endwin();
  return 0;
}
