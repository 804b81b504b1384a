// Stands in for Plasma's shell on a private session bus: records every script given to
// org.kde.PlasmaShell.evaluateScript in the file named by its first argument. With "--hang" it
// takes the call and never answers, like a shell that is stuck.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <cstdio>

namespace {
class TShell : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")
public:
  TShell(QString Record, bool Hang) : FRecord(std::move(Record)), FHang(Hang) {}

public slots:
  Q_SCRIPTABLE QString evaluateScript(const QString& Script)
  {
    QFile F(FRecord);
    if (F.open(QIODevice::Append))
      F.write(Script.toUtf8() + "\n--\n");
    if (FHang) {
      setDelayedReply(true); // and never reply
      Held.push_back(message());
    }
    return QString();
  }

private:
  QString FRecord;
  bool FHang;
  QList<QDBusMessage> Held;
};
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication App(argc, argv);
  const QStringList Args = App.arguments();
  if (Args.size() < 2)
    return 2;
  TShell Shell(Args.at(1), Args.contains(QStringLiteral("--hang")));
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.registerObject(QStringLiteral("/PlasmaShell"), &Shell,
                          QDBusConnection::ExportScriptableSlots) ||
      !Bus.registerService(QStringLiteral("org.kde.plasmashell")))
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  return App.exec();
}

#include "PlasmaStub.moc"
