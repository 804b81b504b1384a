#include "shell/Class_ImageList.h"

#include <QString>
#include <array>

namespace {
// Freedesktop icon names matching the menu pictures; empty where no name fits (22 is unused).
constexpr std::array<const char*, MenuPictureCount> ThemeNames = {
    "image-jpeg",
    "image-bmp",
    "image-gif",
    "image-png",
    "preferences-desktop-keyboard-shortcuts",
    "preferences-other",
    "media-playback-pause",
    "help-about",
    "x-office-calendar",
    "edit-clear-history",
    "edit-clear",
    "video-display",
    "application-exit",
    "emblem-favorite",
    "folder-pictures",
    "tools-wizard",
    "help-contents",
    "help-browser",
    "document-open-recent",
    "internet-web-browser",
    "view-refresh",
    "mail-send",
    "",
    "preferences-system",
    "zoom-fit-best",
    "media-playback-start",
    "preferences-desktop",
    "go-previous",
};

bool InRange(int Index)
{
  return Index >= 0 && Index < MenuPictureCount;
}
} // namespace

// The resources live in the static library; referencing their initializer keeps the linker from
// dropping them from programs that link it. Q_INIT_RESOURCE must stand outside any namespace.
static void EnsureResources()
{
  static const bool Loaded = [] {
    Q_INIT_RESOURCE(wendelo);
    return true;
  }();
  (void)Loaded;
}

static QIcon Bundled(const QString& Path)
{
  EnsureResources();
  return QIcon(Path);
}

QIcon BundledMenuPicture(int Index)
{
  if (!InRange(Index))
    return {};
  return Bundled(QStringLiteral(":/icons/menu/%1.svg").arg(Index, 2, 10, QLatin1Char('0')));
}

QIcon MenuPicture(int Index)
{
  if (!InRange(Index))
    return {};
  const QIcon Fallback = BundledMenuPicture(Index);
  const char* Name = ThemeNames[static_cast<size_t>(Index)];
  if (*Name == '\0')
    return Fallback;
  return QIcon::fromTheme(QLatin1String(Name), Fallback);
}

QIcon PictureKindIcon(int Kind)
{
  // The freedesktop icon names of the types after JPEG, BMP, GIF and PNG, in PictureKind's order.
  static const std::array<const char*, 6> TypeNames = {"image-webp", "image-heif", "image-avif",
                                                       "image-jxl",  "image-tiff", "image-svg+xml"};
  constexpr int FirstTyped = 4;
  if (Kind >= 0 && Kind < FirstTyped)
    return MenuPicture(Kind);
  if (Kind < FirstTyped || Kind >= FirstTyped + int(TypeNames.size()))
    return {};
  const QIcon Generic =
      QIcon::fromTheme(QStringLiteral("image-x-generic"), BundledMenuPicture(FirstTyped - 1));
  return QIcon::fromTheme(QLatin1String(TypeNames[size_t(Kind - FirstTyped)]), Generic);
}

QIcon AppIcon()
{
  return Bundled(QStringLiteral(":/icons/wendelo.svg"));
}

QIcon TrayIconPicture(bool Paused)
{
  return Bundled(Paused ? QStringLiteral(":/icons/tray-paused.svg")
                        : QStringLiteral(":/icons/tray.svg"));
}
