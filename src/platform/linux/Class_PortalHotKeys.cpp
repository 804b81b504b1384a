#include "platform/linux/Class_PortalHotKeys.h"

#include "platform/VirtualKeys.h"
#include "platform/linux/TimedCall.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <X11/Xlib.h>

namespace {
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// The portal may ask the user to confirm a new set of keys.
constexpr int BindWaitMs = 30000;

struct TPortalShortcut {
  QString Id;
  QVariantMap Properties;
};

QString ShortcutIdOf(int Id)
{
  return QStringLiteral("wendelo-hotkey-%1").arg(Id);
}

int IdOfShortcut(const QString& ShortcutId)
{
  const QString Prefix = QStringLiteral("wendelo-hotkey-");
  bool Ok = false;
  const int Id = ShortcutId.startsWith(Prefix) ? ShortcutId.mid(Prefix.size()).toInt(&Ok) : -1;
  return Ok ? Id : -1;
}

// Waits for the Response signal of one portal request.
class TResponse : public QObject {
  Q_OBJECT
public:
  bool Received = false;
  uint Code = 2; // "ended otherwise" until an answer arrives
  QVariantMap Results;
  QEventLoop Loop;

public slots:
  void Response(uint ResponseCode, const QVariantMap& ResponseResults)
  {
    Received = true;
    Code = ResponseCode;
    Results = ResponseResults;
    Loop.quit();
  }
};

// The request object's path is known before the call, so the answer cannot be missed.
QString RequestPath(const QString& Token)
{
  QString Sender = QDBusConnection::sessionBus().baseService().mid(1);
  Sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(Sender, Token);
}

// Calls a portal method that answers through a request object; false when it fails, is
// cancelled or does not answer in time.
bool CallRequest(const QString& Method, QVariantList Args, const QString& Token,
                 QVariantMap& Results)
{
  QDBusConnection Bus = QDBusConnection::sessionBus();
  TResponse Response;
  const QString Path = RequestPath(Token);
  if (!Bus.connect(PortalService, Path, QStringLiteral("org.freedesktop.portal.Request"),
                   QStringLiteral("Response"), &Response, SLOT(Response(uint, QVariantMap))))
    return false;
  QDBusMessage Call =
      QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, Method);
  Call.setArguments(Args);
  const QDBusMessage Reply = Bus.call(Call, QDBus::Block, ServiceTimeoutMs);
  bool Answered = false;
  if (Reply.type() == QDBusMessage::ReplyMessage) {
    QTimer::singleShot(BindWaitMs, &Response.Loop, &QEventLoop::quit);
    if (!Response.Received)
      Response.Loop.exec();
    Answered = Response.Code == 0;
  }
  Bus.disconnect(PortalService, Path, QStringLiteral("org.freedesktop.portal.Request"),
                 QStringLiteral("Response"), &Response, SLOT(Response(uint, QVariantMap)));
  Results = Response.Results;
  return Answered;
}

QList<TPortalShortcut> ShortcutsOf(const QVariant& Value)
{
  QList<TPortalShortcut> List;
  if (Value.canConvert<QDBusArgument>())
    Value.value<QDBusArgument>() >> List;
  return List;
}
} // namespace

Q_DECLARE_METATYPE(TPortalShortcut)

QDBusArgument& operator<<(QDBusArgument& A, const TPortalShortcut& S)
{
  A.beginStructure();
  A << S.Id << S.Properties;
  A.endStructure();
  return A;
}

const QDBusArgument& operator>>(const QDBusArgument& A, TPortalShortcut& S)
{
  A.beginStructure();
  A >> S.Id >> S.Properties;
  A.endStructure();
  return A;
}

TPortalHotKeys::TPortalHotKeys()
{
  qDBusRegisterMetaType<TPortalShortcut>();
  qDBusRegisterMetaType<QList<TPortalShortcut>>();
}

TPortalHotKeys::~TPortalHotKeys()
{
  CloseSession();
}

void TPortalHotKeys::SetPressedHandler(std::function<void(int Id)> Handler)
{
  FHandler = std::move(Handler);
}

QString TPortalHotKeys::TriggerOf(unsigned Modifiers, unsigned VirtualKey)
{
  const unsigned Keysym = XKeysymOfVirtualKey(VirtualKey);
  const char* Name = Keysym ? XKeysymToString(Keysym) : nullptr;
  if (!Name)
    return QString();
  QString Trigger;
  if (Modifiers & ModControl)
    Trigger += QStringLiteral("CTRL+");
  if (Modifiers & ModAlt)
    Trigger += QStringLiteral("ALT+");
  return Trigger + QLatin1String(Name);
}

