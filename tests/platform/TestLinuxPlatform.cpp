// The Linux services' pieces that need no running desktop: desktop detection, the texts handed
// to desktops, the fresh-name copies, the time limit, and the autostart entry read back by the
// real Desktop Entry launcher (gio launch).

#include "data/TextUtil.h"
#include "platform/linux/BackgroundClients.h"
#include "platform/linux/Class_GSettingsRoute.h"
#include "platform/linux/Class_HyprpaperRoute.h"
#include "platform/linux/Class_KdeRoute.h"
#include "platform/linux/Class_LinuxWallpaper.h"
#include "platform/linux/Class_LxqtRoute.h"
#include "platform/linux/Class_SwaybgRoute.h"
#include "platform/linux/Class_X11RootRoute.h"
#include "platform/linux/Class_XdgAutoRun.h"
#include "platform/linux/Class_XfceRoute.h"
#include "platform/linux/DesktopSession.h"
#include "platform/linux/OutputCrops.h"
#include "platform/linux/TimedCall.h"
#include "platform/linux/WallpaperCopy.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtTest>
#include <atomic>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(TDesktopKind)
Q_DECLARE_METATYPE(TSessionKind)

class TestLinuxPlatform : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls a slot whose name ends in _data before the test of the same name, then runs that
  // test once per row.
  void desktopKind_data();
  void desktopKind();
  void sessionKind_data();
  void sessionKind();
  void jsStringLiteral_data();
  void jsStringLiteral();
  void plasmaScript();
  void plasmaScriptRuns();
  void backdropEntries();
  void desktopOptions();
  void freshCopiesAlternate();
  void linksAreReplacedNotWrittenThrough_data();
  void linksAreReplacedNotWrittenThrough();
  void rootPicture();
  void hungServiceTimesOut();
  void noRouteOnBareWayland();
  void backgroundClientOf_data();
  void backgroundClientOf();
  void swaybgPartsPerOutput();
  void hyprpaperSocketTalk();
  void hyprpaperWithoutTextTakesSwaybg_data();
  void hyprpaperWithoutTextTakesSwaybg();
  void hyprpaperSocketOfAnotherUserIsNotTaken();
  void autoStartEntry_data();
  void autoStartEntry();
  void autoStartOffRemovesEntry();
};

void TestLinuxPlatform::desktopKind_data()
{
  QTest::addColumn<QString>("Current");
  QTest::addColumn<QString>("Session");
  QTest::addColumn<bool>("KdeFull");
  QTest::addColumn<bool>("LayerShell");
  QTest::addColumn<TDesktopKind>("Kind");
  QTest::newRow("ubuntu:GNOME") << "ubuntu:GNOME"
                                << "" << false << false << TDesktopKind::Gnome;
  QTest::newRow("Budgie:GNOME") << "Budgie:GNOME"
                                << "" << false << false << TDesktopKind::Gnome;
  QTest::newRow("Pantheon") << "Pantheon"
                            << "" << false << false << TDesktopKind::Gnome;
  QTest::newRow("X-Cinnamon") << "X-Cinnamon"
                              << "" << false << false << TDesktopKind::Cinnamon;
  QTest::newRow("MATE") << "MATE"
                        << "" << false << false << TDesktopKind::Mate;
  QTest::newRow("KDE") << "KDE"
                       << "" << false << false << TDesktopKind::Kde;
  QTest::newRow("XFCE") << "XFCE"
                        << "" << false << false << TDesktopKind::Xfce;
  QTest::newRow("LXQt") << "LXQt"
                        << "" << false << false << TDesktopKind::Lxqt;
  // An unknown name does not end the search: "Foo" is passed over and "xfce" decides. Case does
  // not matter, as "XFCE" above gives the same kind.
  QTest::newRow("unknown first") << "Foo:xfce"
                                 << "" << false << false << TDesktopKind::Xfce;
  // With no current desktop named, the session name is looked at, and "plasmawayland" counts as
  // KDE without being spelled so.
  QTest::newRow("session only") << ""
                                << "plasmawayland" << false << false << TDesktopKind::Kde;
  QTest::newRow("session mate") << ""
                                << "mate" << false << false << TDesktopKind::Mate;
  // Both texts are empty here, so the KDE flag alone decides.
  QTest::newRow("kde variable") << ""
                                << "" << true << false << TDesktopKind::Kde;
  QTest::newRow("none") << ""
                        << "" << false << false << TDesktopKind::Other;
  QTest::newRow("i3") << "i3"
                      << "i3" << false << false << TDesktopKind::Other;
  // Splitting "::GNOME:" at the colons gives empty parts, which must match nothing and must not
  // stop the search.
  QTest::newRow("empty parts") << "::GNOME:"
                               << "" << false << false << TDesktopKind::Gnome;
  QTest::newRow("sway") << "sway"
                        << "" << false << false << TDesktopKind::Wlroots;
  QTest::newRow("Hyprland") << "Hyprland"
                            << "" << false << false << TDesktopKind::Wlroots;
  QTest::newRow("river") << "river"
                         << "" << false << false << TDesktopKind::Wlroots;
  QTest::newRow("labwc:wlroots") << "labwc:wlroots"
                                 << "" << false << false << TDesktopKind::Wlroots;
  QTest::newRow("Wayfire") << "Wayfire"
                           << "" << false << false << TDesktopKind::Wlroots;
  QTest::newRow("session sway") << ""
                                << "sway" << false << false << TDesktopKind::Wlroots;
  // "niri" matches no known name, so the layer shell flag makes the choice; without it the row
  // would end as Other, like i3 above.
  QTest::newRow("unnamed layer shell") << "niri"
                                       << "" << false << true << TDesktopKind::Wlroots;
  // The flag is a last resort: a desktop known by name keeps its own kind even when it offers
  // layer shell.
  QTest::newRow("names before layer shell") << "KDE"
                                            << "" << false << true << TDesktopKind::Kde;
}

