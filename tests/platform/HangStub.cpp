// Takes a name on the session bus and every method call sent to it, and never answers: a desktop
// settings service that is stuck. Prints "ready" once the name is owned.
// Usage: hang_stub BUS-NAME

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <cstdio>

namespace {
class TSilent : public QDBusVirtualObject {
public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& Message, const QDBusConnection&) override
  {
    FHeld.push_back(Message); // taken, never answered
    return true;
  }

private:
  QList<QDBusMessage> FHeld;
};
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication App(argc, argv);
  if (App.arguments().size() != 2)
    return 2;
  TSilent Silent;
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.registerVirtualObject(QStringLiteral("/"), &Silent, QDBusConnection::SubPath) ||
      !Bus.registerService(App.arguments().at(1)))
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  return App.exec();
}
