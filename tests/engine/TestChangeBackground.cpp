// The change routine end to end on real files: every notice code with the state it leaves, the
// composed bitmap's size, depth and content, and the calendar text. The wallpaper setter and the
// desktop are the in-memory fakes.

#include "calendar/Class_Calendar.h"
#include "common/Files.h"
#include "common/Pictures.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "core/Messages.h"
#include "data/Class_BGList.h"
#include "data/Class_Settings.h"
#include "engine/BmpCodec.h"
#include "engine/ChangeBG.h"
#include "engine/Composer.h"
#include "engine/Placement.h"
#include "platform/fake/FakePlatform.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

namespace {
// Bits goes to WriteBmp unchanged. The depth rows pass 16, 24 or 32 to force a depth and leave it
// at 0 for the paletted image.
QByteArray Bmp(const QImage& Img, int Bits = 0)
{
  const std::string S = WriteBmp(Img, Bits);
  // The size is passed along because a bitmap is full of zero bytes; built from the pointer alone,
  // the array would end at the first of them.
  return QByteArray(S.data(), qsizetype(S.size()));
}

// Turns a written bitmap back into pixels, so that tests compare what landed in the file. Nothing
// is checked here; callers compare the size or the pixels they get.
QImage Decoded(const QByteArray& B)
{
  QImage Img;
  ReadBmp(reinterpret_cast<const unsigned char*>(B.constData()), size_t(B.size()), Img);
  return Img;
}

// Red on its first half and blue on its second, left and right (Across) or top and bottom;
// green grows along the other axis, so that no part of it is one flat colour.
QImage TwoHalves(const QSize& Size, bool Across, int Alpha)
{
  // Drawn with an alpha channel so that Alpha survives setPixel; an opaque result is converted
  // below to a format without one.
  QImage Img(Size, QImage::Format_ARGB32);
  for (int y = 0; y < Size.height(); ++y)
    for (int x = 0; x < Size.width(); ++x) {
      // Doubling the coordinate avoids halving an odd size: with width 5, x = 0, 1, 2 are the
      // first half and 3, 4 the second.
      const bool First = Across ? 2 * x < Size.width() : 2 * y < Size.height();
      // Runs from 0 to just under 250 whatever the size: with height 200 the last row gives 250 *
      // 199 / 200 = 248.
      const int Along = Across ? 250 * y / Size.height() : 250 * x / Size.width();
      Img.setPixel(x, y, qRgba(First ? 220 : 20, Along, First ? 20 : 220, Alpha));
    }
  return Alpha == 255 ? Img.convertToFormat(QImage::Format_RGB32) : Img;
}

// The green limits start the wrong way round, 255 and 0, so that the first pixel measured replaces
// both.
struct TColours {
  int MeanRed = 0, MeanBlue = 0, MaxRed = 0, MinGreen = 255, MaxGreen = 0;
};

// Measures one rectangle of a composed picture: the means tell which half's colour a bar took, the
// extremes how dark it is and whether it varies. Area must lie inside Img.
TColours ColoursIn(const QImage& Img, const QRect& Area)
{
  TColours C;
  // 64-bit sums, because 255 a pixel would overflow an int after about 8.4 million pixels.
  int64_t Red = 0, Blue = 0;
  // QRect's bottom() and right() are the last row and column inside, hence <=. For an empty
  // rectangle they lie before the start and the loops do nothing.
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x) {
      const QRgb P = Img.pixel(x, y);
      Red += qRed(P);
      Blue += qBlue(P);
      C.MaxRed = std::max(C.MaxRed, qRed(P));
      C.MinGreen = std::min(C.MinGreen, qGreen(P));
      C.MaxGreen = std::max(C.MaxGreen, qGreen(P));
    }
  // An empty area counts as one pixel, so that the means come out as 0 instead of dividing by
  // zero.
  const int64_t Count = std::max<int64_t>(1, int64_t(Area.width()) * Area.height());
  C.MeanRed = int(Red / Count);
  C.MeanBlue = int(Blue / Count);
  return C;
}
} // namespace

// Qt Test calls init() before and cleanup() after each test function and each of its data rows, so
// no row sees settings, files or fake calls left by another. A slot ending in _data supplies the
// rows for the slot of the same name.
class TestChangeBackground : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void notices_data();
  void notices();
  void depthFollowsThePicture_data();
  void depthFollowsThePicture();
  void storedPositionIsUsed();
  void lockScreenFollowsTheSetting();
  void reducedJpegMatchesFullDecoding();
  void streamedPngMatchesWholeDecoding();
  void streamedTransparentPngMatchesWholeDecoding();
  void unscaledRulesMatchWholeDecoding_data();
  void unscaledRulesMatchWholeDecoding();
  void largePictureDrawnUnscaled();
  void blurredFillKeepsTheAutoFitCentre_data();
  void blurredFillKeepsTheAutoFitCentre();
  void calendarTextIsThePictureName();
  void pipesInPlaceOfFiles_data();
  void pipesInPlaceOfFiles();
  void hostileBitFieldsDoNotStopTheChange();
  void changeCountStopsAtTheLimit();
  void failureReasonIsLogged();
  void pictureOnEachMonitor();

