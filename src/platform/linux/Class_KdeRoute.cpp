#include "platform/linux/Class_KdeRoute.h"

#include "platform/Platform.h"
#include "platform/linux/ImageBytes.h"
#include "platform/linux/OutputCrops.h"
#include "platform/linux/TimedCall.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>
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

std::string PlasmaScriptOf(const TWallpaperRequest& R, const std::vector<TScreenPicture>& Parts)
{
  std::string Table = "var parts = [";
  for (const TScreenPicture& P : Parts)
    Table += "\n  {x: " + std::to_string(P.X) + ", y: " + std::to_string(P.Y) +
             ", image: " + JsStringLiteral(P.Uri) + "},";
  Table += "\n];\n";
  // A desktop showing a colour or a slide show is switched to a picture: that is what a user of
  // a wallpaper changer asks for. Clearing leaves such desktops alone. The count of desktops that
  // took the picture is the script's answer.
  return "var image = " + JsStringLiteral(R.Uri) + ";\n" +
         "var fillMode = " + std::to_string(FillModeOf(R.Style)) + ";\n" + Table +
         "var all = desktops();\n"
         "var shown = 0;\n"
         "for (var i = 0; i < all.length; i++) {\n"
         "  var d = all[i];\n"
         "  if (d.wallpaperPlugin !== \"org.kde.image\") {\n"
         "    if (image === \"\")\n"
         "      continue;\n"
         "    d.wallpaperPlugin = \"org.kde.image\";\n"
         "  }\n"
         "  var own = image;\n"
         "  if (d.screen >= 0) {\n"
         "    var g = screenGeometry(d.screen);\n"
         "    for (var j = 0; j < parts.length; j++)\n"
         "      if (parts[j].x === g.x && parts[j].y === g.y)\n"
         "        own = parts[j].image;\n"
         "  }\n"
         "  d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
         "  d.writeConfig(\"Image\", own);\n"
         "  d.writeConfig(\"FillMode\", fillMode);\n"
         "  shown++;\n"
         "}\n"
         "print(shown);\n";
}

std::vector<TScreenPicture> PlasmaScreenPictures(const TWallpaperRequest& R)
{
  std::vector<TScreenPicture> Parts;
  if (R.Path.empty() || !NeedsOutputCrops(R))
    return Parts;
  const std::vector<TOutputPicture> Cut = CutPerOutput(R);
  for (size_t I = 0; I < Cut.size(); ++I)
    Parts.push_back({R.Outputs[I].LogicalX, R.Outputs[I].LogicalY, FileUri(Cut[I].Path)});
  return Parts;
}

void TKdeRoute::Apply(const TWallpaperRequest& Request)
{
  QDBusMessage Call = QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
      QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
  Call << QString::fromStdString(PlasmaScriptOf(Request, PlasmaScreenPictures(Request)));
  const QDBusMessage Reply =
      QDBusConnection::sessionBus().call(Call, QDBus::Block, CallTimeoutMs("Plasma"));
  if (Reply.type() != QDBusMessage::ReplyMessage)
    ThrowCallError("Plasma refused the wallpaper", Reply);
  // The script prints how many desktops took the picture (older shells answer nothing).
  const QString Shown =
      Reply.arguments().isEmpty() ? QString() : Reply.arguments().first().toString().trimmed();
  if (!Request.Path.empty() && Shown == QLatin1String("0"))
    throw EPlatformError("no Plasma desktop took the picture");
}
