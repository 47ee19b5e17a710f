// Desktop notifications for a failed call, against a notification service of
// our own on a private session bus (run under dbus-run-session).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>

#include "platform/qt/desktop_notifier.h"
#include "platform/qt/qt_desktop.h"
#include "platform/window_system/services.h"
#include "tests/support/app_fixture.h"

namespace {

// Answers Notify as a desktop's notification service would, and keeps the calls.
class FakeNotifications : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return QString(); }
  // Returning true marks the message as handled. For any other member the false makes Qt answer
  // the caller with a D-Bus error.
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    if (m.member() == "GetCapabilities") {
      // The string list is wrapped as one variant, so the reply carries a single array argument
      // rather than one argument per capability.
      bus.send(m.createReply(QVariantList{capabilities}));
      return true;
    }
    if (m.member() != "Notify") return false;
    calls.push_back(m.arguments());
    // Taken after the push, so the first call gets id 1 and an id is never 0.
    auto id = static_cast<uint>(calls.size());
    bus.send(m.createReply(QVariantList{id}));
    // The user picks the notice's first action at once (after the reply, as a server sends it).
    QStringList actions = m.arguments().value(5).toStringList();
    // The actions alternate key and label, so from {"show-output", "Show Output"} the signal
    // carries "show-output". An empty list sends no signal, even with pick set.
    if (pick && !actions.isEmpty()) {
      QDBusMessage picked = QDBusMessage::createSignal(
          "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
      picked << id << actions[0];
      bus.send(picked);
    }
    return true;
  }
  std::vector<QVariantList> calls;
  QStringList capabilities{"body"};
  bool pick = false;
};

class NotificationTest : public ::testing::Test {
 protected:
  // The fake gets its own named connection, apart from sessionBus(). The service name is claimed
  // last, so whoever sees it on the bus finds the object already answering.
  NotificationTest()
      : service_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notifications")) {
    ok_ = service_.isConnected() &&
          service_.registerVirtualObject("/org/freedesktop/Notifications", &fake_) &&
          service_.registerService("org.freedesktop.Notifications");
  }
  // Dropping the connection frees its name; otherwise the next test's connectToBus would be handed
  // this same connection again.
  ~NotificationTest() override {
    service_.unregisterService("org.freedesktop.Notifications");
    service_.unregisterObject("/org/freedesktop/Notifications");
    QDBusConnection::disconnectFromBus("notifications");
  }
  // Waiting runs the event loop, which lets the fake receive calls in this same thread. Returns
  // false if n calls have not come within 10 seconds.
  bool Received(size_t n) {
    return QTest::qWaitFor([&] { return fake_.calls.size() >= n; }, 10000);
  }

  FakeNotifications fake_;
  QDBusConnection service_;
  bool ok_ = false;
};

TEST_F(NotificationTest, AFailedCallPostsANoticeThatStaysUntilDismissed) {
  ASSERT_TRUE(ok_) << "no private session bus (run under dbus-run-session)";
  QtDesktop desk;
  desk.Notify("Call Failed - nosuchprogram", "File Not found.");
  ASSERT_TRUE(Received(1)) << "no notification reached the service";
  const QVariantList& a = fake_.calls[0];
  // Asserted first because the checks below index the arguments by position, up to a[7].
  ASSERT_EQ(a.size(), 8);
  EXPECT_EQ(a[0].toString(), "Tolvarek");
  EXPECT_EQ(a[3].toString(), "Call Failed - nosuchprogram");
  EXPECT_EQ(a[4].toString(), "File Not found.");
  EXPECT_EQ(a[7].toInt(), 0) << "the notice expires by itself";
  // A map arrives still marshalled as a QDBusArgument, so it needs qdbus_cast before its values
  // can be read.
  QVariantMap hints = qdbus_cast<QVariantMap>(a[6]);
  EXPECT_EQ(hints.value("urgency").toInt(), 2) << "not critical: a desktop may drop it";
}

TEST_F(NotificationTest, NoServiceMeansNoNoticeAndNoWait) {
  ASSERT_TRUE(ok_);
  service_.unregisterService("org.freedesktop.Notifications");
  QtDesktop desk;
  desk.Notify("Event Missed", "backup --all at 07:30 12/22/26");
  // A call that must not come cannot be waited for, so the loop turns for 200 ms to let a stray
  // one show.
  QTest::qWait(200);
  EXPECT_TRUE(fake_.calls.empty());
  // And the service back: the next notice arrives.
  ASSERT_TRUE(service_.registerService("org.freedesktop.Notifications"));
  // Sent through the same desk that just met no service. Finding this text in calls[0] also shows
  // that the earlier notice was not delivered late.
  desk.Notify("Event Missed", "report at 09:30 12/22/26");
  ASSERT_TRUE(Received(1));
  EXPECT_EQ(fake_.calls[0][4].toString(), "report at 09:30 12/22/26");
}

TEST_F(NotificationTest, AFailedProgramsNoticeOpensItsOutputWhereTheServerHasActions) {
  ASSERT_TRUE(ok_);
  // Only the first case has both the "actions" capability and an output path, so it alone expects
  // an action.
  struct Case {
    const char* name;
    QStringList capabilities;
    std::filesystem::path output;
    QStringList actions;
  } cases[] = {
      {"actions offered",
       {"actions", "body"},
       "/home/u/output/x.out",
       {"show-output", "Show Output"}},
      {"no actions", {"body"}, "/home/u/output/x.out", {}},
      {"no output", {"actions", "body"}, "", {}},
  };
  for (const Case& c : cases) {
    // Without this, Received(1) would be satisfied at once by the previous case's call.
    fake_.calls.clear();
    fake_.capabilities = c.capabilities;
    // Set in every case, so an action offered wrongly would be picked too and show up in opened.
    fake_.pick = true;
    std::vector<std::filesystem::path> opened;
    OutputNotices notices(QDBusConnection::sessionBus(),
                          [&](const std::filesystem::path& f) { opened.push_back(f); });
    notices.Post("Program Failed - sh", "Exit Status : 4\nerr", c.output);
    ASSERT_TRUE(Received(1)) << c.name;
    EXPECT_EQ(fake_.calls[0][4].toString(), "Exit Status : 4\nerr") << c.name;
    EXPECT_EQ(fake_.calls[0][5].toStringList(), c.actions) << c.name;
    if (c.actions.isEmpty()) {
      QTest::qWait(200);
      EXPECT_TRUE(opened.empty()) << c.name;
    } else {
      // The pick travels as a separate signal after the reply, so having received the call does
      // not yet mean the output was opened.
      EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 10000)) << c.name;
      EXPECT_EQ(opened, std::vector<std::filesystem::path>{c.output}) << c.name;
    }
  }
}

}  // namespace