private:
  QString Pic(const QString& Name) const { return Shared->Folders.Root("pics/" + Name); }
  // Built from DataDir at each call, so a test that moves DataDir moves this path too.
  QString BgFile() const { return QString::fromStdString(DataDir) + "bg.bmp"; }
  // Name without the ending is what SetCalStyle() takes to select the style.
  void MakeStyle(const QString& Name, const QByteArray& Bytes)
  {
    WriteBytes(QString::fromStdString(ShareDir) + "calendars/" + Name + ".cal", Bytes);
  }
  // A complete style file: three text items at heights 1, 12 and 24 on a leaf 36 pixels high. The
  // leaf is one plain colour, different from the transparent colour, so no leaf pixel carries that
  // mark.
  QByteArray GoodStyle() const
  {
    TCalHeader H;
    H.TextItem = {1, 1, "DejaVu Sans", 9, true, false, 0x00FFFFFF};
    H.DayItem = {1, 12, "DejaVu Sans", 9, false, false, 0x000000FF};
    H.MonthItem = H.DayItem;
    H.MonthItem.Y = 24;
    H.TransparentColor = 0x00FF00FF;
    QImage Leaf(120, 36, QImage::Format_RGB888);
    Leaf.fill(qRgb(30, 60, 90));
    const std::string S = TCalendar::StyleFileBytes(H, WriteBmp(Leaf));
    return QByteArray(S.data(), qsizetype(S.size()));
  }

  // Owns everything a test works on; Fake points into it and is valid from init() until cleanup().
  std::unique_ptr<TSharedObjects> Shared;
  TFakePlatform* Fake = nullptr;
};

void TestChangeBackground::init()
{
  TSharedParts Parts;
  Parts.AppSubFolders = {"calendars"};
  Parts.FolderList = false;
  Parts.MultiLan = false;
  // A fixed day, so that notices() can name the exact last change date it expects.
  Parts.Today = DayNumberOf(2024, 3, 5);
  Shared = std::make_unique<TSharedObjects>(Parts);
  // A failed check here leaves init(), and Qt Test then skips the test function instead of running
  // it without folders.
  QVERIFY(Shared->Folders.IsValid());
  QVERIFY(QDir().mkpath(Shared->Folders.Root("pics")));
  Fake = Shared->Fake;
  // Tests look for this value as qRgb(0x10, 0x20, 0x30) wherever the desktop should show.
  Fake->FakeDesktop->Color = 0x102030;
  WriteBytes(Pic("good.png"), Encoded(Gradient(80, 50), "PNG", 92));
  MakeStyle("Good", GoodStyle());
  // The leaf has 120 x 36 = 4320 pixels, so 3500 bytes cannot hold it even at one byte a pixel:
  // the file ends inside the bitmap.
  MakeStyle("Broken", GoodStyle().left(3500));
}

void TestChangeBackground::cleanup()
{
  // Destroys the old objects before the next init(). Otherwise make_unique would build the new set
  // while the old one was still alive, as the assignment frees the old one last.
  Shared.reset();
}

void TestChangeBackground::notices_data()
{
  QTest::addColumn<QString>("Picture");
  QTest::addColumn<QString>("Style");
  // One of "unwritable", "refuse" or "nodesk", which notices() turns into a failing folder, setter
  // or desktop; empty for no trouble.
  QTest::addColumn<QString>("Trouble");
  QTest::addColumn<int>("Notice"); // -1: none
  // Written and Applied differ when the setter refuses: by then the new bitmap has already
  // replaced the old one, but the change is not counted.
  QTest::addColumn<bool>("Written");
  QTest::addColumn<bool>("Applied");
  QTest::newRow("plain picture") << "good.png"
                                 << ""
                                 << "" << -1 << true << true;
  QTest::newRow("with calendar") << "good.png"
                                 << "Good"
                                 << "" << -1 << true << true;
  // A bad calendar style costs the calendar alone: the picture is still written, applied and
  // counted, and notice 10 is raised beside it.
  QTest::newRow("style missing") << "good.png"
                                 << "Nowhere"
                                 << "" << 10 << true << true;
  QTest::newRow("style damaged") << "good.png"
                                 << "Broken"
                                 << "" << 10 << true << true;
  QTest::newRow("picture missing") << "gone.jpg"
                                   << "Good"
                                   << "" << 0 << false << false;
  QTest::newRow("picture damaged") << "damaged.png"
                                   << ""
                                   << "" << 0 << false << false;
  QTest::newRow("not a picture") << "notes.txt"
                                 << ""
                                 << "" << 0 << false << false;
  QTest::newRow("empty name") << ""
                              << ""
                              << "" << 0 << false << false;
  QTest::newRow("not saved") << "good.png"
                             << ""
                             << "unwritable" << 40 << false << false;
  // Two things go wrong here, yet one notice is expected: the failure that stops the change
  // replaces the calendar's. The refused wallpaper below follows the same rule.
  QTest::newRow("not saved beats calendar") << "good.png"
                                            << "Nowhere"
                                            << "unwritable" << 40 << false << false;
  QTest::newRow("wallpaper refused") << "good.png"
                                     << ""
                                     << "refuse" << 50 << true << false;
  QTest::newRow("refused beats calendar") << "good.png"
                                          << "Broken"
                                          << "refuse" << 50 << true << false;
  QTest::newRow("no desktop size") << "good.png"
                                   << ""
                                   << "nodesk" << 60 << false << false;
}

