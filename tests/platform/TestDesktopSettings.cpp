// The desktops' own settings on a private session bus (run-session.sh --dbus): the real dconf
// service behind GSettings for GNOME, Cinnamon and MATE, the real xfconfd for XFCE, and a
// recording stand-in for Plasma's shell. Values are read back with the desktops' own tools.

#include "platform/linux/Class_LinuxDesktopInfo.h"
#include "platform/linux/Class_LinuxWallpaper.h"
#include "platform/linux/Class_LockScreenRoute.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QtTest>

namespace {
QString Tool(const QString& Program, const QStringList& Args)
{
  QProcess P;
  P.start(Program, Args);
  if (!P.waitForFinished(30000) || P.exitCode() != 0)
    return QStringLiteral("<failed>");
  return QString::fromUtf8(P.readAllStandardOutput()).trimmed();
}

QString GSettingsGet(const char* Schema, const char* Key)
{
  return Tool("gsettings", {"get", Schema, Key});
}

QString XfconfGet(const QString& Property)
{
  return Tool("xfconf-query", {"-c", "xfce4-desktop", "-p", Property});
}

// The property's value as xfconfd keeps it, with its type; invalid when it is not set.
QVariant XfconfValue(const QString& Property)
{
  QDBusMessage Call = QDBusMessage::createMethodCall("org.xfce.Xfconf", "/org/xfce/Xfconf",
                                                     "org.xfce.Xfconf", "GetProperty");
  Call << "xfce4-desktop" << Property;
  const QDBusMessage Reply = QDBusConnection::sessionBus().call(Call);
  if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
    return {};
  return Reply.arguments().at(0).value<QDBusVariant>().variant();
}

QString Quoted(const QString& S)
{
  return "'" + S + "'";
}

QString Uri(const QString& Path)
{
  return QUrl::fromLocalFile(Path).toString(QUrl::FullyEncoded);
}

QByteArray Contents(const QString& Path)
{
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}
} // namespace

class TestDesktopSettings : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void gnomeFamily();
  void cinnamon();
  void cinnamonSlideShow();
  void mate();
  void desktopColor();
  void xfceExistingEntries();
  void xfceCreatesEntries();
  void xfceBackdropCycling();
  void plasma();
  void hungPlasmaFails();
  void gnomeLockScreen();
  void plasmaLockScreen();
  void lockScreenElsewhere();
  void statusNotifierTray();

private:
  void WriteBg(const QByteArray& Content);
  QTemporaryDir Dir;
  QString Bg, Copy1, Copy2;
};

void TestDesktopSettings::initTestCase()
{
  QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run through run-session.sh");
  // A folder with a blank and a quote, so that URIs and scripts must be escaped.
  QVERIFY(QDir(Dir.path()).mkpath("my \"pictures\""));
  Bg = Dir.filePath("my \"pictures\"/bg.bmp");
  Copy1 = Dir.filePath("my \"pictures\"/bg-1.bmp");
  Copy2 = Dir.filePath("my \"pictures\"/bg-2.bmp");
}

void TestDesktopSettings::init()
{
  QFile::remove(Copy1);
  QFile::remove(Copy2);
}

void TestDesktopSettings::WriteBg(const QByteArray& Content)
{
  QFile F(Bg);
  QVERIFY(F.open(QIODevice::WriteOnly));
  F.write(Content);
}

void TestDesktopSettings::gnomeFamily()
{
  const char* Schema = "org.gnome.desktop.background";
  TLinuxWallpaper Setter(TDesktopKind::Gnome, TSessionKind::Wayland);
  WriteBg("first");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  QCOMPARE(GSettingsGet(Schema, "picture-uri"), Quoted(Uri(Copy1)));
  QCOMPARE(GSettingsGet(Schema, "picture-uri-dark"), Quoted(Uri(Copy1)));
  QCOMPARE(GSettingsGet(Schema, "picture-options"), Quoted("stretched"));
  // The same composed file again: the desktop is given a name it does not show yet.
  WriteBg("second");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  QCOMPARE(GSettingsGet(Schema, "picture-uri"), Quoted(Uri(Copy2)));
  QCOMPARE(Contents(Copy2), QByteArray("second"));
  Setter.ApplyWallpaper("", 2);
  QCOMPARE(GSettingsGet(Schema, "picture-uri"), Quoted(""));
  QCOMPARE(GSettingsGet(Schema, "picture-uri-dark"), Quoted(""));
  QCOMPARE(GSettingsGet(Schema, "picture-options"), Quoted("none"));
}

