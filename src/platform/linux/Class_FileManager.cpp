/*
 * Shows a file in the desktop's file manager over the session bus. ShowItem sends one asynchronous
 * call and returns at once; a watcher owned by the object then handles the reply. Failed runs at
 * most once: immediately without a bus, or later on an error reply or time-out, while success is
 * silent.
 */
#include "platform/linux/Class_FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QUrl>

namespace {
// A file manager that starts on the call (D-Bus activation) may take a moment to answer.
constexpr int ReplyTimeoutMs = 10000;
} // namespace

void TFileManager::ShowItem(const std::string& Path, std::function<void()> Failed)
{
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected()) {
    if (Failed)
      Failed();
    return;
  }
  QDBusMessage Call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  const QUrl Uri = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(Path)));
  Call << QStringList{QString::fromUtf8(Uri.toEncoded())} << QString();
  auto* Watcher = new QDBusPendingCallWatcher(Bus.asyncCall(Call, ReplyTimeoutMs), this);
  // With this as context, the callback is dropped if the object goes first.
  connect(Watcher, &QDBusPendingCallWatcher::finished, this,
          [Failed = std::move(Failed)](QDBusPendingCallWatcher* W) {
            const QDBusPendingReply<> Reply = *W;
            if (Reply.isError() && Failed)
              Failed();
            W->deleteLater();
          });
}
