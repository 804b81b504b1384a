// The X11 services against a real X server (Xvfb, started by run-session.sh): the root window's
// background read back pixel by pixel, hot keys pressed with xdotool, keys held by another
// client, and RandR display modes.

#include "engine/Class_Desk.h"
#include "platform/NativePlatform.h"
#include "platform/linux/Class_LinuxWallpaper.h"
#include "shell/Class_HotKeys.h"

#include <QtTest>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {
template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> TReply<T> Reply(T* R)
{
  return TReply<T>(R, &std::free);
}

// A client of its own, standing for another program on the same display.
class TClient {
public:
  TClient() : C(xcb_connect(nullptr, nullptr))
  {
    Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  }
  ~TClient() { xcb_disconnect(C); }
  TClient(const TClient&) = delete;
  TClient& operator=(const TClient&) = delete;

  xcb_atom_t Atom(const char* Name)
  {
    auto R = Reply(
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(strlen(Name)), Name), nullptr));
    return R->atom;
  }
  // 0 when the property is missing.
  uint32_t PixmapProperty(const char* Name)
  {
    auto R = Reply(xcb_get_property_reply(
        C, xcb_get_property(C, 0, Root, Atom(Name), XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!R || xcb_get_property_value_length(R.get()) != 4)
      return 0;
    return *static_cast<uint32_t*>(xcb_get_property_value(R.get()));
  }
  bool Exists(xcb_drawable_t D)
  {
    xcb_generic_error_t* E = nullptr;
    auto R = Reply(xcb_get_geometry_reply(C, xcb_get_geometry(C, D), &E));
    std::free(E);
    return R != nullptr;
  }
  QImage Read(xcb_drawable_t D, int W, int H)
  {
    auto R = Reply(xcb_get_image_reply(
        C, xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, D, 0, 0, uint16_t(W), uint16_t(H), ~0u),
        nullptr));
    if (!R || xcb_get_image_data_length(R.get()) != W * H * 4)
      return QImage();
    return QImage(xcb_get_image_data(R.get()), W, H, QImage::Format_RGB32).copy();
  }
  bool Grab(uint16_t Mods, xcb_keycode_t Code)
  {
    xcb_generic_error_t* E = xcb_request_check(
        C, xcb_grab_key_checked(C, 1, Root, Mods, Code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(E);
    return E == nullptr;
  }

  xcb_connection_t* C;
  xcb_window_t Root;
};

constexpr xcb_keycode_t KeyCodeF10 = 76; // Xvfb's evdev-style map
constexpr xcb_keycode_t KeyCodeF11 = 95;
constexpr xcb_keycode_t KeyCodeC = 54;

QString WritePicture(const QTemporaryDir& Dir, const QString& Name, int Seed)
{
  QImage Img(1280, 1024, QImage::Format_RGB32);
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X)
      Img.setPixel(X, Y, qRgb((X * 7 + Seed) & 0xFF, (Y * 3 + Seed) & 0xFF, (X ^ Y) & 0xFF));
  const QString Path = Dir.filePath(Name);
  return Img.save(Path, "BMP") ? Path : QString();
}

bool Run(const QString& Program, const QStringList& Args)
{
  QProcess P;
  P.start(Program, Args);
  return P.waitForFinished(30000) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
}
} // namespace

class TestX11Platform : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void rootBackgroundIsThePicture();
  void composedPixelsGoStraightToTheRoot_data();
  void composedPixelsGoStraightToTheRoot();
  void hotKeysArriveAndLeave();
  void heldKeyIsRefused();
  void displayModes();

private:
  TClient Other;
};

void TestX11Platform::initTestCase()
{
  QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run through run-session.sh --x11");
  InstallPlatform(CreateNativePlatform());
}

// The composed desktop from memory, in either layout the composition gives (and a 16-bit one,
// converted first), through shared memory and through the socket's bands: the root shows it
// pixel for pixel, and a setter of another session kind offers no such way.
void TestX11Platform::composedPixelsGoStraightToTheRoot_data()
{
  QTest::addColumn<int>("Format");
  QTest::addColumn<bool>("Shared");
  for (const bool Shared : {true, false}) {
    const char* Way = Shared ? "shared memory" : "bands";
    QTest::addRow("RGB888, %s", Way) << int(QImage::Format_RGB888) << Shared;
    QTest::addRow("RGB32, %s", Way) << int(QImage::Format_RGB32) << Shared;
  }
  QTest::addRow("RGB16") << int(QImage::Format_RGB16) << true;
}