void TestLinuxPlatform::desktopKind()
{
  QFETCH(QString, Current);
  QFETCH(QString, Session);
  QFETCH(bool, KdeFull);
  QFETCH(bool, LayerShell);
  QFETCH(TDesktopKind, Kind);
  // The function is handed its inputs as arguments, so the rows do not depend on the desktop the
  // tests run under.
  QCOMPARE(DesktopKindOf(Current.toStdString(), Session.toStdString(), KdeFull, LayerShell), Kind);
}

void TestLinuxPlatform::sessionKind_data()
{
  QTest::addColumn<QString>("Qpa");
  QTest::addColumn<bool>("Wayland");
  QTest::addColumn<bool>("X");
  QTest::addColumn<TSessionKind>("Kind");
  // Qt's platform plugin decides first: a program running on xcb is an X11 client even though a
  // Wayland display is there as well.
  QTest::newRow("xcb under XWayland") << "xcb" << true << true << TSessionKind::X11;
  QTest::newRow("wayland") << "wayland" << true << true << TSessionKind::Wayland;
  // The variant name is enough by itself, with both display flags false.
  QTest::newRow("wayland-egl") << "wayland-egl" << false << false << TSessionKind::Wayland;
  QTest::newRow("offscreen on X") << "offscreen" << false << true << TSessionKind::X11;
  // "offscreen" says nothing about the session, so the flags decide, and Wayland goes before X
  // when both are set.
  QTest::newRow("offscreen on Wayland") << "offscreen" << true << true << TSessionKind::Wayland;
  QTest::newRow("nothing") << "offscreen" << false << false << TSessionKind::None;
}

void TestLinuxPlatform::sessionKind()
{
  QFETCH(QString, Qpa);
  QFETCH(bool, Wayland);
  QFETCH(bool, X);
  QFETCH(TSessionKind, Kind);
  QCOMPARE(SessionKindOf(Qpa.toStdString(), Wayland, X), Kind);
}

void TestLinuxPlatform::jsStringLiteral_data()
{
  QTest::addColumn<QByteArray>("Text");
  QTest::addColumn<QByteArray>("Literal");
  QTest::newRow("plain") << QByteArray("file:///a/bg-1.bmp")
                         << QByteArray("\"file:///a/bg-1.bmp\"");
  // The text tries to close the string and call a function. With both quotes escaped it stays
  // inside one literal: a"); evil(" becomes "a\"); evil(\"".
  QTest::newRow("quote") << QByteArray("a\"); evil(\"") << QByteArray("\"a\\\"); evil(\\\"\"");
  // A lone backslash at the end would otherwise escape the closing quote and leave the literal
  // open.
  QTest::newRow("backslash") << QByteArray("a\\") << QByteArray("\"a\\\\\"");
  QTest::newRow("newline") << QByteArray("a\nb\r") << QByteArray("\"a\\u000ab\\u000d\"");
  // The bytes E2 80 A8 are U+2028, which older JavaScript engines take as a line end inside a
  // string, so it is written as an escape.
  QTest::newRow("line separator") << QByteArray("a\xE2\x80\xA8z") << QByteArray("\"a\\u2028z\"");
  QTest::newRow("utf-8 kept") << QByteArray("\xC3\xA9t\xC3\xA9")
                              << QByteArray("\"\xC3\xA9t\xC3\xA9\"");
  // The first two bytes of U+2028 with the third missing: the look ahead has to stop at the end of
  // the text, and the bytes pass through unchanged.
  QTest::newRow("cut sequence") << QByteArray("a\xE2\x80") << QByteArray("\"a\xE2\x80\"");
}

void TestLinuxPlatform::jsStringLiteral()
{
  QFETCH(QByteArray, Text);
  QFETCH(QByteArray, Literal);
  // Compared as bytes, because the row with the cut sequence is not valid UTF-8 and would not
  // survive a conversion to QString.
  QCOMPARE(QByteArray::fromStdString(JsStringLiteral(Text.toStdString())), Literal);
}

void TestLinuxPlatform::plasmaScript()
{
  TWallpaperRequest R;
  R.Path = "/tmp/x\"y/bg-1.bmp";
  R.Uri = "file:///tmp/x\"y/bg-1.bmp"; // a URI never holds a raw quote; the script copes anyway
  const QString Script = QString::fromStdString(PlasmaScriptOf(R));
  // Two levels of escaping meet here: the script itself holds \" where the URI has a plain quote.
  QVERIFY(Script.contains(QLatin1String("var image = \"file:///tmp/x\\\"y/bg-1.bmp\";")));
  // R.Style was left at its default, and that default is what gives fill mode 0.
  QVERIFY(Script.contains(QLatin1String("var fillMode = 0;")));
  QVERIFY(Script.contains(QLatin1String("\"org.kde.image\"")));
}

