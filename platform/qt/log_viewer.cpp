/*
 * Shows a log file in a read-only text widget and keeps it current. Open sets the path, then
 * Reload fills the text and Watch arms the file system watcher, on the file when it exists and
 * otherwise on its folder. Each watcher signal runs the same pair again. Hiding the window drops
 * the watches, and the next Open sets them up anew.
 */
#include "platform/qt/log_viewer.h"

#include <glib.h>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// A log bigger than this is shown from its end; MaxLog keeps ours far smaller.
constexpr qint64 kMostShown = 8 << 20;

QString FromPath(const std::filesystem::path& p) {
  return QString::fromLocal8Bit(p.string().c_str());
}

bool StartEditor(const std::filesystem::path& file) {
  // The path is an argument of its own: no shell, no splitting.
  std::string path = file.string();
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), path.data(), nullptr};
  auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                        G_SPAWN_STDERR_TO_DEV_NULL);
  // True means that xdg-open was started, not that an editor opened the file.
  return g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

QString LogTextForView(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  // The pairs must go first: "one\r\ntwo\r\n" becomes "one\ntwo\n" and, after the chop,
  // "one\ntwo". Replacing each CR first would give an empty line between the two.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  if (text.endsWith(QChar('\n'))) text.chop(1);
  return text;
}

LogViewer::LogViewer() {
  setWindowTitle("Tolvarek Log");
  resize(640, 480);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  // Read-only text still moves and selects with the keyboard: arrows, pages, Ctrl+Home/End.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  status_ = new QLabel(this);
  // Keeps a path that contains markup characters from being taken as rich text.
  status_->setTextFormat(Qt::PlainText);
  editor_ = new QPushButton("Open in &Editor", this);
  auto* close = new QPushButton("&Close", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_, 1);
  buttons->addWidget(editor_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addLayout(buttons);
  QObject::connect(close, &QPushButton::clicked, this, &QWidget::hide);
  QObject::connect(editor_, &QPushButton::clicked, this, [this] { StartEditor(file_); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  QObject::connect(escape, &QShortcut::activated, this, &QWidget::hide);
  // A record appended, or the file made or replaced: read it again.
  QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    Reload();
    Watch();
  });
  QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    Reload();
    Watch();
  });
}

void LogViewer::Open(const std::filesystem::path& file) {
  file_ = file;
  Reload();
  Watch();
  text_->setFocus();
}

void LogViewer::Watch() {
  QString file = FromPath(file_);
  QString dir = FromPath(file_.parent_path());
  if (QFileInfo::exists(file)) {
    // QFileSystemWatcher stops watching a file once it is renamed or removed, so a replaced log
    // has to be added again after the signal.
    if (!watcher_.files().contains(file)) watcher_.addPath(file);
    // With the file itself watched, other changes in its folder need not cause a reload.
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  } else if (!watcher_.directories().contains(dir) && QFileInfo::exists(dir)) {
    // Not there yet: the folder says when it comes.
    watcher_.addPath(dir);
  }
}

void LogViewer::Reload() {
  QScrollBar* bar = text_->verticalScrollBar();
  // Read before the text is replaced, which moves the scroll bar. An empty document counts as
  // being at the end, so a first load shows the newest records.
  bool atEnd = text_->document()->isEmpty() || bar->value() == bar->maximum();
  int at = bar->value();
  QFile f(FromPath(file_));
  QFileInfo info(f);
  if (!info.exists()) {
    text_->clear();
    status_->setText("The log does not exist yet: " + FromPath(file_));
    editor_->setEnabled(false);
    return;
  }
  if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
    text_->clear();
    status_->setText("The log cannot be read: " + FromPath(file_));
    editor_->setEnabled(false);
    return;
  }
  // A 10 MiB file is read from offset 2 MiB, so the first line shown may begin partway through a
  // record. The limit on the read also holds if the file grows meanwhile.
  if (f.size() > kMostShown) f.seek(f.size() - kMostShown);
  QString text = LogTextForView(f.read(kMostShown));
  // Setting the text rebuilds the document and resets the view, so an unchanged text is left
  // alone.
  if (text != text_->toPlainText()) text_->setPlainText(text);
  status_->setText(FromPath(file_));
  editor_->setEnabled(true);
  if (atEnd) {
    text_->moveCursor(QTextCursor::End);
    bar->setValue(bar->maximum());
  } else {
    // The scroll bar clamps the old position if the new text is shorter.
    bar->setValue(at);
  }
}

void LogViewer::hideEvent(QHideEvent* e) {
  // Nothing is followed while nobody looks.
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  QWidget::hideEvent(e);
}