void TestX11Platform::composedPixelsGoStraightToTheRoot()
{
  QFETCH(int, Format);
  QFETCH(bool, Shared);
  QTemporaryDir Dir;
  const QImage Composed =
      QImage(WritePicture(Dir, "bg.bmp", Format)).convertToFormat(QImage::Format(Format));
  if (!Shared)
    qputenv("WENDELO_NO_SHM", "1");
  TLinuxWallpaper Setter(TDesktopKind::Other, TSessionKind::X11);
  const std::function<void(const TDesktopPixels&)> Show = Setter.PreparePixels();
  QVERIFY(Show);
  Show(DesktopPixelsOf(Composed));
  qunsetenv("WENDELO_NO_SHM");
  const uint32_t Pixmap = Other.PixmapProperty("_XROOTPMAP_ID");
  QVERIFY(Pixmap != 0);
  QCOMPARE(Other.Read(Other.Root, 1280, 1024), Composed.convertToFormat(QImage::Format_RGB32));
  QVERIFY(!TLinuxWallpaper(TDesktopKind::Gnome, TSessionKind::X11).PreparePixels());
}

void TestX11Platform::rootBackgroundIsThePicture()
{
  QTemporaryDir Dir;
  const QString First = WritePicture(Dir, "bg.bmp", 0);
  QVERIFY(!First.isEmpty());
  TLinuxWallpaper Setter(TDesktopKind::Other, TSessionKind::X11);
  Setter.ApplyWallpaper(First.toStdString(), 2);
  const uint32_t Pixmap = Other.PixmapProperty("_XROOTPMAP_ID");
  QVERIFY(Pixmap != 0);
  QCOMPARE(Other.PixmapProperty("ESETROOT_PMAP_ID"), Pixmap);
  const QImage Expected(First);
  QCOMPARE(Other.Read(Pixmap, 1280, 1024), Expected.convertToFormat(QImage::Format_RGB32));
  QCOMPARE(Other.Read(Other.Root, 1280, 1024), Expected.convertToFormat(QImage::Format_RGB32));

  // The same name again with new content: the new picture shows and the old pixmap is freed.
  QCOMPARE(WritePicture(Dir, "bg.bmp", 99), First);
  Setter.ApplyWallpaper(First.toStdString(), 2);
  const uint32_t Second = Other.PixmapProperty("_XROOTPMAP_ID");
  QVERIFY(Second != 0 && Second != Pixmap);
  QVERIFY(!Other.Exists(Pixmap));
  QCOMPARE(Other.Read(Other.Root, 1280, 1024), QImage(First).convertToFormat(QImage::Format_RGB32));

  // A damaged picture fails and leaves the background alone.
  QFile Bad(Dir.filePath("bad.bmp"));
  QVERIFY(Bad.open(QIODevice::WriteOnly));
  Bad.write("BM not really a bitmap");
  Bad.close();
  QVERIFY_THROWS_EXCEPTION(EPlatformError, Setter.ApplyWallpaper(Bad.fileName().toStdString(), 2));
  QCOMPARE(Other.PixmapProperty("_XROOTPMAP_ID"), Second);

  // Clearing removes the properties and the pixmap, and leaves the root black.
  Setter.ApplyWallpaper("", 2);
  QCOMPARE(Other.PixmapProperty("_XROOTPMAP_ID"), 0u);
  QCOMPARE(Other.PixmapProperty("ESETROOT_PMAP_ID"), 0u);
  QVERIFY(!Other.Exists(Second));
  const QImage Root = Other.Read(Other.Root, 1280, 1024);
  QCOMPARE(Root.pixel(0, 0) & 0xFFFFFF, 0u);
  QCOMPARE(Root.pixel(1279, 1023) & 0xFFFFFF, 0u);
}