// The script run by a JavaScript engine against a stand-in for Plasma's scripting objects: each
// screen's desktop gets its own part, a colour desktop is switched to a picture, a desktop on no
// screen gets the whole picture, and the count is printed; clearing leaves the colour alone.
void TestLinuxPlatform::plasmaScriptRuns()
{
  const QString Node = QStandardPaths::findExecutable(QStringLiteral("node"));
  if (Node.isEmpty())
    QSKIP("no JavaScript engine (Debian package nodejs)");
  // The third desktop has screen -1, for which screenGeometry returns undefined, so a script that
  // read its x without checking would fail. writeConfig stores into config, where the report can
  // read the value back.
  const QString Stand =
      QStringLiteral("var printed = [];\n"
                     "function print(v) { printed.push(String(v)); }\n"
                     "function desk(screen, plugin) {\n"
                     "  return {screen: screen, wallpaperPlugin: plugin, config: {},\n"
                     "          writeConfig: function (k, v) { this.config[k] = v; }};\n"
                     "}\n"
                     "var made = [desk(0, 'org.kde.image'), desk(1, 'org.kde.color'), desk(-1, "
                     "'org.kde.image')];\n"
                     "function desktops() { return made; }\n"
                     "function screenGeometry(i) { return [{x: 0, y: 0}, {x: 1920, y: 0}][i]; }\n");
  // The "|| ''" matters for a desktop whose image was never written: undefined inside an array
  // would come out of JSON.stringify as null.
  const QString Report = QStringLiteral(
      "\nconsole.log(JSON.stringify({printed: printed, desks: made.map(function (d) {\n"
      "  return [d.wallpaperPlugin, d.config.Image || ''];\n"
      "})}));\n");
  // The three pieces are joined into one program so that they share their globals. If node fails
  // or prints no valid JSON the result is an empty object, and the comparisons below fail.
  const auto Run = [&](const std::string& Script) {
    QProcess P;
    P.start(Node, {"-e", Stand + QString::fromStdString(Script) + Report});
    P.waitForFinished(20000);
    return QJsonDocument::fromJson(P.readAllStandardOutput()).object();
  };
  TWallpaperRequest R;
  R.Uri = "file:///d/bg-1.bmp";
  R.Path = "/d/bg-1.bmp";
  // The parts carry a position instead of a screen number: 0,0 and 1920,0 match what
  // screenGeometry returns for screens 0 and 1.
  const QJsonObject Set = Run(
      PlasmaScriptOf(R, {{0, 0, "file:///d/bg-1-out1.bmp"}, {1920, 0, "file:///d/bg-1-out2.bmp"}}));
  QCOMPARE(Set["printed"].toArray(), QJsonArray({"3"}));
  QCOMPARE(Set["desks"].toArray(),
           QJsonArray({QJsonArray{"org.kde.image", "file:///d/bg-1-out1.bmp"},
                       QJsonArray{"org.kde.image", "file:///d/bg-1-out2.bmp"},
                       QJsonArray{"org.kde.image", "file:///d/bg-1.bmp"}}));
  // An empty path and URI together are the request to clear the wallpaper.
  R.Uri.clear();
  R.Path.clear();
  const QJsonObject Cleared = Run(PlasmaScriptOf(R));
  // A new node process starts with the original three desktops, so desktop 1 shows a colour again.
  // It is skipped, and only the other two are counted.
  QCOMPARE(Cleared["printed"].toArray(), QJsonArray({"2"}));
  QCOMPARE(Cleared["desks"].toArray()[1].toArray()[0].toString(), QStringLiteral("org.kde.color"));
}

void TestLinuxPlatform::backdropEntries()
{
  // Two properties of workspace0 must give one entry, and workspace1 is found although only its
  // color-style is listed.
  const std::vector<std::string> Names{
      "/backdrop/screen0/monitorVGA-1/workspace0/last-image",
      "/backdrop/screen0/monitorVGA-1/workspace0/image-style",
      "/backdrop/screen0/monitorVGA-1/workspace1/color-style",
      "/backdrop/screen0/monitor0/workspace12/last-image",
      "/backdrop/screen0/monitorVGA-1/last-image", // old layout without workspaces
      "/backdrop/screen1/monitor0/workspace0/last-image",
      "/backdrop/single-workspace-mode"};
  // Entries come in the order they were first seen, without the property name. Those of screen1
  // and those without a workspace part are left out.
  const std::vector<std::string> Expected{"/backdrop/screen0/monitorVGA-1/workspace0",
                                          "/backdrop/screen0/monitorVGA-1/workspace1",
                                          "/backdrop/screen0/monitor0/workspace12"};
  QCOMPARE(BackdropEntries(Names), Expected);
}

// The option values each desktop is given, for a picture and for clearing.
void TestLinuxPlatform::desktopOptions()
{
  TWallpaperRequest R;
  R.Path = "/p/bg-1.bmp";
  QCOMPARE(PictureOptionsOf(R), std::string("stretched"));
  // The same style now has to cover two monitors with one picture, so the option changes from
  // "stretched" to "spanned".
  R.Monitors = 2;
  QCOMPARE(PictureOptionsOf(R), std::string("spanned"));
  // Monitors is still 2 here: tiling takes precedence over spanning.
  R.Style = 1;
  QCOMPARE(PictureOptionsOf(R), std::string("wallpaper"));
  R.Style = 2;
  QCOMPARE(LxqtArguments(R),
           QStringList({"--set-wallpaper=/p/bg-1.bmp", "--wallpaper-mode=stretch"}));
  // Style 2 and two monitors are still set, but an empty path overrides both.
  R.Path.clear();
  QCOMPARE(PictureOptionsOf(R), std::string("none"));
  QCOMPARE(LxqtArguments(R), QStringList({"--wallpaper-mode=color"}));
}

void TestLinuxPlatform::freshCopiesAlternate()
{
  QTemporaryDir Dir;
  const QString Bg = Dir.filePath("bg.bmp");
  // The source does not exist yet, and that is reported by an exception, not by an empty name.
  QVERIFY_THROWS_EXCEPTION(EPlatformError, FreshWallpaperCopy(Bg.toStdString()));
  std::vector<std::string> Names;
  // The content differs at every turn, so a copy left stale under a reused name would be noticed.
  for (const char* Content : {"one", "two", "three"}) {
    QFile F(Bg);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(Content);
    // Closing writes the buffered bytes to disk; a copy made before that could miss them.
    F.close();
    Names.push_back(FreshWallpaperCopy(Bg.toStdString()));
    QFile Copy(QString::fromStdString(Names.back()));
    QVERIFY(Copy.open(QIODevice::ReadOnly));
    QCOMPARE(Copy.readAll(), QByteArray(Content));
  }
  QCOMPARE(Names[0], Dir.filePath("bg-1.bmp").toStdString());
  QCOMPARE(Names[1], Dir.filePath("bg-2.bmp").toStdString());
  // The third copy goes back to the first name, so however often the picture changes there are no
  // more than two copies.
  QCOMPARE(Names[2], Names[0]);
  // The three files are bg.bmp, bg-1.bmp and bg-2.bmp.
  QCOMPARE(QDir(Dir.path()).entryList(QDir::Files).size(), 3); // no temporary left over
}

// A link planted at a name the program writes (in a data folder others could write in) is
// replaced; the file it points to is left as it was.
void TestLinuxPlatform::linksAreReplacedNotWrittenThrough_data()
{
  QTest::addColumn<QString>("Name");
  QTest::newRow("settings file") << "settings.cfg";
  QTest::newRow("monitor's crop") << "bg-out2.bmp";
  QTest::newRow("alternating copies") << "bg-%1.bmp";
  // Here the link sits where the copy is first written. If that were written through and then
  // renamed, the link itself would end up as bg-N.bmp and the symlink check below would catch it.
  QTest::newRow("alternating copies' temporaries") << "bg-%1.bmp.tmp";
}