bool TPortalHotKeys::Available()
{
  if (FAvailable < 0) {
    QDBusMessage Get = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    Get << ShortcutsInterface << QStringLiteral("version");
    const QDBusMessage Reply =
        QDBusConnection::sessionBus().call(Get, QDBus::Block, ServiceTimeoutMs);
    FAvailable = Reply.type() == QDBusMessage::ReplyMessage ? 1 : 0;
    if (FAvailable)
      QDBusConnection::sessionBus().connect(PortalService, PortalPath, ShortcutsInterface,
                                            QStringLiteral("Activated"), this,
                                            SLOT(Activated(QDBusMessage)));
  }
  return FAvailable == 1;
}

bool TPortalHotKeys::Register(int Id, unsigned Modifiers, unsigned VirtualKey)
{
  const QString Trigger = TriggerOf(Modifiers, VirtualKey);
  FActive.erase(Id);
  if (Id < 0 || Trigger.isEmpty() || !Available())
    return false;
  for (const auto& [OtherId, OtherTrigger] : FActive)
    if (OtherTrigger == Trigger)
      return false; // held by another of this program's keys
  auto Bound = FBound.find(Id);
  if (Bound == FBound.end() || Bound->second != Trigger) {
    std::map<int, QString> Wanted = FActive;
    Wanted[Id] = Trigger;
    if (!Rebind(Wanted) || !FBound.count(Id))
      return false;
  }
  FActive[Id] = Trigger;
  return true;
}

void TPortalHotKeys::CloseSession()
{
  if (FSession.isEmpty())
    return;
  QDBusMessage Close = QDBusMessage::createMethodCall(
      PortalService, FSession, QStringLiteral("org.freedesktop.portal.Session"),
      QStringLiteral("Close"));
  QDBusConnection::sessionBus().call(Close, QDBus::Block, ServiceTimeoutMs);
  FSession.clear();
  FBound.clear();
}

bool TPortalHotKeys::Rebind(const std::map<int, QString>& Wanted)
{
  CloseSession();
  const QString Serial = QString::number(++FRequests);
  QVariantMap Results;
  const QString Token = QStringLiteral("wendelo_session_") + Serial;
  if (!CallRequest(QStringLiteral("CreateSession"),
                   {QVariantMap{{QStringLiteral("handle_token"), Token},
                                {QStringLiteral("session_handle_token"), Token}}},
                   Token, Results))
    return false;
  FSession = Results.value(QStringLiteral("session_handle")).toString();
  if (FSession.isEmpty())
    FSession = Results.value(QStringLiteral("session_handle")).value<QDBusObjectPath>().path();
  if (FSession.isEmpty())
    return false;
  QList<TPortalShortcut> Shortcuts;
  for (const auto& [Id, Trigger] : Wanted)
    Shortcuts.push_back({ShortcutIdOf(Id),
                         {{QStringLiteral("description"), QStringLiteral("Wendelo")},
                          {QStringLiteral("preferred_trigger"), Trigger}}});
  const QString BindToken = QStringLiteral("wendelo_bind_") + Serial;
  if (!CallRequest(QStringLiteral("BindShortcuts"),
                   {QVariant::fromValue(QDBusObjectPath(FSession)), QVariant::fromValue(Shortcuts),
                    QString(), QVariantMap{{QStringLiteral("handle_token"), BindToken}}},
                   BindToken, Results))
    return false;
  // What the portal bound, which may be less than what was asked for.
  for (const TPortalShortcut& S : ShortcutsOf(Results.value(QStringLiteral("shortcuts")))) {
    const int Id = IdOfShortcut(S.Id);
    if (Wanted.count(Id))
      FBound[Id] = Wanted.at(Id);
  }
  return true;
}

// Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
void TPortalHotKeys::Activated(const QDBusMessage& Signal)
{
  const QVariantList Args = Signal.arguments();
  if (Args.size() < 2 || Args.at(0).value<QDBusObjectPath>().path() != FSession)
    return;
  const int Id = IdOfShortcut(Args.at(1).toString());
  if (FActive.count(Id) && FHandler)
    FHandler(Id);
}

#include "Class_PortalHotKeys.moc"