void TestX11Platform::hotKeysArriveAndLeave()
{
  std::vector<int> Pressed;
  THotKeys Keys([&](int Id) { Pressed.push_back(Id); });
  QVERIFY(Keys.SetHotKey(0x8079, HotKeyNameChangeBG)); // Alt+F10
  // Ctrl+Alt+F-keys switch virtual terminals inside the server: a letter instead.
  QVERIFY(Keys.SetHotKey(0xC043, HotKeyNameClearBG)); // Ctrl+Alt+C
  QVERIFY(Run("xdotool", {"key", "alt+F10"}));
  QTRY_COMPARE(Pressed, std::vector<int>{Keys.IdAt(0)});
  QVERIFY(Run("xdotool", {"key", "ctrl+alt+c"}));
  QTRY_COMPARE(Pressed.size(), size_t(2));
  QCOMPARE(Pressed[1], Keys.IdAt(1));
  // NumLock on: the key still arrives.
  QVERIFY(Run("xdotool", {"key", "Num_Lock"}));
  QVERIFY(Run("xdotool", {"key", "alt+F10"}));
  QVERIFY(Run("xdotool", {"key", "Num_Lock"}));
  QTRY_COMPARE(Pressed.size(), size_t(3));
  QCOMPARE(Pressed[2], Keys.IdAt(0));

  // Withdrawn keys are free for another program, in every lock combination.
  QVERIFY(Keys.SetHotKey(0, HotKeyNameChangeBG));
  QVERIFY(Other.Grab(XCB_MOD_MASK_1, KeyCodeF10));
  QVERIFY(Other.Grab(XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK, KeyCodeF10));
  Keys.RemoveAll();
  QVERIFY(Other.Grab(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, KeyCodeC));
  xcb_ungrab_key(Other.C, XCB_GRAB_ANY, Other.Root, XCB_MOD_MASK_ANY);
  xcb_flush(Other.C);
}

void TestX11Platform::heldKeyIsRefused()
{
  QVERIFY(Other.Grab(XCB_MOD_MASK_CONTROL, KeyCodeF11));
  THotKeys Keys([](int) {});
  QVERIFY(!Keys.SetHotKey(0x407A, HotKeyNameChangeBG)); // Ctrl+F11, held
  QVERIFY(Keys.SetHotKey(0x407B, HotKeyNameClearBG));   // Ctrl+F12, free
  QVERIFY(!Keys.SetHotKey(0x407B, HotKeyNameFavBG));    // held by this program's other key
  QVERIFY(!Keys.SetHotKey(0x0100, HotKeyNameFavBG));    // no such key
  // The refused key left no half grab behind: once the holder lets go, it can be had.
  xcb_ungrab_key(Other.C, XCB_GRAB_ANY, Other.Root, XCB_MOD_MASK_ANY);
  // A round trip: the server has released the key before this program asks for it.
  free(xcb_get_input_focus_reply(Other.C, xcb_get_input_focus(Other.C), nullptr));
  QVERIFY(Keys.SetHotKey(0x407A, HotKeyNameChangeBG));
  Keys.RemoveAll();
}

void TestX11Platform::displayModes()
{
  IDisplayModes& Modes = *Platform().DisplayModes;
  TDisplayMode Start;
  QVERIFY(Modes.Current(Start));
  QCOMPARE(Start, (TDisplayMode{1280, 1024, 24}));
  QVERIFY(Run("xrandr", {"--newmode", "800x640", "40", "800", "840", "968", "1056", "640", "641",
                         "645", "666"}));
  QVERIFY(Run("xrandr", {"--addmode", "screen", "800x640"}));
  const std::vector<TDisplayMode> All = Modes.Modes();
  QVERIFY(std::find(All.begin(), All.end(), TDisplayMode{800, 640, 24}) != All.end());
  QVERIFY(std::find(All.begin(), All.end(), Start) != All.end());

  QVERIFY(!Modes.Switch({1024, 768, 24})); // not offered
  QVERIFY(!Modes.Switch({800, 640, 16}));  // another depth
  QVERIFY(Modes.Switch({800, 640, 24}));
  TDisplayMode Now;
  QVERIFY(Modes.Current(Now));
  QCOMPARE(Now, (TDisplayMode{800, 640, 24}));
  QVERIFY(Modes.Switch(Start));
  QVERIFY(Modes.Current(Now));
  QCOMPARE(Now, Start);
}

QTEST_MAIN(TestX11Platform)
#include "TestX11Platform.moc"