void TestChangeBackground::notices()
{
  QFETCH(QString, Picture);
  QFETCH(QString, Style);
  QFETCH(QString, Trouble);
  QFETCH(int, Notice);
  QFETCH(bool, Written);
  QFETCH(bool, Applied);
  // 60 bytes keep the PNG signature (8) and the header chunk (25), so the file still looks like a
  // PNG of 30 x 30 but its pixels are cut off.
  WriteBytes(Pic("damaged.png"), Encoded(Gradient(30, 30), "PNG", 92).left(60));
  WriteBytes(Pic("notes.txt"), "text");
  // Recognisable bytes that are no bitmap: a change that fails before saving must leave them
  // exactly as they are. They are written before DataDir is moved below.
  const QByteArray OldBg("an earlier wallpaper");
  WriteBytes(BgFile(), OldBg);
  if (Trouble == "unwritable") // the data folder is a file: nothing can be saved in it
    DataDir = Shared->Folders.Root("pics/notes.txt/").toStdString();
  Fake->FakeWallpaper->Fail = Trouble == "refuse";
  if (Trouble == "nodesk")
    Fake->FakeDesktop->Size = {0, 0};
  Settings->SetCalStyle(Style.toStdString());
  // Known starting values: a change that is applied must give 8 and today's date, a failed one
  // must leave 7 and 100.
  Settings->SetChangeCount(7);
  Settings->SetLastChangeDate(100);
  // An empty name must reach the routine as an empty string; Pic("") would give the path of the
  // pictures folder.
  const std::string File = Picture.isEmpty() ? std::string() : Pic(Picture).toStdString();

  ChangeBackground(File);

  // The picture becomes the current one and joins the recent list even when the change fails,
  // including the empty name.
  QCOMPARE(Settings->CurBGFile(), File);
  QVERIFY(!Settings->RecentBGList().empty());
  QCOMPARE(Settings->RecentBGList().back(), File);
  // Compares the whole list, so a second notice for the same change fails as well as a wrong code.
  QCOMPARE(Shared->Notices.Codes,
           Notice < 0 ? std::vector<int64_t>() : std::vector<int64_t>{Notice});
  QCOMPARE(Settings->ChangeCount(), Applied ? 8 : 7);
  QCOMPARE(Settings->LastChangeDate(), Applied ? DayNumberOf(2024, 3, 5) : 100);
  // BgFile() now lies below a plain file, so there is no bitmap to read and the file checks do not
  // apply.
  if (Trouble == "unwritable")
    return;
  const QByteArray Bg = ReadBytes(BgFile());
  // When nothing was written, the setter must not have been called either, as it would have set
  // the earlier bitmap again.
  if (!Written) {
    QCOMPARE(Bg, OldBg);
    QVERIFY(Fake->FakeWallpaper->Calls.empty());
    return;
  }
  QCOMPARE(Decoded(Bg).size(), QSize(64, 48));
  QCOMPARE(Fake->FakeWallpaper->Calls.size(), size_t(Applied ? 1 : 0));
  if (Applied) {
    QCOMPARE(QString::fromStdString(Fake->FakeWallpaper->Calls[0].FileName), BgFile());
    QCOMPARE(Fake->FakeWallpaper->Calls[0].Style, 2);
  }
  // A temporary file left behind by saving would show up here as a second name.
  QVERIFY(QDir(QString::fromStdString(DataDir)).entryList(QDir::Files) == QStringList{"bg.bmp"});
}

void TestChangeBackground::depthFollowsThePicture_data()
{
  QTest::addColumn<QString>("Name");
  QTest::addColumn<QByteArray>("Bytes");
  QTest::addColumn<int>("Bits");
  const QImage G = Gradient(40, 30);
  QImage Clear = Gradient(20, 20, QImage::Format_ARGB32); // centred: the desktop colour fills
  // Replaces the gradient; only its size and its format with alpha are kept.
  Clear.fill(Qt::transparent);
  QTest::newRow("jpeg") << "p.jpg" << Encoded(G, "JPEG", 92) << 24;
  QTest::newRow("png") << "p.png" << Encoded(G, "PNG", 92) << 24;
  QTest::newRow("png with alpha") << "p.png" << Encoded(Clear, "PNG", 92) << 32;
  // Paletted sources, PNG or bitmap, come out at 24 bits, while 16, 24 and 32-bit bitmaps keep
  // their own depth.
  QTest::newRow("paletted png") << "p.png"
                                << Encoded(G.convertToFormat(QImage::Format_Indexed8), "PNG", 92)
                                << 24;
  QTest::newRow("8-bit bmp") << "p.bmp" << Bmp(G.convertToFormat(QImage::Format_Indexed8)) << 24;
  QTest::newRow("16-bit bmp") << "p.bmp" << Bmp(G, 16) << 16;
  QTest::newRow("24-bit bmp") << "p.bmp" << Bmp(G, 24) << 24;
  QTest::newRow("32-bit bmp") << "p.bmp" << Bmp(G, 32) << 32;
}

void TestChangeBackground::depthFollowsThePicture()
{
  QFETCH(QString, Name);
  QFETCH(QByteArray, Bytes);
  QFETCH(int, Bits);
  WriteBytes(Pic(Name), Bytes);
  // With a calendar on, the depth must also survive the drawing of the leaf.
  Settings->SetCalStyle("Good");
  ChangeBackground(Pic(Name).toStdString());
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>());
  const QByteArray Bg = ReadBytes(BgFile());
  // Offset 28 is the low byte of a bitmap's bits per pixel: 14 bytes of file header and 14 into
  // the info header. Depths up to 32 fit in that byte.
  QCOMPARE(int(static_cast<unsigned char>(Bg[28])), Bits);
  QCOMPARE(Decoded(Bg).size(), QSize(64, 48));
  // (32, 24) lies inside the picture: centred, its 20 x 20 pixels cover x 22 to 41 and y 14 to 33.
  if (Name == "p.png" && Bits == 32) // wholly transparent: the desktop colour shows through
    QCOMPARE(Decoded(Bg).pixel(32, 24), qRgb(0x10, 0x20, 0x30));
}

