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

// Closes a portal session without waiting for the portal.
void CloseSessionLater(const QString& Session)
{
  QDBusMessage Close = QDBusMessage::createMethodCall(
      PortalService, Session, QStringLiteral("org.freedesktop.portal.Session"),
      QStringLiteral("Close"));
  QDBusConnection::sessionBus().send(Close);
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

// The portal's side of the keys, on the binding thread: every call that may wait runs here.
class TPortalBinder : public QObject {
  Q_OBJECT
public:
  explicit TPortalBinder(TPortalHotKeys* Owner) : FOwner(Owner) {}

  // Binds Wanted in a fresh session and hands the result to the owner on its thread.
  void Bind(const std::map<int, QString>& Wanted)
  {
    std::map<int, QString> Bound;
    const bool Ok = Available() && Rebind(Wanted, Bound);
    const int Availability = FAvailable;
    const QString Session = Ok ? FSession : QString();
    QMetaObject::invokeMethod(FOwner, [Owner = FOwner, Availability, Session, Bound] {
      Owner->BindEnded(Availability, Session, Bound);
    });
  }

  // The session the portal last opened; read once the thread has ended.
  const QString& Session() const { return FSession; }

private slots:
  // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
  void Activated(const QDBusMessage& Signal)
  {
    const QVariantList Args = Signal.arguments();
    if (Args.size() < 2)
      return;
    const QString Session = Args.at(0).value<QDBusObjectPath>().path();
    const int Id = IdOfShortcut(Args.at(1).toString());
    QMetaObject::invokeMethod(FOwner,
                              [Owner = FOwner, Session, Id] { Owner->Activated(Session, Id); });
  }

private:
  bool Available()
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

  void CloseSession()
  {
    if (FSession.isEmpty())
      return;
    CloseSessionLater(FSession);
    FSession.clear();
  }

  bool Rebind(const std::map<int, QString>& Wanted, std::map<int, QString>& Bound)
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
                     {QVariant::fromValue(QDBusObjectPath(FSession)),
                      QVariant::fromValue(Shortcuts), QString(),
                      QVariantMap{{QStringLiteral("handle_token"), BindToken}}},
                     BindToken, Results))
      return false;
    // What the portal bound, which may be less than what was asked for.
    for (const TPortalShortcut& S : ShortcutsOf(Results.value(QStringLiteral("shortcuts")))) {
      const int Id = IdOfShortcut(S.Id);
      if (Wanted.count(Id))
        Bound[Id] = Wanted.at(Id);
    }
    return true;
  }

  TPortalHotKeys* FOwner;
  QString FSession;
  int FAvailable = -1;
  int FRequests = 0; // makes request tokens unique
};

TPortalHotKeys::TPortalHotKeys()
{
  qDBusRegisterMetaType<TPortalShortcut>();
  qDBusRegisterMetaType<QList<TPortalShortcut>>();
  FThread.setObjectName(QStringLiteral("portal keys"));
  auto Binder = std::make_unique<TPortalBinder>(this);
  Binder->moveToThread(&FThread);
  FBinder = Binder.release(); // deleted in the destructor, once its thread has ended
  FThread.start();
}

TPortalHotKeys::~TPortalHotKeys()
{
  // Leaves a binding that waits for the portal (every event loop of the thread ends), then
  // closes the session without waiting for an answer.
  FThread.quit();
  FThread.wait();
  const std::unique_ptr<TPortalBinder> Binder(FBinder);
  if (!Binder->Session().isEmpty())
    CloseSessionLater(Binder->Session());
}

void TPortalHotKeys::SetPressedHandler(std::function<void(int Id)> Handler)
{
  FPressed = std::move(Handler);
}

void TPortalHotKeys::SetRefusedHandler(std::function<void(int Id)> Handler)
{
  FRefused = std::move(Handler);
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

bool TPortalHotKeys::Register(int Id, unsigned Modifiers, unsigned VirtualKey)
{
  const QString Trigger = TriggerOf(Modifiers, VirtualKey);
  FActive.erase(Id);
  if (Id < 0 || Trigger.isEmpty() || FAvailable == 0)
    return false;
  for (const auto& [OtherId, OtherTrigger] : FActive)
    if (OtherTrigger == Trigger)
      return false; // held by another of this program's keys
  FActive[Id] = Trigger;
  auto Bound = FBound.find(Id);
  if (Bound == FBound.end() || Bound->second != Trigger)
    QueueBind();
  return true;
}

// The keys set one after another (at start-up, after Apply) are bound together, once.
void TPortalHotKeys::QueueBind()
{
  if (FBindQueued)
    return;
  FBindQueued = true;
  QMetaObject::invokeMethod(this, &TPortalHotKeys::StartBind, Qt::QueuedConnection);
}

void TPortalHotKeys::StartBind()
{
  if (FBinding)
    return; // BindEnded starts it again
  FBindQueued = false;
  FBinding = true;
  FAsked = FActive;
  QMetaObject::invokeMethod(FBinder, [Binder = FBinder, Wanted = FAsked] { Binder->Bind(Wanted); });
}

void TPortalHotKeys::BindEnded(int Available, const QString& Session,
                               const std::map<int, QString>& Bound)
{
  FBinding = false;
  FAvailable = Available;
  FSession = Session;
  FBound = Bound;
  // The keys still wanted as they were asked for that the portal did not bind.
  std::vector<int> Refused;
  for (const auto& [Id, Trigger] : FAsked) {
    const auto Active = FActive.find(Id);
    const auto Got = FBound.find(Id);
    if (Active != FActive.end() && Active->second == Trigger &&
        (Got == FBound.end() || Got->second != Trigger)) {
      FActive.erase(Active);
      Refused.push_back(Id);
    }
  }
  FAsked.clear();
  if (FBindQueued) {
    FBindQueued = false;
    QueueBind();
  }
  for (const int Id : Refused)
    if (FRefused)
      FRefused(Id);
  if (Settled())
    emit BindingEnded();
}

void TPortalHotKeys::Activated(const QString& Session, int Id)
{
  if (Session == FSession && FActive.count(Id) && FPressed)
    FPressed(Id);
}

#include "Class_PortalHotKeys.moc"
