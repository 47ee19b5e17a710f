// Desktop notifications over D-Bus (org.freedesktop.Notifications): a notice
// that stays until the user dismisses it. Nothing is shown, and nothing waits,
// where no notification service answers.
#pragma once

#include <QDBusConnection>
#include <QString>

// Sends a notification on bus; returns at once. The service's answer, if any, is not awaited.
void PostNotification(const QDBusConnection& bus, const QString& summary, const QString& body);
// Whether a session bus is there to be reached without starting one.
bool SessionBusIsThere();