// The lock screen takes the picture with the change when the settings ask for it.
void TestChangeBackground::lockScreenFollowsTheSetting()
{
  // Stays on for both passes, so the setting alone makes the difference.
  Fake->FakeWallpaper->LockScreenPicture = true;
  for (const bool On : {true, false}) {
    Settings->SetSetLockScreen(On);
    ChangeBackground(Pic("good.png").toStdString());
    QVERIFY(!Fake->FakeWallpaper->Calls.empty());
    // back() is the latest call. If the second change made no call, the first one's true would
    // still be there and the comparison would fail.
    QCOMPARE(Fake->FakeWallpaper->Calls.back().LockScreen, On);
  }
}

void TestChangeBackground::storedPositionIsUsed()
{
  // A 12 x 12 picture would be tiled; stored as centred it is drawn once on the desktop colour.
  QImage Small(12, 12, QImage::Format_RGB888);
  Small.fill(qRgb(250, 250, 0));
  WriteBytes(Pic("small.bmp"), Bmp(Small));
  const std::string File = Pic("small.bmp").toStdString();
  // The list compares names without regard to case.
  BGList->SetBGPos(std::make_unique<TBGItem>(TBGItem{Pic("SMALL.BMP").toStdString(), bpCenter}));
  // 0 is itself a notice code, so finding -1 afterwards proves that the call set it.
  int32_t Code = 0;
  QVERIFY(ComposeBackground(File, BgFile().toStdString(), Code));
  QCOMPARE(Code, -1);
  QImage Bg = Decoded(ReadBytes(BgFile()));
  QCOMPARE(Bg.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
  // Centring puts the first picture pixel at (64 - 12) / 2 = 26 and (48 - 12) / 2 = 18; one step
  // up and left is still desktop.
  QCOMPARE(Bg.pixel(26, 18), qRgb(250, 250, 0));
  QCOMPARE(Bg.pixel(25, 17), qRgb(0x10, 0x20, 0x30));
  // A damaged list value draws as Auto: tiled.
  BGList->Items(0).Position = static_cast<TBGPos>(42);
  QVERIFY(ComposeBackground(File, BgFile().toStdString(), Code));
  Bg = Decoded(ReadBytes(BgFile()));
  QCOMPARE(Bg.pixel(0, 0), qRgb(250, 250, 0));
  // The far corner proves that the tiles repeat all the way: the sixth column starts at x = 60 and
  // is cut off after 4 pixels, the fourth row ends exactly at y = 47.
  QCOMPARE(Bg.pixel(63, 47), qRgb(250, 250, 0));
}

void TestChangeBackground::reducedJpegMatchesFullDecoding()
{
  // 1600 x 1200 onto 64 x 48 is decoded at an eighth; the result must look like shrinking the
  // full picture.
  const QImage Big = Gradient(1600, 1200);
  WriteBytes(Pic("big.jpg"), Encoded(Big, "JPEG", 92));
  ChangeBackground(Pic("big.jpg").toStdString());
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>());
  const QImage Bg = Decoded(ReadBytes(BgFile()));
  QImage Full;
  QVERIFY(LoadPicture(Pic("big.jpg").toStdString(), Full));
  // Makes sure the reference is not itself a reduced decoding, which would make the comparison
  // below meaningless.
  QCOMPARE(Full.size(), QSize(1600, 1200));
  QImage Want(64, 48, QImage::Format_RGB888);
  // Both sizes are 4:3, so stretching keeps the shape and matches a fitted picture.
  DrawStretched(Full, Want);
  int Worst = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const QRgb A = Bg.pixel(x, y), B = Want.pixel(x, y);
      Worst = std::max({Worst, std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)),
                        std::abs(qBlue(A) - qBlue(B))});
    }
  // An eighth of 1600 x 1200 is 200 x 150, which is then scaled again. Two rounds of rounding
  // cannot match one exactly, so each channel may be off by up to 4.
  QVERIFY2(Worst <= 4, qPrintable(QString("largest difference %1").arg(Worst)));
}

void TestChangeBackground::streamedPngMatchesWholeDecoding()
{
  // The change routine scales a plain PNG row by row as it is decoded; the drawing rules take
  // the whole decoded picture. Both must give the same pixels.
  WriteBytes(Pic("wide.png"), Encoded(Gradient(173, 71), "PNG", 92));
  ChangeBackground(Pic("wide.png").toStdString());
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>());
  QImage Whole;
  QVERIFY(LoadPicture(Pic("wide.png").toStdString(), Whole));
  // QImage's == compares the format as well as the pixels, so Want must have the format that the
  // written bitmap decodes to; for the transparent picture below that is RGB32.
  QImage Want(64, 48, QImage::Format_RGB888);
  // 173 x 71 is wider in shape than the 4:3 desktop, so Auto fits it to the width: 64 across and
  // about 26 high.
  DrawFitWidth(Whole, Want);
  QCOMPARE(Decoded(ReadBytes(BgFile())), Want);
}

