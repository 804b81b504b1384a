#include "platform/linux/Class_XfceRoute.h"

#include "platform/Platform.h"
#include "platform/linux/TimedCall.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRegularExpression>
#include <algorithm>

namespace {
const QString Service = QStringLiteral("org.xfce.Xfconf");
const QString ObjectPath = QStringLiteral("/org/xfce/Xfconf");
const QString Interface = QStringLiteral("org.xfce.Xfconf");
const QString Channel = QStringLiteral("xfce4-desktop");

QDBusMessage CallXfconf(const QString& Method, const QVariantList& Args)
{
  QDBusMessage Call = QDBusMessage::createMethodCall(Service, ObjectPath, Interface, Method);
  Call.setArguments(Args);
  const QDBusMessage Reply =
      QDBusConnection::sessionBus().call(Call, QDBus::Block, CallTimeoutMs("xfconf"));
  if (Reply.type() != QDBusMessage::ReplyMessage)
    ThrowCallError("xfconf", Reply);
  return Reply;
}

std::vector<std::string> PropertyNames()
{
  QDBusMessage Reply;
  try {
    Reply = CallXfconf(QStringLiteral("GetAllProperties"), {Channel, QStringLiteral("/backdrop")});
  } catch (const EPlatformError&) {
    // A channel without backdrop properties answers with an error: nothing there yet.
    return {};
  }
  std::vector<std::string> Names;
  if (Reply.arguments().isEmpty())
    return Names;
  const QDBusArgument Map = Reply.arguments().at(0).value<QDBusArgument>();
  Map.beginMap();
  while (!Map.atEnd()) {
    QString Key;
    QDBusVariant Value;
    Map.beginMapEntry();
    Map >> Key >> Value;
    Map.endMapEntry();
    Names.push_back(Key.toStdString());
  }
  Map.endMap();
  return Names;
}

// One entry per output when the desktop has written none yet; xfdesktop names monitors after
// their outputs.
std::vector<std::string> NewEntries(const TWallpaperRequest& R)
{
  std::vector<std::string> Entries;
  for (const TOutputArea& Output : R.Outputs)
    if (!Output.Name.empty() && Output.Name.find('/') == std::string::npos)
      Entries.push_back("/backdrop/screen0/monitor" + Output.Name + "/workspace0");
  if (Entries.empty())
    Entries.push_back("/backdrop/screen0/monitor0/workspace0");
  return Entries;
}

void SetProperty(const std::string& Name, const QVariant& Value)
{
  CallXfconf(QStringLiteral("SetProperty"),
             {Channel, QString::fromStdString(Name), QVariant::fromValue(QDBusVariant(Value))});
}

// xfdesktop's image-style: 0 none, 1 centred, 2 tiled, 3 stretched, 6 spanning screens.
int ImageStyleOf(const TWallpaperRequest& R)
{
  if (R.Path.empty())
    return 0;
  switch (R.Style) {
  case 0:
    return 1;
  case 1:
    return 2;
  default:
    return R.Monitors > 1 ? 6 : 3;
  }
}
} // namespace

std::vector<std::string> BackdropEntries(const std::vector<std::string>& PropertyNames)
{
  static const QRegularExpression Entry(
      QStringLiteral("^(/backdrop/screen0/monitor[^/]+/workspace[0-9]+)/"));
  std::vector<std::string> Result;
  for (const std::string& Name : PropertyNames) {
    const QRegularExpressionMatch M = Entry.match(QString::fromStdString(Name));
    if (!M.hasMatch())
      continue;
    const std::string Base = M.captured(1).toStdString();
    if (std::find(Result.begin(), Result.end(), Base) == Result.end())
      Result.push_back(Base);
  }
  return Result;
}

void TXfceRoute::Apply(const TWallpaperRequest& Request)
{
  std::vector<std::string> Entries = BackdropEntries(PropertyNames());
  if (Entries.empty())
    Entries = NewEntries(Request);
  const QString Image = QString::fromStdString(Request.Path);
  for (const std::string& E : Entries) {
    // xfdesktop's own slide show would put its next picture over ours at its next tick. It is
    // turned off first, so that no tick comes between; clearing leaves it as it is.
    if (!Request.Path.empty())
      SetProperty(E + "/backdrop-cycle-enable", false);
    SetProperty(E + "/image-style", ImageStyleOf(Request));
    SetProperty(E + "/last-image", Image);
  }
}