void TestDesktopSettings::cinnamon()
{
  const char* Schema = "org.cinnamon.desktop.background";
  TLinuxWallpaper Setter(TDesktopKind::Cinnamon, TSessionKind::X11);
  WriteBg("cinnamon");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  QCOMPARE(GSettingsGet(Schema, "picture-uri"), Quoted(Uri(Copy1)));
  QCOMPARE(GSettingsGet(Schema, "picture-options"), Quoted("stretched"));
  Setter.ApplyWallpaper("", 2);
  QCOMPARE(GSettingsGet(Schema, "picture-uri"), Quoted(""));
  QCOMPARE(GSettingsGet(Schema, "picture-options"), Quoted("none"));
}

// Cinnamon's own slide show would replace the picture at its next tick: a change turns it off,
// and only it; clearing leaves it on.
void TestDesktopSettings::cinnamonSlideShow()
{
  const char* SlideShow = "org.cinnamon.desktop.background.slideshow";
  QCOMPARE(Tool("gsettings", {"set", SlideShow, "slideshow-enabled", "true"}), QString());
  QCOMPARE(Tool("gsettings", {"set", SlideShow, "delay", "7"}), QString());
  TLinuxWallpaper Setter(TDesktopKind::Cinnamon, TSessionKind::X11);
  Setter.ApplyWallpaper("", 2);
  QCOMPARE(GSettingsGet(SlideShow, "slideshow-enabled"), QStringLiteral("true"));
  WriteBg("cinnamon slide show");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  QCOMPARE(GSettingsGet(SlideShow, "slideshow-enabled"), QStringLiteral("false"));
  QCOMPARE(GSettingsGet(SlideShow, "delay"), QStringLiteral("7"));
  QCOMPARE(GSettingsGet("org.cinnamon.desktop.background", "picture-uri"), Quoted(Uri(Copy1)));
}

void TestDesktopSettings::mate()
{
  const char* Schema = "org.mate.background";
  TLinuxWallpaper Setter(TDesktopKind::Mate, TSessionKind::X11);
  WriteBg("mate");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  QCOMPARE(GSettingsGet(Schema, "picture-filename"), Quoted(Copy1)); // a plain path, not a URI
  QCOMPARE(GSettingsGet(Schema, "picture-options"), Quoted("stretched"));
  // MATE has no "none": clearing empties the file name and keeps a valid option.
  Setter.ApplyWallpaper("", 2);
  QCOMPARE(GSettingsGet(Schema, "picture-filename"), Quoted(""));
  QCOMPARE(GSettingsGet(Schema, "picture-options"), Quoted("stretched"));
}

void TestDesktopSettings::desktopColor()
{
  QCOMPARE(Tool("gsettings", {"set", "org.gnome.desktop.background", "primary-color", "#12a4Ef"}),
           QString());
  QCOMPARE(TLinuxDesktopInfo(TDesktopKind::Gnome).DesktopColor(), 0x12A4EFu);
  // A value that is no colour gives black.
  QCOMPARE(Tool("gsettings", {"set", "org.gnome.desktop.background", "primary-color", "blue"}),
           QString());
  QCOMPARE(TLinuxDesktopInfo(TDesktopKind::Gnome).DesktopColor(), 0u);
  QCOMPARE(TLinuxDesktopInfo(TDesktopKind::Other).DesktopColor(), 0u);
}

void TestDesktopSettings::xfceExistingEntries()
{
  Tool("xfconf-query", {"-c", "xfce4-desktop", "-p", "/backdrop", "-r", "-R"});
  for (const char* Entry : {"/backdrop/screen0/monitorA/workspace0/last-image",
                            "/backdrop/screen0/monitorB/workspace3/last-image"})
    QCOMPARE(Tool("xfconf-query",
                  {"-c", "xfce4-desktop", "-p", Entry, "-n", "-t", "string", "-s", "/old.png"}),
             QString());
  TLinuxWallpaper Setter(TDesktopKind::Xfce, TSessionKind::X11);
  WriteBg("xfce");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  for (const char* Entry :
       {"/backdrop/screen0/monitorA/workspace0", "/backdrop/screen0/monitorB/workspace3"}) {
    QCOMPARE(XfconfGet(QString(Entry) + "/last-image"), Copy1);
    QCOMPARE(XfconfGet(QString(Entry) + "/image-style"), QStringLiteral("3"));
  }
  Setter.ApplyWallpaper("", 2);
  QCOMPARE(XfconfGet("/backdrop/screen0/monitorB/workspace3/last-image"), QString());
  QCOMPARE(XfconfGet("/backdrop/screen0/monitorB/workspace3/image-style"), QStringLiteral("0"));
}