void TestChangeBackground::streamedTransparentPngMatchesWholeDecoding()
{
  // A transparent PNG is scaled row by row too, premultiplied, and painted over the desktop
  // colour; a large one is never held whole.
  QImage Clear(173, 71, QImage::Format_ARGB32);
  for (int y = 0; y < Clear.height(); ++y)
    for (int x = 0; x < Clear.width(); ++x)
      Clear.setPixel(x, y, qRgba(x, 255 - y, (x * y) & 255, (x * 3 + y) & 255));
  WriteBytes(Pic("clear.png"), Encoded(Clear, "PNG", 92));
  ChangeBackground(Pic("clear.png").toStdString());
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>());
  QImage Whole;
  QVERIFY(LoadPicture(Pic("clear.png").toStdString(), Whole));
  QImage Want(64, 48, QImage::Format_RGB32);
  DrawFitWidth(Whole, Want);
  QCOMPARE(Decoded(ReadBytes(BgFile())), Want);

  QImage Big(4600, 4600, QImage::Format_ARGB32); // 85 MB held whole
  Big.fill(qRgba(200, 100, 0, 255));
  const QByteArray BigPng = Encoded(Big, "PNG", 92);
  // Every pixel is opaque, so this checks that the encoder kept the alpha channel and the
  // transparent path is really taken. Offset 25 follows the signature (8), the chunk's length and
  // name (8), width and height (8) and bit depth (1).
  QCOMPARE(int(BigPng[25]), 6); // colour type: RGB with alpha
  WriteBytes(Pic("big.png"), BigPng);
  // Frees the source picture before the change runs, so that the two do not take memory together.
  Big = QImage();
  ChangeBackground(Pic("big.png").toStdString());
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>());
  QCOMPARE(Decoded(ReadBytes(BgFile())).pixel(32, 24), qRgb(200, 100, 0));
}

void TestChangeBackground::unscaledRulesMatchWholeDecoding_data()
{
  QTest::addColumn<QString>("Name");
  QTest::addColumn<int>("Position");
  QTest::addColumn<QSize>("Size");
  // 41 x 29 leaves 23 and 19 pixels around it, odd numbers, so both ways must round the margin to
  // the same side.
  QTest::newRow("png centred, smaller") << "p.png" << int(bpCenter) << QSize(41, 29);
  QTest::newRow("png centred, larger") << "p.png" << int(bpCenter) << QSize(90, 61);
  QTest::newRow("png tiled") << "p.png" << int(bpTile) << QSize(23, 17);
  // Narrower than the desktop but taller, so it has margins at the sides and is cropped at top and
  // bottom.
  QTest::newRow("jpeg centred") << "p.jpg" << int(bpCenter) << QSize(37, 70);
  // 64 = 2 * 30 + 4 and 48 = 2 * 20 + 8, so the last tiles are cut off in both directions.
  QTest::newRow("jpeg tiled") << "p.jpg" << int(bpTile) << QSize(30, 20);
}

void TestChangeBackground::unscaledRulesMatchWholeDecoding()
{
  // Centred and tiled JPEG and plain PNG pictures are copied onto the desktop row by row as they
  // are decoded; the result must be what the drawing rules give with the whole picture.
  QFETCH(QString, Name);
  QFETCH(int, Position);
  QFETCH(QSize, Size);
  WriteBytes(Pic(Name), Encoded(Gradient(Size.width(), Size.height()),
                                Name.endsWith("png") ? "PNG" : "JPEG", 92));
  const std::string File = Pic(Name).toStdString();
  // Stores the position for this file, since Auto might choose another rule for these sizes.
  BGList->SetBGPos(std::make_unique<TBGItem>(TBGItem{File, static_cast<TBGPos>(Position)}));
  int32_t Code = 0;
  QVERIFY(ComposeBackground(File, BgFile().toStdString(), Code));
  QCOMPARE(Code, -1);
  QImage Whole;
  QVERIFY(LoadPicture(File, Whole));
  QImage Want(64, 48, QImage::Format_RGB888);
  if (Position == bpCenter)
    DrawCentered(Whole, Want);
  else
    DrawTiled(Whole, Want);
  // Exact even for JPEG, because an unscaled rule needs the picture at full size and so both sides
  // decode the same pixels.
  QCOMPARE(Decoded(ReadBytes(BgFile())), Want);
}

void TestChangeBackground::largePictureDrawnUnscaled()
{
  // 7000 x 4000 at 3 bytes a pixel is more than a picture held whole may take; centred, only
  // the part on the desktop is kept, so it is drawn all the same.
  const int W = 7000, H = 4000;
  QImage Big(W, H, QImage::Format_RGB888);
  // One flat colour, so any part that is kept gives the expected pixel: the test is about whether
  // 84,000,000 bytes of pixels stop the change, not about where the crop falls.
  Big.fill(qRgb(0x55, 0x55, 0x55));
  WriteBytes(Pic("big.png"), Encoded(Big, "PNG", 92));
  Big = QImage();
  const std::string File = Pic("big.png").toStdString();
  BGList->SetBGPos(std::make_unique<TBGItem>(TBGItem{File, bpCenter}));
  ChangeBackground(File);
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>());
  QCOMPARE(Decoded(ReadBytes(BgFile())).pixel(5, 5), qRgb(0x55, 0x55, 0x55));
}

void TestChangeBackground::blurredFillKeepsTheAutoFitCentre_data()
{
  QTest::addColumn<QString>("Name");
  // 0 stands for a PNG or JPEG, chosen by the name's ending.
  QTest::addColumn<int>("Bits"); // of a bitmap
  QTest::addColumn<QSize>("Picture");
  QTest::addColumn<QSize>("Desk");
  QTest::addColumn<int>("Alpha");
  // Portrait on Wide is fitted to the height: 120 * 180 / 200 = 108 across, leaving bars of 106 on
  // each side. Landscape on Tall is the same turned round, with bars at top and bottom.
  const QSize Wide(320, 180), Tall(180, 320), Portrait(120, 200), Landscape(200, 120);
  QTest::newRow("portrait png, streamed") << "p.png" << 0 << Portrait << Wide << 255;
  QTest::newRow("portrait jpeg, streamed") << "p.jpg" << 0 << Portrait << Wide << 255;
  QTest::newRow("portrait bmp, whole") << "p.bmp" << 24 << Portrait << Wide << 255;
  QTest::newRow("portrait paletted bmp") << "p.bmp" << 8 << Portrait << Wide << 255;
  QTest::newRow("portrait 16-bit bmp") << "p.bmp" << 16 << Portrait << Wide << 255;
  QTest::newRow("transparent png") << "p.png" << 0 << Portrait << Wide << 160;
  QTest::newRow("landscape png, tall desktop") << "p.png" << 0 << Landscape << Tall << 255;
  QTest::newRow("landscape bmp, tall desktop") << "p.bmp" << 24 << Landscape << Tall << 255;
  // 640 x 360 and 320 x 180 have the same shape, so this row takes the early return below.
  QTest::newRow("desktop's shape, no bars") << "p.png" << 0 << QSize(640, 360) << Wide << 255;
}