void TestLinuxPlatform::linksAreReplacedNotWrittenThrough()
{
  QFETCH(QString, Name);
  QTemporaryDir Dir;
  const QString Victim = Dir.filePath("victim");
  QFile V(Victim);
  QVERIFY(V.open(QIODevice::WriteOnly));
  V.write("the user's own file");
  V.close();
  // Right for the two rows with a fixed name; the rows with %1 replace it later with the name
  // FreshWallpaperCopy returns.
  QString Written = Dir.filePath(Name);
  if (Name.contains("%1")) // both copies, whichever is taken
    for (int N : {1, 2})
      QVERIFY(QFile::link(Victim, Dir.filePath(Name.arg(N))));
  else
    QVERIFY(QFile::link(Victim, Written));
  const QString Bg = Dir.filePath("bg.bmp");
  // The picture is 8 x 2 so that two outputs of 4 x 2 side by side divide it exactly.
  QImage Pic(8, 2, QImage::Format_RGB32);
  Pic.fill(Qt::red);
  QVERIFY(Pic.save(Bg, "BMP"));
  if (Name == "settings.cfg") {
    QVERIFY(WriteFileAtomic(Dir.filePath(Name).toStdString(), "object TSettings\r\nend\r\n"));
  } else if (Name == "bg-out2.bmp") {
    TWallpaperRequest R;
    R.Path = Bg.toStdString();
    // Two outputs are needed: the second one's part is what gets written to bg-out2.bmp, where the
    // link was placed.
    R.Outputs = {{"A", 0, 0, 4, 2}, {"B", 4, 0, 4, 2}};
    QCOMPARE(PicturesPerOutput(R).size(), size_t(2));
  } else {
    Written = QString::fromStdString(FreshWallpaperCopy(Bg.toStdString()));
  }
  // isFile follows links and would accept a link to the victim, so isSymLink has to be asked as
  // well.
  QVERIFY(QFileInfo(Written).isFile() && !QFileInfo(Written).isSymLink());
  QVERIFY(V.open(QIODevice::ReadOnly));
  QCOMPARE(V.readAll(), QByteArray("the user's own file"));
}

