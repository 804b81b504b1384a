#include "platform/linux/Class_KdeRoute.h"

#include "platform/Platform.h"
#include "platform/linux/TimedCall.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <cstdio>

namespace {
// Plasma's FillMode values (Qt Quick's Image.fillMode): stretch, tile, centre.
int FillModeOf(int Style)
{
  switch (Style) {
  case 0:
    return 6;
  case 1:
    return 3;
  default:
    return 0;
  }
}
} // namespace

std::string JsStringLiteral(const std::string& Text)
{
  std::string R = "\"";
  for (size_t I = 0; I < Text.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    // U+2028 and U+2029 end a line inside a literal in older engines.
    if (C == 0xE2 && I + 2 < Text.size() && Text[I + 1] == '\x80' &&
        (Text[I + 2] == '\xA8' || Text[I + 2] == '\xA9')) {
      R += Text[I + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      I += 2;
    } else if (C == '"' || C == '\\') {
      R += '\\';
      R += char(C);
    } else if (C < 0x20 || C == 0x7F) {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "\\u%04x", C);
      R += Buf;
    } else {
      R += char(C);
    }
  }
  return R + "\"";
}

std::string PlasmaScriptOf(const TWallpaperRequest& R)
{
  return "var image = " + JsStringLiteral(R.Uri) + ";\n" +
         "var fillMode = " + std::to_string(FillModeOf(R.Style)) + ";\n" +
         "var all = desktops();\n"
         "for (var i = 0; i < all.length; i++) {\n"
         "  var d = all[i];\n"
         "  if (d.wallpaperPlugin !== \"org.kde.image\")\n"
         "    continue;\n"
         "  d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
         "  d.writeConfig(\"Image\", image);\n"
         "  d.writeConfig(\"FillMode\", fillMode);\n"
         "}\n";
}

void TKdeRoute::Apply(const TWallpaperRequest& Request)
{
  QDBusMessage Call = QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
      QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
  Call << QString::fromStdString(PlasmaScriptOf(Request));
  const QDBusMessage Reply =
      QDBusConnection::sessionBus().call(Call, QDBus::Block, ServiceTimeoutMs);
  if (Reply.type() != QDBusMessage::ReplyMessage)
    throw EPlatformError("Plasma refused the wallpaper: " + Reply.errorMessage().toStdString());
}