// The fitted picture is Auto-fit's to the pixel; the bars beside it show the picture's own
// colours on each side, blurred and darker.
void TestChangeBackground::blurredFillKeepsTheAutoFitCentre()
{
  QFETCH(QString, Name);
  QFETCH(int, Bits);
  QFETCH(QSize, Picture);
  QFETCH(QSize, Desk);
  QFETCH(int, Alpha);
  // Compares the two shapes without dividing: 320 * 200 = 64000 against 120 * 180 = 21600 means
  // the desktop is wider, so the bars are left and right.
  const bool Across =
      int64_t(Desk.width()) * Picture.height() > int64_t(Picture.width()) * Desk.height();
  // Split in the direction of the bars, so that each bar has a half of the picture, and a colour,
  // of its own beside it.
  const QImage Source = TwoHalves(Picture, Across, Alpha);
  if (Bits == 8)
    WriteBytes(Pic(Name), Bmp(Source.convertToFormat(QImage::Format_Indexed8)));
  else if (Bits)
    WriteBytes(Pic(Name), Bmp(Source, Bits));
  else
    WriteBytes(Pic(Name), Encoded(Source, Name.endsWith("png") ? "PNG" : "JPEG", 95));
  Fake->FakeDesktop->Size = {Desk.width(), Desk.height()};
  const std::string File = Pic(Name).toStdString();
  // Draws the same file under a given position. Both results go through one bitmap file, so it is
  // read back before the next call overwrites it. A failure or a notice gives a null image, which
  // the size check catches.
  const auto Composed = [&](TBGPos Position) {
    BGList->SetBGPos(std::make_unique<TBGItem>(TBGItem{File, Position}));
    int32_t Code = 0;
    const bool Ok = ComposeBackground(File, BgFile().toStdString(), Code) && Code == -1;
    return Ok ? Decoded(ReadBytes(BgFile())) : QImage();
  };
  const QImage Fit = Composed(bpAutoFit), Blurred = Composed(bpBlurFill);
  QCOMPARE(Blurred.size(), Desk);
  // The expected place comes from the placement rules and the sizes alone, not from the drawn
  // picture.
  const QRect Centre =
      PlacedRect(AutoFitPosition(Picture.width(), Picture.height(), Desk.width(), Desk.height()),
                 Picture.width(), Picture.height(), Desk.width(), Desk.height());
  if (Centre.size() == Desk) {
    QCOMPARE(Blurred, Fit);
    return;
  }
  QCOMPARE(Blurred.copy(Centre), Fit.copy(Centre));
  const QRect First =
      Across ? QRect(0, 0, Centre.left(), Desk.height()) : QRect(0, 0, Desk.width(), Centre.top());
  // right() is the last column inside, so the second bar starts one further: with a centre from
  // 106 to 213 it runs from 214 for 320 - 213 - 1 = 106 columns.
  const QRect Second =
      Across ? QRect(Centre.right() + 1, 0, Desk.width() - Centre.right() - 1, Desk.height())
             : QRect(0, Centre.bottom() + 1, Desk.width(), Desk.height() - Centre.bottom() - 1);
  const TColours A = ColoursIn(Blurred, First), B = ColoursIn(Blurred, Second);
  // Red and blue lie 200 apart in the source. A margin of 60 leaves room for blurring, darkening
  // and the alpha of 160, but a bar mixed from both halves would fail.
  QVERIFY2(A.MeanRed > A.MeanBlue + 60,
           qPrintable(QString("first bar %1 red, %2 blue").arg(A.MeanRed).arg(A.MeanBlue)));
  QVERIFY2(B.MeanBlue > B.MeanRed + 60,
           qPrintable(QString("second bar %1 red, %2 blue").arg(B.MeanRed).arg(B.MeanBlue)));
  // Green climbs along the bar's length in the source, so a bar filled with one average colour
  // would show no spread.
  QVERIFY2(A.MaxGreen - A.MinGreen > 25, "the bar is one flat colour along its length");
  // Darker than the picture, but still the picture: 60 to 85 % of the centre's brightest red.
  const int CentreRed = ColoursIn(Blurred, Centre).MaxRed;
  QVERIFY2(A.MaxRed >= CentreRed * 60 / 100 && A.MaxRed <= CentreRed * 85 / 100,
           qPrintable(QString("bar %1, centre %2").arg(A.MaxRed).arg(CentreRed)));
}