void TestLinuxPlatform::rootPicture()
{
  // One red pixel on the left and one green on the right, so each result tells which source pixel
  // it came from.
  QImage Pic(2, 1, QImage::Format_RGB32);
  Pic.setPixel(0, 0, 0xFF0000);
  Pic.setPixel(1, 0, 0x00FF00);
  // With tiling the source column is x modulo 2: column 4 gives 0, red, and column 3 gives 1,
  // green. The mask drops the alpha byte.
  const QImage Tiled = RootPicture(Pic, 5, 2, 1);
  QCOMPARE(Tiled.pixel(4, 1) & 0xFFFFFF, 0xFF0000u);
  QCOMPARE(Tiled.pixel(3, 0) & 0xFFFFFF, 0x00FF00u);
  // The picture starts at ((4 - 2) / 2, (3 - 1) / 2) = (1, 1), so its red pixel lands there and
  // the corner stays black.
  const QImage Centred = RootPicture(Pic, 4, 3, 0);
  QCOMPARE(Centred.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
  QCOMPARE(Centred.pixel(0, 0) & 0xFFFFFF, 0u);
  // The target has the picture's own size, so no blending can change the colours compared.
  const QImage Stretched = RootPicture(Pic, 2, 1, 2);
  QCOMPARE(Stretched.pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
  QCOMPARE(RootPicture(Pic, 8, 8, 2).size(), QSize(8, 8));
}

void TestLinuxPlatform::hungServiceTimesOut()
{
  // Shared and captured by value because the function is still running when RunTimed gives up; a
  // captured reference to a local could outlive what it refers to.
  auto Release = std::make_shared<std::atomic<bool>>(false);
  QVERIFY_THROWS_EXCEPTION(EPlatformError, RunTimed(
                                               [Release] {
                                                 // This loop cannot end before the exception has
                                                 // reached the test, since Release is set only
                                                 // afterwards. The time limit is therefore the only
                                                 // way out of the call.
                                                 while (!*Release)
                                                   std::this_thread::yield();
                                               },
                                               "peer", 50));
  *Release = true;
  // A failure inside the function reaches the caller as the same kind of exception as a timeout,
  // so callers need to catch only one.
  QVERIFY_THROWS_EXCEPTION(EPlatformError,
                           RunTimed([] { throw EPlatformError("refused"); }, "peer"));
  bool Ran = false;
  RunTimed([&Ran] { Ran = true; }, "peer");
  QVERIFY(Ran);
}

void TestLinuxPlatform::noRouteOnBareWayland()
{
  TLinuxWallpaper Setter(TDesktopKind::Other, TSessionKind::Wayland);
  QVERIFY_THROWS_EXCEPTION(EPlatformError, Setter.ApplyWallpaper("/nonexistent/bg.bmp", 2));
  // Having no route is reported as null by the lookup, whereas the setter above turns it into an
  // exception.
  QVERIFY(!WallpaperRouteFor(TDesktopKind::Other, TSessionKind::None));
  // An unknown desktop still gets a route on X11, where the root window can be painted without the
  // desktop's help.
  QVERIFY(WallpaperRouteFor(TDesktopKind::Other, TSessionKind::X11));
  // A desktop that needs a fresh copy reports a missing picture instead of naming it.
  TLinuxWallpaper Gnome(TDesktopKind::Gnome, TSessionKind::Wayland);
  QVERIFY_THROWS_EXCEPTION(EPlatformError, Gnome.ApplyWallpaper("/nonexistent/bg.bmp", 2));
}

void TestLinuxPlatform::backgroundClientOf_data()
{
  QTest::addColumn<QString>("Comm");
  QTest::addColumn<QByteArray>("Environ");
  QTest::addColumn<bool>("Client");
  // A process environment: NUL-separated entries.
  const auto Env = [](std::initializer_list<const char*> Entries) {
    // Every entry ends with a NUL, the last one too, as in /proc/<pid>/environ.
    QByteArray Block;
    for (const char* E : Entries)
      Block.append(E).append('\0');
    return Block;
  };
  // A display name without a slash is relative to the runtime folder: /run/user/1000 and wayland-1
  // give the address the test passes in.
  const QByteArray Ours =
      Env({"HOME=/h", "XDG_RUNTIME_DIR=/run/user/1000", "WAYLAND_DISPLAY=wayland-1"});
  QTest::newRow("same compositor") << "swaybg" << Ours << true;
  // An absolute display is used as it stands, so no runtime folder is needed.
  QTest::newRow("absolute display")
      << "swaybg" << Env({"WAYLAND_DISPLAY=/run/user/1000/wayland-1"}) << true;
  QTest::newRow("another compositor")
      << "swaybg" << Env({"XDG_RUNTIME_DIR=/run/user/1000", "WAYLAND_DISPLAY=wayland-2"}) << false;
  // The display name is the same, but it resolves to /tmp/r/wayland-1, another compositor's
  // socket.
  QTest::newRow("another runtime dir")
      << "swaybg" << Env({"XDG_RUNTIME_DIR=/tmp/r", "WAYLAND_DISPLAY=wayland-1"}) << false;
  QTest::newRow("no display") << "swaybg" << Env({"XDG_RUNTIME_DIR=/run/user/1000"}) << false;
  QTest::newRow("another program") << "swayidle" << Ours << false;
  // "XWAYLAND_DISPLAY=wayland-1" contains the wanted text from its second letter on, so a match
  // counts only at the start of an entry.
  QTest::newRow("name as a suffix")
      << "swaybg" << Env({"XDG_RUNTIME_DIR=/run/user/1000", "XWAYLAND_DISPLAY=wayland-1"}) << false;
}

void TestLinuxPlatform::backgroundClientOf()
{
  QFETCH(QString, Comm);
  QFETCH(QByteArray, Environ);
  QFETCH(bool, Client);
  QCOMPARE(
      IsClientOf(Comm.toStdString(), Environ.toStdString(), "swaybg", "/run/user/1000/wayland-1"),
      Client);
  // With no compositor address of our own nothing may match, whatever the row holds; otherwise
  // unrelated processes could be taken for ours.
  QVERIFY(!IsClientOf(Comm.toStdString(), Environ.toStdString(), "swaybg", ""));
}

// One output takes the whole picture; several named outputs each get their own part, cut at the
// place Qt gives them.
void TestLinuxPlatform::swaybgPartsPerOutput()
{
  QTemporaryDir Dir;
  const QString Bg = Dir.filePath("bg.bmp");
  QImage Pic(30, 10, QImage::Format_RGB32);
  Pic.fill(Qt::red);
  // The one green pixel marks a position in the whole picture that must turn up at a known place
  // in the second part.
  Pic.setPixel(20, 5, 0xFF00FF00);
  QVERIFY(Pic.save(Bg, "BMP"));
  TWallpaperRequest R;
  R.Path = Bg.toStdString();
  R.Outputs = {{"DP-1", 0, 0, 20, 10}};
  QCOMPARE(SwaybgArguments(R), QStringList({"-o", "*", "-i", Bg, "-m", "fill"}));
  // Together the outputs span the picture: 20 + 10 wide, and the second is 8 high from y = 2,
  // which reaches 10.
  R.Outputs = {{"DP-1", 0, 0, 20, 10}, {"-HDMI 2", 20, 2, 10, 8}};
  const QStringList Args = SwaybgArguments(R);
  // Six arguments per output: -o name, -i file, -m mode.
  QCOMPARE(Args.size(), 12);
  QCOMPARE(Args.mid(0, 2), QStringList({"-o", "DP-1"}));
  QCOMPARE(Args.mid(6, 2), QStringList({"-o", "-HDMI 2"})); // a name is one argument, never a path
  // Index 9 is the second output's file: six arguments of the first, then -o, its name and -i.
  const QImage Second(Args[9]);
  QCOMPARE(Second.size(), QSize(10, 8));
  // Cut at (20, 2), the marker from (20, 5) lands at (0, 3).
  QCOMPARE(Second.pixel(0, 3), 0xFF00FF00u);
  QCOMPARE(QImage(Args[3]).size(), QSize(20, 10));
  // One missing name is enough to give up the parts for both outputs, as swaybg is told by name
  // where a picture goes.
  R.Outputs[1].Name.clear(); // an output without a name: the whole picture everywhere
  QCOMPARE(SwaybgArguments(R).size(), 6);
}

namespace {
// What a process listening on hyprpaper's socket does with a connection.
enum class THyprpaperKind {
  Text,    // hyprpaper before 0.8: answers the command in text and closes
  Replies, // answers with given bytes and closes (hyprpaper 0.8 and later speak a binary protocol)
  Closes,  // closes without reading
  Silent,  // reads and never answers
};
} // namespace
// The macro must stand at global scope, which is why the unnamed namespace is closed before it and
// opened again after it.
Q_DECLARE_METATYPE(THyprpaperKind)

namespace {
// A stand-in for hyprpaper (not packaged where the tests run): answers each connection's one
// command as hyprpaper does, from a thread of its own since the route waits for answers. It
// starts with the picture of its configuration loaded, as hyprpaper usually does.
class THyprpaperStandIn {
public:
  // Connections is how many commands will be answered, one per connection. A command starting with
  // Refuse is answered "invalid"; an empty Refuse turns nothing down.
  explicit THyprpaperStandIn(const QString& Path, int Connections, QByteArray Refuse = {})
      : THyprpaperStandIn(Path, Connections, THyprpaperKind::Text, std::move(Refuse), {})
  {
  }
  // Another listener on the socket, for one connection.
  THyprpaperStandIn(const QString& Path, THyprpaperKind Kind, QByteArray Reply)
      : THyprpaperStandIn(Path, 1, Kind, {}, std::move(Reply))
  {
  }
  // If fewer connections come than were announced, this waits until the thread's five-second limit
  // ends its loop.
  ~THyprpaperStandIn() { FThread.join(); }
  std::vector<QByteArray> Commands()
  {
    // FCommands has no lock, so it may be read only once the thread that fills it has ended.
    FThread.join();
    // An idle thread takes the place of the joined one, since the destructor, or a second call,
    // joins again, and joining a thread that is not joinable throws.
    FThread = std::thread([] {});
    return FCommands;
  }

private:
  THyprpaperStandIn(const QString& Path, int Connections, THyprpaperKind Kind, QByteArray Refuse,
                    QByteArray Reply)
  {
    // The socket file can be created only in a folder that exists.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    // The arguments are copied because the thread outlives this constructor. It is started in the
    // body, when all members are set: FThread is declared first, so starting it in the initialiser
    // list would let it run before FReady has its value.
    FThread = std::thread([this, Path, Connections, Refuse, Kind, Reply] {
      // The server lives in the thread that uses it and works with blocking waits, as no event
      // loop runs there.
      QLocalServer Server;
      FListening = Server.listen(Path);
      // Set even when listening failed, otherwise the constructor would spin forever; the loop
      // below is then skipped.
      FReady.store(true);
      for (int I = 0; FListening && I < Connections; ++I) {
        // The limit keeps the joins from hanging when the route sends fewer commands than
        // expected.
        if (!Server.waitForNewConnection(5000))
          break;
        // The socket is owned here so that it goes at the end of each turn, before the server that
        // is its parent.
        std::unique_ptr<QLocalSocket> S(Server.nextPendingConnection());
        if (Kind != THyprpaperKind::Closes) {
          S->waitForReadyRead(5000);
          FCommands.push_back(S->readAll());
        }
        if (Kind == THyprpaperKind::Silent) {
          // The connection is held open until the other side gives up, which puts the route's own
          // time limit to the test.
          S->waitForDisconnected(20000);
        } else if (Kind != THyprpaperKind::Closes) {
          S->write(Kind == THyprpaperKind::Replies ? Reply : Answer(FCommands.back(), Refuse));
          // Without an event loop nothing else would send the buffered answer before the
          // connection is closed.
          S->waitForBytesWritten(5000);
        }
        S->disconnectFromServer();
      }
    });
    // Once the constructor returns the socket exists, so a test can look for it at once.
    while (!FReady.load())
      std::this_thread::yield();
  }

  QByteArray Answer(const QByteArray& Command, const QByteArray& Refuse)
  {
    // Checked first, so that a refused preload is not added to the loaded pictures.
    if (!Refuse.isEmpty() && Command.startsWith(Refuse))
      return "invalid";
    // One path per line. After a preload of /data/bg-1.bmp there are two lines, the first being
    // the picture loaded from the start.
    if (Command == "listloaded")
      return FLoaded.isEmpty() ? "no wallpapers loaded" : FLoaded.join('\n');
    // The 8 skips "preload " with its blank, leaving the bare path.
    if (Command.startsWith("preload "))
      FLoaded.append(Command.mid(8));
    return "ok";
  }
  std::thread FThread;
  // Written by the thread and polled by the constructor, hence atomic.
  std::atomic<bool> FReady{false};
  bool FListening = false;
  std::vector<QByteArray> FCommands;
  QByteArrayList FLoaded{"/usr/share/hypr/wall.png"};
};
} // namespace

void TestLinuxPlatform::hyprpaperSocketTalk()
{
  QTemporaryDir Runtime;
  qputenv("XDG_RUNTIME_DIR", Runtime.path().toUtf8());
  qputenv("HYPRLAND_INSTANCE_SIGNATURE", "abc_123");
  const QString Socket = Runtime.filePath("hypr/abc_123/.hyprpaper.sock");
  // The variables name a place, but without a socket there the result is empty.
  QCOMPARE(HyprpaperSocket(), std::string()); // not running
  TWallpaperRequest R;
  R.Path = "/data/bg-1.bmp";
  {
    THyprpaperStandIn Hyprpaper(Socket, 8);
    QCOMPARE(HyprpaperSocket(), Socket.toStdString());
    THyprpaperRoute(HyprpaperSocket()).Apply(R);
    // The loaded pictures now answer on two lines: text too.
    R.Path = "/data/bg-2.bmp";
    THyprpaperRoute(HyprpaperSocket()).Apply(R);
    QCOMPARE(Hyprpaper.Commands(),
             (std::vector<QByteArray>{"listloaded", "preload /data/bg-1.bmp",
                                      "wallpaper ,/data/bg-1.bmp", "unload unused", "listloaded",
                                      "preload /data/bg-2.bmp", "wallpaper ,/data/bg-2.bmp",
                                      "unload unused"}));
  }
  // Every command has to be answered "ok", or the change is not counted.
  const QByteArrayList Refused{"preload", "wallpaper", "unload"};
  for (qsizetype I = 0; I < Refused.size(); ++I) {
    // For "preload" that makes 2 connections, for "wallpaper" 3 and for "unload" 4.
    THyprpaperStandIn Hyprpaper(Socket, int(I) + 2, Refused[I]); // the probe, then up to it
    QVERIFY_THROWS_EXCEPTION(EPlatformError, THyprpaperRoute(Socket.toStdString()).Apply(R));
    // The refused command is also the last one received: the route stops there and sends nothing
    // further.
    QVERIFY(Hyprpaper.Commands().back().startsWith(Refused[I]));
  }
  R.Path = "/data/bg\n.bmp"; // one command per line: refused before anything is sent
  QVERIFY_THROWS_EXCEPTION(EPlatformError, HyprpaperCommands(R));
  R.Path.clear();
  // Clearing is a single command and names no picture.
  QCOMPARE(HyprpaperCommands(R), std::vector<std::string>{"unload all"});
  // The signature becomes a folder name in the socket's path, so one that climbs out of the hypr
  // folder is expected to give no socket.
  qputenv("HYPRLAND_INSTANCE_SIGNATURE", "../escape");
  QCOMPARE(HyprpaperSocket(), std::string());
  qunsetenv("HYPRLAND_INSTANCE_SIGNATURE");
}

void TestLinuxPlatform::hyprpaperWithoutTextTakesSwaybg_data()
{
  QTest::addColumn<THyprpaperKind>("Kind");
  QTest::addColumn<QByteArray>("Reply");
  // A length-prefixed message with a type byte, as a binary protocol sends.
  QTest::newRow("binary answer") << THyprpaperKind::Replies
                                 << QByteArray("\x01\x00\x00\x00\x0b\x00\x00\x00hello\x00", 14);
  // The answer begins with "ok", so looking at its start alone would mistake it for a text reply.
  QTest::newRow("not UTF-8") << THyprpaperKind::Replies << QByteArray("ok\xff\xfe");
  QTest::newRow("closes at once") << THyprpaperKind::Closes << QByteArray();
  QTest::newRow("never answers") << THyprpaperKind::Silent << QByteArray();
}

// Whatever listens on hyprpaper's socket without speaking its text commands (hyprpaper 0.8 and
// later) is never handed the picture: swaybg shows it. The swaybg here is a script that records
// its arguments and waits to be ended; no compositor is needed for what is tested.
void TestLinuxPlatform::hyprpaperWithoutTextTakesSwaybg()
{
  QFETCH(THyprpaperKind, Kind);
  QFETCH(QByteArray, Reply);
  QTemporaryDir Runtime;
  QTemporaryDir Bin;
  const QByteArray OldPath = qgetenv("PATH");
  // The script's folder goes first so that it is found before an installed swaybg. The old path
  // stays behind it, because the script needs sleep from there.
  qputenv("PATH", Bin.path().toUtf8() + ":" + OldPath);
  qputenv("XDG_RUNTIME_DIR", Runtime.path().toUtf8());
  // Together with the runtime folder this gives the address the swaybg process is later looked up
  // by; no socket has to exist there.
  qputenv("WAYLAND_DISPLAY", "wayland-9");
  qputenv("HYPRLAND_INSTANCE_SIGNATURE", "abc_123");
  QFile Swaybg(Bin.filePath("swaybg"));
  QVERIFY(Swaybg.open(QIODevice::WriteOnly));
  Swaybg.write("#!/bin/sh\n"
               "printf '%s\\n' \"$@\" >\"${0%/*}/args\"\n"
               "trap 'kill $! 2>/dev/null; exit 0' TERM\n"
               "sleep 60 &\n"
               "wait\n");
  Swaybg.close();
  // Without the execute bit the search along PATH would pass the script over.
  QVERIFY(Swaybg.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QString Socket = Runtime.filePath("hypr/abc_123/.hyprpaper.sock");
  TWallpaperRequest R;
  R.Path = "/data/bg-1.bmp";
  {
    THyprpaperStandIn Hyprpaper(Socket, Kind, Reply);
    QCOMPARE(HyprpaperSocket(), Socket.toStdString());
    auto Route = WallpaperRouteFor(TDesktopKind::Wlroots, TSessionKind::Wayland);
    QVERIFY(Route);
    Route->Apply(R);
    const std::vector<QByteArray> Commands = Hyprpaper.Commands();
    // The listener may have seen the harmless probe but no command naming the picture. The one
    // that closes without reading records nothing at all.
    QVERIFY(Commands.size() <= 1 && (Commands.empty() || Commands[0] == "listloaded"));
  }
  QFile Args(Bin.filePath("args"));
  QVERIFY(Args.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(Args.readAll()).split('\n', Qt::SkipEmptyParts),
           QStringList({"-o", "*", "-i", "/data/bg-1.bmp", "-m", "fill"}));
  const std::string Wayland = Runtime.filePath("wayland-9").toStdString();
  // Linux names a process started from a script after the script file, so it counts as "swaybg";
  // its child runs as "sleep" and does not.
  QCOMPARE(BackgroundClients("swaybg", Wayland).size(), size_t(1));
  // hyprpaper answering in text again takes the next change, and that swaybg, which would cover
  // its picture, is ended.
  {
    // Four connections: the probe, preload, wallpaper and unload.
    THyprpaperStandIn Hyprpaper(Socket, 4);
    WallpaperRouteFor(TDesktopKind::Wlroots, TSessionKind::Wayland)->Apply(R);
    QCOMPARE(Hyprpaper.Commands().size(), size_t(4));
  }
  // Ending a process takes a moment, so the list is polled until it is empty.
  QTRY_VERIFY_WITH_TIMEOUT(BackgroundClients("swaybg", Wayland).empty(), 20000);
  qputenv("PATH", OldPath);
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("HYPRLAND_INSTANCE_SIGNATURE");
}

// Under /tmp anyone may make hyprpaper's folder or socket first: another user's is never taken.
void TestLinuxPlatform::hyprpaperSocketOfAnotherUserIsNotTaken()
{
  if (::getuid() != 0)
    QSKIP("handing a file to another user needs root");
  QTemporaryDir Runtime;
  qputenv("XDG_RUNTIME_DIR", Runtime.path().toUtf8());
  qputenv("HYPRLAND_INSTANCE_SIGNATURE", "abc_123");
  const QString Socket = Runtime.filePath("hypr/abc_123/.hyprpaper.sock");
  // The two connections are kept for the Apply at the end: HyprpaperSocket only inspects the files
  // and uses up none of them.
  THyprpaperStandIn Hyprpaper(Socket, 2);
  const QByteArray Folder = QFileInfo(Socket).absolutePath().toLocal8Bit();
  QCOMPARE(HyprpaperSocket(), Socket.toStdString());
  // The socket and its folder change hands one at a time, so each ownership check has to refuse by
  // itself.
  for (const QByteArray& Path : {Socket.toLocal8Bit(), Folder}) {
    QCOMPARE(::chown(Path.constData(), 65534, 65534), 0);
    QCOMPARE(HyprpaperSocket(), std::string());
    // Given back before the next turn, which would otherwise be refused for the wrong reason.
    QCOMPARE(::chown(Path.constData(), 0, 0), 0);
  }
  QCOMPARE(HyprpaperSocket(), Socket.toStdString());
  // An empty request has no path and so clears: the probe, then "unload all".
  THyprpaperRoute(HyprpaperSocket()).Apply({}); // the stand-in's two connections
  QCOMPARE(Hyprpaper.Commands(), (std::vector<QByteArray>{"listloaded", "unload all"}));
  qunsetenv("HYPRLAND_INSTANCE_SIGNATURE");
}

void TestLinuxPlatform::autoStartEntry_data()
{
  QTest::addColumn<QString>("Folder");
  QTest::addColumn<bool>("AutoExit");
  // An empty text means the entry is really launched; otherwise only the Exec line is compared.
  QTest::addColumn<QString>("ExecTail"); // the Exec line's end after the home folder
  QTest::newRow("plain") << "plain" << false << "";
  QTest::newRow("plain autoexit") << "plain" << true << "";
  QTest::newRow("blanks") << "Program Files/My Wendelo" << true << "";
  QTest::newRow("quotes") << "it's \"quoted\"" << false << "";
  // The folder on disk is back\slash\\two. Backslashes are escaped both as a desktop file value
  // and inside the quoted argument, so a level left out would lead to another path.
  QTest::newRow("backslash") << "back\\slash\\\\two" << true << "";
  // The dollar signs belong to the folder's name: neither variable may be replaced by its value.
  QTest::newRow("dollar") << "$HOME and ${PATH}" << false << "";
  // GLib looks for the program before it turns "%%" back into "%", so it cannot start such a
  // path at all; the row checks the text the Desktop Entry rules ask for.
  QTest::newRow("percent") << "100% %f %u" << true << "/100%% %%f %%u/wendelo\" autoexit";
  // Characters a shell would act on; they have to reach the launcher as plain parts of the path.
  QTest::newRow("backtick") << "`id` ;|&<>" << false << "";
  QTest::newRow("utf-8") << QString::fromUtf8("r\xC3\xA9pertoire") << false << "";
}

// The entry is started by GLib's own launcher: the program must be found under its odd path and
// receive exactly the arguments asked for.
void TestLinuxPlatform::autoStartEntry()
{
  QFETCH(QString, Folder);
  QFETCH(bool, AutoExit);
  QFETCH(QString, ExecTail);
  if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
    QSKIP("gio (libglib2.0-bin) is not installed");
  QTemporaryDir Home;
  qputenv("XDG_CONFIG_HOME", Home.filePath("config").toLocal8Bit());
  const QString ProgramDir = Home.filePath(Folder);
  QVERIFY(QDir().mkpath(ProgramDir));
  const QString Program = ProgramDir + "/wendelo";
  // The launched script writes here, outside the oddly named folder, so a quoting mistake cannot
  // also hide the record.
  const QString Record = Home.filePath("record");
  {
    // The inner block closes the file before the launch, as Linux refuses to run a program that is
    // still open for writing.
    QFile F(Program);
    QVERIFY(F.open(QIODevice::WriteOnly));
    // $0 is the path the script was started under, so the record shows the program as well as its
    // arguments, one per line.
    F.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$RECORD\"\n");
  }
  QFile::setPermissions(Program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  TXdgAutoRun AutoRun;
  AutoRun.UpdateAutoRun(Program.toStdString(), true, AutoExit);
  const QString Entry = QString::fromStdString(AutoStartFilePath());
  QCOMPARE(Entry, Home.filePath("config/autostart/Wendelo.desktop"));
  QVERIFY(QFile::exists(Entry));
  // Exactly one file: nothing temporary stays in a folder whose entries the desktop starts at
  // login.
  QCOMPARE(QDir(Home.filePath("config/autostart")).entryList(QDir::Files).size(), 1);
  if (!ExecTail.isEmpty()) {
    QFile F(Entry);
    QVERIFY(F.open(QIODevice::ReadOnly));
    // The closing quote comes before autoexit, which makes it an argument of its own and not part
    // of the path. The line ends on both sides pin down the whole line.
    QVERIFY(QString::fromUtf8(F.readAll()).contains("\nExec=\"" + Home.path() + ExecTail + "\n"));
    return;
  }

  QProcess Gio;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  // The variable passes through gio to the script, which has no other way of learning where to
  // write.
  Env.insert(QStringLiteral("RECORD"), Record);
  Gio.setProcessEnvironment(Env);
  Gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), Entry});
  QVERIFY(Gio.waitForFinished(30000));
  QCOMPARE(Gio.exitCode(), 0);
  // gio may return before the program it started has written anything, so the file's size is
  // polled.
  QTRY_VERIFY_WITH_TIMEOUT(QFile(Record).size() > 0, 30000);
  QFile R(Record);
  QVERIFY(R.open(QIODevice::ReadOnly));
  QStringList Expected{Program};
  if (AutoExit)
    Expected << QStringLiteral("autoexit");
  // No folder name in the rows holds a line break, so splitting at line ends gives back the exact
  // arguments.
  QCOMPARE(QString::fromUtf8(R.readAll()).split('\n', Qt::SkipEmptyParts), Expected);
}

void TestLinuxPlatform::autoStartOffRemovesEntry()
{
  QTemporaryDir Home;
  qputenv("XDG_CONFIG_HOME", Home.filePath("config").toLocal8Bit());
  TXdgAutoRun AutoRun;
  AutoRun.UpdateAutoRun("/opt/wendelo/wendelo", true, false);
  const QString Entry = QString::fromStdString(AutoStartFilePath());
  QVERIFY(QFile::exists(Entry));
  // Switching off removes the entry even with the autoexit argument set.
  AutoRun.UpdateAutoRun("/opt/wendelo/wendelo", false, true);
  QVERIFY(!QFile::exists(Entry));
  AutoRun.UpdateAutoRun("/opt/wendelo/wendelo", false, false); // nothing there: no harm
  // A relative XDG_CONFIG_HOME does not count.
  qputenv("XDG_CONFIG_HOME", "relative/dir");
  // The XDG rules ask for absolute paths, so the relative one is ignored and the default under the
  // home folder applies.
  QCOMPARE(QString::fromStdString(AutoStartFilePath()),
           QDir::homePath() + "/.config/autostart/Wendelo.desktop");
}

QTEST_MAIN(TestLinuxPlatform)
#include "TestLinuxPlatform.moc"