void TestDesktopSettings::xfceCreatesEntries()
{
  Tool("xfconf-query", {"-c", "xfce4-desktop", "-p", "/backdrop", "-r", "-R"});
  TLinuxWallpaper Setter(TDesktopKind::Xfce, TSessionKind::X11);
  WriteBg("new entries");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  const QStringList Props =
      Tool("xfconf-query", {"-c", "xfce4-desktop", "-l"}).split('\n', Qt::SkipEmptyParts);
  const QStringList Images =
      Props.filter(QRegularExpression("^/backdrop/screen0/monitor[^/]+/workspace0/last-image$"));
  QVERIFY2(!Images.isEmpty(), qPrintable(Props.join(' ')));
  for (const QString& P : Images)
    QCOMPARE(XfconfGet(P), Copy1);
}

// xfdesktop's backdrop cycling would replace the picture at its next tick: a change turns it off
// on every entry it writes, as the boolean xfdesktop reads, even where it was never set; clearing
// leaves it as it is.
void TestDesktopSettings::xfceBackdropCycling()
{
  Tool("xfconf-query", {"-c", "xfce4-desktop", "-p", "/backdrop", "-r", "-R"});
  const QString Cycling = "/backdrop/screen0/monitorA/workspace0/backdrop-cycle-enable";
  const QString Unset = "/backdrop/screen0/monitorB/workspace1/backdrop-cycle-enable";
  QCOMPARE(Tool("xfconf-query",
                {"-c", "xfce4-desktop", "-p", Cycling, "-n", "-t", "bool", "-s", "true"}),
           QString());
  QCOMPARE(Tool("xfconf-query",
                {"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorB/workspace1/last-image",
                 "-n", "-t", "string", "-s", "/old.png"}),
           QString());
  TLinuxWallpaper Setter(TDesktopKind::Xfce, TSessionKind::X11);
  Setter.ApplyWallpaper("", 2);
  QCOMPARE(XfconfValue(Cycling), QVariant(true));
  QVERIFY(!XfconfValue(Unset).isValid());
  WriteBg("xfce cycling");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  for (const QString& P : {Cycling, Unset}) {
    const QVariant Value = XfconfValue(P);
    QCOMPARE(Value.typeId(), int(QMetaType::Bool));
    QCOMPARE(Value, QVariant(false));
  }
  QCOMPARE(XfconfGet("/backdrop/screen0/monitorA/workspace0/last-image"), Copy1);
  QCOMPARE(XfconfGet("/backdrop/screen0/monitorB/workspace1/last-image"), Copy1);
}

void TestDesktopSettings::plasma()
{
  const QString Record = Dir.filePath("script.js");
  QProcess Shell;
  Shell.start(PLASMA_STUB, {Record});
  QVERIFY(Shell.waitForReadyRead(30000));
  TLinuxWallpaper Setter(TDesktopKind::Kde, TSessionKind::Wayland);
  WriteBg("plasma");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  const QString Script = QString::fromUtf8(Contents(Record));
  // The URI arrives as one well-formed literal; the quote in the folder name is %-encoded.
  QVERIFY2(Script.contains("var image = \"" + Uri(Copy1) + "\";"), qPrintable(Script));
  QVERIFY(Uri(Copy1).contains("%22"));
  QVERIFY(Script.contains("d.writeConfig(\"FillMode\", fillMode);"));
  Shell.kill();
  Shell.waitForFinished(10000);
  // Without a shell on the bus the change fails.
  QVERIFY_THROWS_EXCEPTION(EPlatformError, Setter.ApplyWallpaper(Bg.toStdString(), 2));
}

void TestDesktopSettings::hungPlasmaFails()
{
  QProcess Shell;
  Shell.start(PLASMA_STUB, {Dir.filePath("hung.js"), "--hang"});
  QVERIFY(Shell.waitForReadyRead(30000));
  TLinuxWallpaper Setter(TDesktopKind::Kde, TSessionKind::Wayland);
  WriteBg("hung");
  QVERIFY_THROWS_EXCEPTION(EPlatformError, Setter.ApplyWallpaper(Bg.toStdString(), 2));
  QVERIFY(QFile::exists(Dir.filePath("hung.js"))); // the call did reach it
  Shell.kill();
  Shell.waitForFinished(10000);
}