void TestChangeBackground::calendarTextIsThePictureName()
{
  // Dots in the folder and inside the name: the text must lose the folder and the last ending
  // only, giving "photo.final".
  QDir().mkpath(Shared->Folders.Root("pics/a.b"));
  const QString File = Pic("a.b/photo.final.png");
  WriteBytes(File, Encoded(Gradient(200, 100), "PNG", 92));
  Fake->FakeDesktop->Size = {200, 100}; // room for the whole leaf
  Settings->SetCalStyle("Good");
  Settings->SetCalX(0.25);
  Settings->SetCalY(0.5);
  // Returns the whole bitmap file, so that two calls are equal only when every pixel is; empty
  // after a failure or a notice.
  const auto Compose = [&](TCalTextOptn Optn, const std::string& Custom) {
    Settings->SetCalTextOptn(Optn);
    Settings->SetCalCustomText(Custom);
    int32_t Code = 0;
    const bool Ok = ComposeBackground(File.toStdString(), BgFile().toStdString(), Code);
    return Ok && Code == -1 ? ReadBytes(BgFile()) : QByteArray();
  };
  // The custom text is set but must not appear; the equality with "photo.final" below proves it.
  const QByteArray ByName = Compose(ctBGName, "ignored");
  QVERIFY(!ByName.isEmpty());
  QCOMPARE(Compose(ctCustom, "photo.final"), ByName);
  // Without these two, the equality above would also hold if no text were drawn at all.
  QVERIFY(Compose(ctCustom, "photo") != ByName);
  QVERIFY(Compose(ctCustom, "") != ByName);
}

void TestChangeBackground::pipesInPlaceOfFiles_data()
{
  // The current picture, the favourite and the calendar style are taken from the settings as
  // they are, without the scan's regular-file test. A pipe must not stop the change: opening one
  // for reading would wait for a writer for ever.
  QTest::addColumn<QString>("Picture");
  QTest::addColumn<QString>("Style");
  QTest::addColumn<bool>("Favourite");
  QTest::addColumn<int>("Notice");
  QTest::newRow("jpeg pipe") << "pipe.jpg"
                             << "" << false << int(ncLoadFailed);
  QTest::newRow("bitmap pipe") << "pipe.bmp"
                               << "" << false << int(ncLoadFailed);
  QTest::newRow("favourite pipe") << "pipe.png"
                                  << "" << true << int(ncLoadFailed);
  QTest::newRow("style pipe") << "good.png"
                              << "Pipe" << false << int(ncCalendarFailed);
}

void TestChangeBackground::pipesInPlaceOfFiles()
{
  QFETCH(QString, Picture);
  QFETCH(QString, Style);
  QFETCH(bool, Favourite);
  QFETCH(int, Notice);
  // Nothing writes to these pipes, so a blocking open would hang the test. mkfifo must return 0,
  // or a missing file would pass for a pipe that was turned away.
  for (const QString& Pipe : {Pic("pipe.jpg"), Pic("pipe.bmp"), Pic("pipe.png"),
                              QString::fromStdString(ShareDir) + "calendars/Pipe.cal"})
    QCOMPARE(QProcess::execute("mkfifo", {Pipe}), 0);
  Settings->SetCalStyle(Style.toStdString());
  Settings->SetFavBG(Pic(Picture).toStdString());
  ChangeBackground(Favourite ? Settings->FavBG() : Pic(Picture).toStdString());
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>{Notice});
  // A pipe as style loses just the calendar, so the wallpaper is still set once; a pipe as picture
  // must not reach the setter.
  QCOMPARE(Fake->FakeWallpaper->Calls.size(), size_t(Notice == ncCalendarFailed ? 1 : 0));
}

void TestChangeBackground::hostileBitFieldsDoNotStopTheChange()
{
  // 32-bit bit-fields with a zero red mask: 130 bytes that once divided by zero.
  QByteArray B("BM");
  // Appends the low bytes of V first, the byte order bitmap files use.
  const auto Put = [&B](uint32_t V, int Bytes) {
    for (int i = 0; i < Bytes; ++i)
      B.append(char((V >> (8 * i)) & 255));
  };
  Put(130, 4);
  Put(0, 4);
  // The pixels start after 14 bytes of file header, 40 of info header and 12 of masks.
  Put(66, 4);
  for (uint32_t V : {40u, 4u, 4u})
    Put(V, 4);
  Put(1, 2);
  Put(32, 2);
  // Compression 3 marks bit-fields: the three masks after the header say where each colour sits in
  // a pixel.
  Put(3, 4);
  Put(64, 4);
  for (int i = 0; i < 4; ++i)
    Put(0, 4);
  for (uint32_t M : {0u, 0xFF00u, 0xFFu})
    Put(M, 4);
  // 4 x 4 pixels of 4 bytes, each 0x7F7F7F7F. The green and blue masks each pick out 0x7F; the
  // empty red mask picks out nothing, so red is expected to be 0.
  B += QByteArray(64, '\x7F');
  QCOMPARE(B.size(), 130);
  WriteBytes(Pic("masks.bmp"), B);
  ChangeBackground(Pic("masks.bmp").toStdString());
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>());
  QCOMPARE(Decoded(ReadBytes(BgFile())).pixel(10, 10), qRgb(0, 0x7F, 0x7F));
}

void TestChangeBackground::changeCountStopsAtTheLimit()
{
  // A hand-edited count at the limit must not wrap to a negative number.
  Settings->SetChangeCount(INT32_MAX);
  ChangeBackground(Pic("good.png").toStdString());
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>());
  // The change itself goes through without a notice; the count just stays where it is.
  QCOMPARE(Settings->ChangeCount(), INT32_MAX);
}

namespace {
// At file scope because a Qt message handler is a plain function and cannot carry a pointer to the
// test.
QStringList LoggedMessages;
void KeepMessage(QtMsgType, const QMessageLogContext&, const QString& Message)
{
  LoggedMessages.append(Message);
}
} // namespace

