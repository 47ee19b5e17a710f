// The log in a read-only window of our own: the records with CR LF shown as
// line ends, opened at the end, scrolled with the keyboard, read again while
// the window is open when the file changes, closed with Escape. "Open in
// Editor" hands the file to the desktop's editor (xdg-open).
#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <QWidget>
#include <filesystem>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class LogViewer : public QWidget {
 public:
  LogViewer();

  // Shows file (or that it does not exist yet) and follows its changes until hidden.
  void Open(const std::filesystem::path& file);
  // Reads the file again; the view stays at the end if it was there.
  void Reload();

  QPlainTextEdit* Text() const { return text_; }
  QLabel* Status() const { return status_; }
  QPushButton* EditorButton() const { return editor_; }

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  void Watch();
  std::filesystem::path file_;
  QPlainTextEdit* text_;
  QLabel* status_;
  QPushButton* editor_;
  QFileSystemWatcher watcher_;
};

// The text of a log file as shown: CR LF and a lone CR end lines, no last empty line.
QString LogTextForView(const QByteArray& bytes);
