/*
 * Sends a notification over the session bus without waiting for the answer. Notify builds the
 * call, hands it over with a time-out and returns; the reply arrives later through the event loop,
 * and an error, the time-out included, is passed on to Failed. Without a bus, Failed runs inside
 * Notify itself, so a caller must be ready for both.
 */
#include "platform/linux/Class_DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
constexpr int ReplyTimeoutMs = 5000;

// Icon names of the freedesktop icon naming rules; urgency as the notification rules number it.
const char* IconOf(IDesktopNotifier::TKind Kind)
{
  switch (Kind) {
  case IDesktopNotifier::TKind::Warning:
    return "dialog-warning";
  case IDesktopNotifier::TKind::Error:
    return "dialog-error";
  default:
    return "dialog-information";
  }
}
} // namespace

void TDesktopNotifier::Notify(const std::string& Title, const std::string& Text, TKind Kind,
                              std::function<void(const std::string& Reason)> Failed)
{
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected()) {
    if (Failed)
      Failed("no session bus");
    return;
  }
  QDBusMessage Call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  QVariantMap Hints;
  Hints.insert(QStringLiteral("desktop-entry"), QCoreApplication::applicationName().toLower());
  // Wrapped as uchar so that it travels as a D-Bus byte, the type the notification rules give this
  // hint; a plain int would go out as another type.
  Hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(Kind == TKind::Error ? 2 : 1)));
  // Bodies may hold markup where the server supports it: the text is escaped to stay text.
  Call << QCoreApplication::applicationName() << uint(0) << QString::fromLatin1(IconOf(Kind))
       << QString::fromStdString(Title) << QString::fromStdString(Text).toHtmlEscaped()
       << QStringList() << Hints << int(-1);
  // This object is the watcher's parent and the connection's context: when it is destroyed,
  // waiting replies are dropped and their Failed is never called.
  auto* Watcher = new QDBusPendingCallWatcher(Bus.asyncCall(Call, ReplyTimeoutMs), this);
  connect(Watcher, &QDBusPendingCallWatcher::finished, this,
          [Failed = std::move(Failed)](QDBusPendingCallWatcher* W) {
            const QDBusPendingReply<uint> Reply = *W;
            if (Reply.isError() && Failed)
              Failed(Reply.error().message().toStdString());
            // The watcher is still emitting this signal, so it must not be deleted on the spot.
            W->deleteLater();
          });
}