void TestChangeBackground::failureReasonIsLogged()
{
  // The balloon only names the kind of failure; the log category says why.
  QLoggingCategory::setFilterRules(QStringLiteral("wendelo.notice.debug=true"));
  LoggedMessages.clear();
  const QtMessageHandler Old = qInstallMessageHandler(KeepMessage);
  Fake->FakeWallpaper->Fail = true;
  ChangeBackground(Pic("good.png").toStdString());
  // Handler and rules are put back before the checks, since a failed check leaves the function at
  // once and later tests would lose their messages.
  qInstallMessageHandler(Old);
  QLoggingCategory::setFilterRules(QString());
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>{50});
  QVERIFY2(LoggedMessages.filter(QStringLiteral("setting the wallpaper failed: wallpaper refused"))
                   .size() == 1,
           qPrintable(LoggedMessages.join('\n')));
}

// A wide monitor beside a portrait primary one, each with a picture of its own: each monitor's part
// is its picture composed for that monitor alone; the choice is remembered and counted once, and
// composing again for the screens changes nothing of it.
void TestChangeBackground::pictureOnEachMonitor()
{
  Fake->FakeDesktop->Size = {1880, 1000};
  // Side by side they span 1280 + 600 = 1880 and the taller gives 1000, which is the desktop size
  // above. The wide one ends at y = 720, leaving a part of the box that no monitor shows.
  Fake->FakeDesktop->MonitorRects = {{0, 0, 1280, 720, false}, {1280, 0, 600, 1000, true}};
  WriteBytes(Pic("tall.png"), Encoded(Gradient(50, 80), "PNG"));
  const std::string Wide = Pic("good.png").toStdString();
  const std::string Tall = Pic("tall.png").toStdString();
  // The reference for one monitor: composes straight from a job into a file of its own, so bg.bmp
  // stays as the change left it. Both sides are converted to RGB32, since images of different
  // formats never compare equal.
  const auto Alone = [this](const std::string& File, int W, int H) {
    TComposeJob Job;
    Job.FileName = File;
    Job.TargetFile = Shared->Folders.Root("alone.bmp").toStdString();
    Job.DeskWidth = W;
    Job.DeskHeight = H;
    Job.DeskColor = 0x102030;
    TComposeResult R;
    return ComposePicture(Job, R)
               ? Decoded(ReadBytes(Job.TargetFile)).convertToFormat(QImage::Format_RGB32)
               : QImage();
  };

  Settings->SetMonitorMode(mmEach);
  // Index 1 makes Tall the current picture and the one added last to the recent list.
  ChangeMonitorBackgrounds({Wide, Tall}, 1);
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>());
  QCOMPARE(Settings->CurBGFile(), Tall);
  QCOMPARE(Settings->MonitorBGFiles(), (std::vector<std::string>{Wide, Tall}));
  QCOMPARE(Settings->RecentBGList().back(), Tall);
  QCOMPARE(Settings->ChangeCount(), 1);
  const QImage Bg = Decoded(ReadBytes(BgFile())).convertToFormat(QImage::Format_RGB32);
  QCOMPARE(Bg.size(), QSize(1880, 1000));
  QCOMPARE(Bg.copy(0, 0, 1280, 720), Alone(Wide, 1280, 720));
  QCOMPARE(Bg.copy(1280, 0, 600, 1000), Alone(Tall, 600, 1000));
  QCOMPARE(Bg.pixel(5, 990), qRgb(0x10, 0x20, 0x30)); // below the wide monitor: no monitor

  RecomposeBackground();
  // Drawing again from the remembered pictures is no new choice, so the count stays at 1 and the
  // bitmap comes out the same.
  QCOMPARE(Settings->ChangeCount(), 1);
  QCOMPARE(Decoded(ReadBytes(BgFile())).convertToFormat(QImage::Format_RGB32), Bg);

  ChangeBackground(Tall); // the current picture drawn again keeps each monitor's own
  QCOMPARE(Settings->MonitorBGFiles(), (std::vector<std::string>{Wide, Tall}));
  ChangeBackground(Wide); // another picture chosen by name goes on every monitor
  QCOMPARE(Settings->MonitorBGFiles(), (std::vector<std::string>{Wide, Wide}));

  // One of the two remembered pictures is missing, which is enough for a notice. No notice came
  // before, so the list holds this one alone.
  Settings->SetMonitorBGFiles({Pic("gone.png").toStdString(), Tall});
  RecomposeBackground();
  QCOMPARE(Shared->Notices.Codes, std::vector<int64_t>{ncLoadFailed});

  // One picture across both: the design's composition of the whole box, as before.
  Settings->SetMonitorMode(mmSpan);
  ChangeBackground(Tall);
  QCOMPARE(Decoded(ReadBytes(BgFile())).convertToFormat(QImage::Format_RGB32),
           Alone(Tall, 1880, 1000));

  // A picture on each of one monitor is the design's picture, exactly.
  Settings->SetMonitorMode(mmEach);
  // With no monitors listed, the desktop size alone counts, and the result must equal one picture
  // on 1880 x 1000.
  Fake->FakeDesktop->MonitorRects.clear();
  ChangeBackground(Wide);
  QCOMPARE(Decoded(ReadBytes(BgFile())).convertToFormat(QImage::Format_RGB32),
           Alone(Wide, 1880, 1000));
}

// The class with Q_OBJECT is defined in this .cpp, so moc's code for it has to be included after
// the definition.
QTEST_MAIN(TestChangeBackground)
#include "TestChangeBackground.moc"