// Asked to, the lock screen takes the same fresh copy as the desktop, with the same fit; clearing
// the desktop leaves the lock screen's picture, and so does a change while it is not asked for.
void TestDesktopSettings::gnomeLockScreen()
{
  const char* Lock = "org.gnome.desktop.screensaver";
  TLinuxWallpaper Setter(TDesktopKind::Gnome, TSessionKind::Wayland);
  QVERIFY(Setter.HasLockScreenPicture());
  Setter.SetAlsoLockScreen(true);
  WriteBg("lock");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  const QString Shown = GSettingsGet("org.gnome.desktop.background", "picture-uri");
  QVERIFY(Shown == Quoted(Uri(Copy1)) || Shown == Quoted(Uri(Copy2)));
  QCOMPARE(GSettingsGet(Lock, "picture-uri"), Shown);
  QCOMPARE(GSettingsGet(Lock, "picture-options"), Quoted("stretched"));
  Setter.ApplyWallpaper("", 2);
  QCOMPARE(GSettingsGet(Lock, "picture-uri"), Shown);
  Setter.SetAlsoLockScreen(false);
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  QVERIFY(GSettingsGet("org.gnome.desktop.background", "picture-uri") != Shown);
  QCOMPARE(GSettingsGet(Lock, "picture-uri"), Shown);
}

// Plasma's lock screen: the image goes into a real kscreenlockerrc through KDE's own tool, whose
// other groups and keys stay; the desktop itself is set through the shell as always.
void TestDesktopSettings::plasmaLockScreen()
{
  if (KWriteConfigProgram().isEmpty())
    QSKIP("kwriteconfig is not installed");
  const QString Config = qEnvironmentVariable("XDG_CONFIG_HOME") + "/kscreenlockerrc";
  {
    QFile F(Config);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write("[Daemon]\nTimeout=7\n\n[Greeter][Wallpaper][org.kde.image][General]\n"
            "Image=file:///old.png\nPreviewImage=file:///old.png\n");
  }
  QProcess Shell;
  Shell.start(PLASMA_STUB, {Dir.filePath("lock.js")});
  QVERIFY(Shell.waitForReadyRead(30000));
  TLinuxWallpaper Setter(TDesktopKind::Kde, TSessionKind::Wayland);
  QVERIFY(Setter.HasLockScreenPicture());
  Setter.SetAlsoLockScreen(true);
  WriteBg("plasma lock");
  Setter.ApplyWallpaper(Bg.toStdString(), 2);
  Shell.kill();
  Shell.waitForFinished(10000);
  const QString Script = QString::fromUtf8(Contents(Dir.filePath("lock.js")));
  const QString Image = Tool("kreadconfig5", {"--file", "kscreenlockerrc", "--group", "Greeter",
                                              "--group", "Wallpaper", "--group", "org.kde.image",
                                              "--group", "General", "--key", "Image"});
  QVERIFY2(Image == Uri(Copy1) || Image == Uri(Copy2), qPrintable(Image));
  QVERIFY(Script.contains("var image = \"" + Image + "\";"));
  QCOMPARE(
      Tool("kreadconfig5", {"--file", "kscreenlockerrc", "--group", "Daemon", "--key", "Timeout"}),
      QStringLiteral("7"));
  QVERIFY(Contents(Config).contains("PreviewImage=file:///old.png"));
}

// Where the lock screen has no picture of its own (no such key in the installed schema, no
// desktop at all), nothing offers one.
void TestDesktopSettings::lockScreenElsewhere()
{
  for (TDesktopKind Desktop :
       {TDesktopKind::Other, TDesktopKind::Xfce, TDesktopKind::Lxqt, TDesktopKind::Wlroots})
    QVERIFY(!TLinuxWallpaper(Desktop, TSessionKind::X11).HasLockScreenPicture());
  QCOMPARE(TLinuxWallpaper(TDesktopKind::Cinnamon, TSessionKind::X11).HasLockScreenPicture(),
           GSettingsHasPictureKey(CinnamonLockScreenKeys));
}

// The tray kind follows the StatusNotifierItem watcher on the session bus, as Qt's own choice does.
void TestDesktopSettings::statusNotifierTray()
{
  TLinuxDesktopInfo Info(TDesktopKind::Other);
  QVERIFY(!Info.TrayIsStatusNotifier());
  QDBusConnection Bus = QDBusConnection::sessionBus();
  const QString Watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  QVERIFY(Bus.registerService(Watcher));
  QVERIFY(Info.TrayIsStatusNotifier());
  QVERIFY(Bus.unregisterService(Watcher));
  QVERIFY(!Info.TrayIsStatusNotifier());
}

QTEST_MAIN(TestDesktopSettings)
#include "TestDesktopSettings.moc"
