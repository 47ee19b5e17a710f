// A desktop's notification service on the session bus, for the end-to-end
// tests: answers Notify and writes each notice's summary and body, then a
// line "--", to the file it is given. Offers actions, as most desktops do.
// Usage: notice_catcher FILE
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <cstdio>

namespace {

class Catcher : public QDBusVirtualObject {
 public:
  explicit Catcher(const QString& file) : file_(file) {}
  QString introspect(const QString&) const override { return QString(); }
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    if (m.member() == "GetCapabilities") {
      bus.send(m.createReply(QVariantList{QStringList{"actions", "body"}}));
      return true;
    }
    if (m.member() != "Notify" || m.arguments().size() < 5) return false;
    QFile out(file_);
    if (out.open(QIODevice::Append)) {
      out.write(
          (m.arguments()[3].toString() + "\n" + m.arguments()[4].toString() + "\n--\n").toUtf8());
    }
    bus.send(m.createReply(QVariantList{++count_}));
    return true;
  }

 private:
  QString file_;
  uint count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QCoreApplication app(argc, argv);
  Catcher catcher(QString::fromLocal8Bit(argv[1]));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerVirtualObject("/org/freedesktop/Notifications", &catcher) ||
      !bus.registerService("org.freedesktop.Notifications")) {
    std::fprintf(stderr, "notice_catcher: no session bus, or the name is taken\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
