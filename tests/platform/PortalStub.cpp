// Stands in for the desktop portal's GlobalShortcuts interface on a private session bus. It
// binds every shortcut whose preferred trigger is not named on its command line (those count as
// held by another program), answers through request objects as the portal does, and presses a
// bound shortcut when its test interface is asked to. Each bound set is appended to the file
// named by the first argument. With "--silent" among the triggers it takes every request and
// answers none.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QTimer>
#include <cstdio>

struct TShortcut {
  QString Id;
  QVariantMap Properties;
};
Q_DECLARE_METATYPE(TShortcut)

QDBusArgument& operator<<(QDBusArgument& A, const TShortcut& S)
{
  A.beginStructure();
  A << S.Id << S.Properties;
  A.endStructure();
  return A;
}

const QDBusArgument& operator>>(const QDBusArgument& A, TShortcut& S)
{
  A.beginStructure();
  A >> S.Id >> S.Properties;
  A.endStructure();
  return A;
}

namespace {
const QString Root = QStringLiteral("/org/freedesktop/portal/desktop");

class TPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
  Q_PROPERTY(uint version READ version SCRIPTABLE true)
public:
  TPortal(QString Record, QStringList Held) : FRecord(std::move(Record)), FHeld(std::move(Held)) {}
  uint version() const { return 1; }

public slots:
  Q_SCRIPTABLE QDBusObjectPath CreateSession(const QVariantMap& Options)
  {
    const QString Session =
        Root + "/session/" + Sender() + "/" + Options.value("session_handle_token").toString();
    Answer(Options.value("handle_token").toString(), {{"session_handle", Session}});
    return QDBusObjectPath(Request(Options.value("handle_token").toString()));
  }

  Q_SCRIPTABLE QDBusObjectPath BindShortcuts(const QDBusObjectPath& Session,
                                             const QList<TShortcut>& Shortcuts, const QString&,
                                             const QVariantMap& Options)
  {
    QList<TShortcut> Bound;
    QStringList Lines;
    for (const TShortcut& S : Shortcuts) {
      const QString Trigger = S.Properties.value("preferred_trigger").toString();
      if (FHeld.contains(Trigger))
        continue;
      Bound.push_back(S);
      Lines << S.Id + " " + Trigger;
    }
    FSession = Session.path();
    QFile F(FRecord);
    if (F.open(QIODevice::Append))
      F.write((Lines.join(',') + "\n").toUtf8());
    Answer(Options.value("handle_token").toString(), {{"shortcuts", QVariant::fromValue(Bound)}});
    return QDBusObjectPath(Request(Options.value("handle_token").toString()));
  }

  // The test interface: press a bound shortcut of the current session.
  void Press(const QString& Id)
  {
    QDBusMessage Signal =
        QDBusMessage::createSignal(Root, "org.freedesktop.portal.GlobalShortcuts", "Activated");
    Signal << QVariant::fromValue(QDBusObjectPath(FSession)) << Id << qulonglong(1)
           << QVariantMap();
    QDBusConnection::sessionBus().send(Signal);
  }

private:
  QString Sender() const { return message().service().mid(1).replace('.', '_'); }
  QString Request(const QString& Token) const
  {
    return Root + "/request/" + Sender() + "/" + Token;
  }

  // The answer comes after the call's reply, as a signal of the request object.
  void Answer(const QString& Token, const QVariantMap& Results)
  {
    if (FHeld.contains("--silent"))
      return; // a portal that takes every request and never answers one
    const QString Path = Request(Token);
    QTimer::singleShot(0, this, [Path, Results] {
      QDBusMessage Signal =
          QDBusMessage::createSignal(Path, "org.freedesktop.portal.Request", "Response");
      Signal << uint(0) << Results;
      QDBusConnection::sessionBus().send(Signal);
    });
  }

  QString FRecord;
  QStringList FHeld;
  QString FSession;
};

class TTestControl : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.wendelo.PortalStub")
public:
  explicit TTestControl(TPortal& Portal) : FPortal(Portal) {}
public slots:
  Q_SCRIPTABLE void Press(const QString& Id) { FPortal.Press(Id); }

private:
  TPortal& FPortal;
};
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication App(argc, argv);
  qDBusRegisterMetaType<TShortcut>();
  qDBusRegisterMetaType<QList<TShortcut>>();
  QStringList Args = App.arguments();
  if (Args.size() < 2)
    return 2;
  TPortal Portal(Args.at(1), Args.mid(2));
  TTestControl Control(Portal);
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.registerObject(Root, &Portal,
                          QDBusConnection::ExportScriptableSlots |
                              QDBusConnection::ExportScriptableProperties) ||
      !Bus.registerObject("/org/wendelo/PortalStub", &Control,
                          QDBusConnection::ExportScriptableSlots) ||
      !Bus.registerService("org.freedesktop.portal.Desktop"))
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  return App.exec();
}

#include "PortalStub.moc"
