// JPEG, PNG and GIF files made by the test, read through the program's loader: pixel formats,
// EXIF orientation, reduced JPEG decoding, first GIF frame, and damaged or hostile files.

#include "common/Pictures.h"
#include "engine/ChangeBG.h"
#include "engine/PictureLoader.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <gif_lib.h>

namespace {
// Two flat halves, left and right, that survive JPEG compression.
QImage Halves(int W, int H, QRgb Left, QRgb Right)
{
  // RGB32 keeps no alpha, so whatever alpha the two colours carry is lost and the picture is
  // opaque.
  QImage Img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      Img.setPixel(x, y, x < W / 2 ? Left : Right);
  return Img;
}

// The Exif segment holding only an orientation tag, placed right after the start marker.
QByteArray WithOrientation(const QByteArray& Jpeg, int Orientation, bool Motorola)
{
  // The header is the byte order mark, the number 42 and the offset 8, which puts the directory
  // right behind it. The lengths are explicit because the literals contain zero bytes.
  QByteArray Tiff =
      Motorola ? QByteArray("MM\0\x2A\0\0\0\x08", 8) : QByteArray("II\x2A\0\x08\0\0\0", 8);
  // Writes 16 bits in the order the header announced: 0x0112 becomes 01 12 for Motorola and 12 01
  // otherwise.
  const auto U16 = [&](int V) {
    QByteArray B(2, '\0');
    B[Motorola ? 0 : 1] = char(V >> 8);
    B[Motorola ? 1 : 0] = char(V & 255);
    return B;
  };
  // A directory of one entry: tag 0x0112, type 3 (a 16-bit number), count 1.
  Tiff += U16(1) + U16(0x0112) + U16(3) +
          (Motorola ? QByteArray("\0\0\0\x01", 4) : QByteArray("\x01\0\0\0", 4));
  // The value fills the first two bytes of a four-byte field, so two zeros pad it; the last four
  // zeros say that no other directory follows.
  Tiff += U16(Orientation) + QByteArray(2, '\0') + QByteArray(4, '\0');
  const QByteArray Body = QByteArray("Exif\0\0", 6) + Tiff;
  // A JPEG segment's length counts its own two bytes but not the marker. Body is 6 + 26 = 32
  // bytes, so Len is 34, stored high byte first whatever order the Exif data uses.
  const int Len = int(Body.size()) + 2;
  QByteArray Seg("\xFF\xE1", 2);
  Seg += char(Len >> 8);
  Seg += char(Len & 255);
  return Jpeg.left(2) + Seg + Body + Jpeg.mid(2);
}

// The checksum that PNG puts at the end of each chunk, worked out bit by bit. The term 0u - (C &
// 1) is all ones when the lowest bit is set and zero otherwise, so the polynomial is applied only
// when a one is shifted out.
uint32_t Crc32(const QByteArray& B)
{
  uint32_t C = 0xFFFFFFFFu;
  for (char Ch : B) {
    // Without the cast, a byte above 127 could be extended with its sign and change the upper 24
    // bits too.
    C ^= static_cast<unsigned char>(Ch);
    for (int k = 0; k < 8; ++k)
      C = (C >> 1) ^ (0xEDB88320u & (0u - (C & 1)));
  }
  return ~C;
}

// The length covers Data alone, while the checksum covers type and data. Type must be four
// characters ending in a null; empty Data gives a valid chunk of length 0, as IEND needs.
QByteArray PngChunk(const char* Type, const QByteArray& Data)
{
  const auto Be = [](uint32_t V) {
    QByteArray B(4, '\0');
    for (int i = 0; i < 4; ++i)
      B[i] = char((V >> (24 - 8 * i)) & 255);
    return B;
  };
  const QByteArray Body = QByteArray(Type) + Data;
  return Be(uint32_t(Data.size())) + Body + Be(Crc32(Body));
}

// One image for WriteGif, placed at Left, Top on the GIF's screen. A negative Transparent means
// that no graphics control extension is written, so every index is opaque.
struct TGifFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Interlace = false;
  int Transparent = -1;
  // Must hold Width x Height indexes from 0 to 3. Interlaced frames are given in display order
  // too; WriteGif reorders them.
  std::vector<GifPixelType> Pixels; // rows top to bottom
};

bool WriteGif(const QString& Path, int SW, int SH, const std::vector<TGifFrame>& Frames)
{
  int Err = 0;
  // The false lets an existing file be replaced, which gifFirstFrame needs as it writes the same
  // path twice.
  GifFileType* G = EGifOpenFileName(Path.toLocal8Bit().constData(), false, &Err);
  if (!G)
    return false;
  const GifColorType Colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* Map = GifMakeMapObject(4, Colours);
  // giflib copies the colour map, so Map still belongs to this function and is freed at the end.
  // From here on Ok gathers the results, and a failed step skips the later writes but not the
  // cleanup.
  bool Ok = EGifPutScreenDesc(G, SW, SH, 2, 0, Map) == GIF_OK;
  for (const TGifFrame& F : Frames) {
    if (F.Transparent >= 0) {
      // The extension applies to the image that follows it, so it has to be written before the
      // image descriptor.
      GraphicsControlBlock Gcb{0, false, 0, F.Transparent};
      GifByteType Ext[4];
      EGifGCBToExtension(&Gcb, Ext);
      Ok = Ok && EGifPutExtension(G, GRAPHICS_EXT_FUNC_CODE, 4, Ext) == GIF_OK;
    }
    Ok =
        Ok && EGifPutImageDesc(G, F.Left, F.Top, F.Width, F.Height, F.Interlace, nullptr) == GIF_OK;
    std::vector<int> Order;
    if (F.Interlace) {
      // EGifPutLine takes rows in file order, so interlacing is done here in four passes. Eleven
      // rows go out as 0, 8, then 4, then 2, 6, 10, then 1, 3, 5, 7, 9.
      for (auto [Start, Step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = Start; y < F.Height; y += Step)
          Order.push_back(y);
    } else {
      for (int y = 0; y < F.Height; ++y)
        Order.push_back(y);
    }
    for (int y : Order) {
      // EGifPutLine wants a writable row, and F is constant, so each row is copied.
      std::vector<GifPixelType> Row(F.Pixels.begin() + y * F.Width,
                                    F.Pixels.begin() + (y + 1) * F.Width);
      Ok = Ok && EGifPutLine(G, Row.data(), F.Width) == GIF_OK;
    }
  }
  // The close comes before Ok in the condition so that it runs even after a failed write; it also
  // frees G.
  Ok = EGifCloseFile(G, &Err) == GIF_OK && Ok;
  GifFreeMapObject(Map);
  return Ok;
}

// Diagonal stripes of the four colours: a row or column out of place changes the colours, and
// frames whose shifts differ by 1 differ at every pixel.
TGifFrame Frame(int W, int H, int Shift)
{
  TGifFrame F;
  F.Width = W;
  F.Height = H;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      F.Pixels.push_back(static_cast<GifPixelType>((x + y + Shift) % 4));
  return F;
}

// Must match the colour table in WriteGif entry by entry. Index has to be 0 to 3; nothing checks
// it.
QRgb GifColour(int Index)
{
  static const QRgb C[4] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  return C[Index];
}

// The tolerance is for each channel, to allow for JPEG's rounding; alpha is not compared.
bool Near(QRgb A, QRgb B, int Tol = 12)
{
  return std::abs(qRed(A) - qRed(B)) <= Tol && std::abs(qGreen(A) - qGreen(B)) <= Tol &&
         std::abs(qBlue(A) - qBlue(B)) <= Tol;
}
} // namespace

// The tests share one temporary folder and write their pictures into it under names of their own
// choice. The extension matters as much as the bytes, since the loader refuses a good JPEG under a
// name it does not know.
class TestPictureLoader : public QObject {
  Q_OBJECT
private slots:
  // When this fails QTest runs none of the other tests, so they can rely on the folder.
  void initTestCase() { QVERIFY(Dir.isValid()); }
  void jpegOrientation_data();
  void jpegOrientation();
  void jpegReducedDecoding_data();
  void jpegReducedDecoding();
  void jpegAboveTheBudgetIsReduced();
  void pngFormats_data();
  void pngFormats();
  void gifFirstFrame();
  void gifTransparencyAndScreen();
  void refusedFiles_data();
  void refusedFiles();
  void damagedFilesNeverCrash();
  void oversizedPictures_data();
  void oversizedPictures();
  void specialFilesAreRefused();

private:
  // An existing file of that name is replaced. F closes on return, so the bytes are written out
  // before the loader opens the path.
  std::string Save(const QString& Name, const QByteArray& Bytes)
  {
    QFile F(Dir.path() + "/" + Name);
    if (F.open(QIODevice::WriteOnly))
      F.write(Bytes);
    return F.fileName().toStdString();
  }
  QTemporaryDir Dir;
};

void TestPictureLoader::jpegOrientation_data()
{
  QTest::addColumn<int>("Orientation");
  QTest::addColumn<bool>("Motorola");
  QTest::addColumn<QSize>("Size");
  QTest::addColumn<QPoint>("RedAt"); // a point deep inside the red half once upright
  // Orientation 0 stands for a JPEG with no Exif segment added.
  QTest::newRow("none") << 0 << false << QSize(64, 32) << QPoint(8, 16);
  QTest::newRow("1 upright") << 1 << true << QSize(64, 32) << QPoint(8, 16);
  QTest::newRow("2 mirrored") << 2 << false << QSize(64, 32) << QPoint(56, 16);
  QTest::newRow("3 upside down") << 3 << true << QSize(64, 32) << QPoint(56, 16);
  // Turning clockwise brings the left, red half to the top, so the sides swap and the red point
  // has a small y.
  QTest::newRow("6 turned right") << 6 << false << QSize(32, 64) << QPoint(16, 8);
  QTest::newRow("8 turned left") << 8 << true << QSize(32, 64) << QPoint(16, 56);
  QTest::newRow("5 transposed") << 5 << false << QSize(32, 64) << QPoint(16, 8);
  // Mirrored across the other diagonal, the point (8, 16) lands at (15, 55), beside the one
  // tested.
  QTest::newRow("7 transverse") << 7 << false << QSize(32, 64) << QPoint(16, 56);
  // A value outside 1 to 8 is ignored and the picture stays as stored, not refused.
  QTest::newRow("out of range") << 9 << false << QSize(64, 32) << QPoint(8, 16);
}

void TestPictureLoader::jpegOrientation()
{
  QFETCH(int, Orientation);
  QFETCH(bool, Motorola);
  QFETCH(QSize, Size);
  QFETCH(QPoint, RedAt);
  const QRgb Red = qRgb(230, 20, 20), Blue = qRgb(20, 20, 230);
  QByteArray Jpeg = Encoded(Halves(64, 32, Red, Blue), "JPEG");
  if (Orientation)
    Jpeg = WithOrientation(Jpeg, Orientation, Motorola);
  QImage Img;
  TPictureInfo Info;
  // The capitals in the name show that the extension is matched whatever its case.
  QVERIFY(LoadPictureFile(Save("photo.JPG", Jpeg), Img, &Info));
  QCOMPARE(Img.size(), Size);
  QCOMPARE(Info.FullSize, Size);
  QCOMPARE(Img.format(), QImage::Format_RGB888);
  QVERIFY(Near(Img.pixel(RedAt), Red));
  // The point mirrored through the centre lies in the other half in every orientation: (8, 16) in
  // 64 x 32 gives (55, 15), which is blue.
  const QPoint Opposite(Size.width() - 1 - RedAt.x(), Size.height() - 1 - RedAt.y());
  QVERIFY(Near(Img.pixel(Opposite), Blue));
}

void TestPictureLoader::jpegReducedDecoding_data()
{
  QTest::addColumn<QSize>("Wanted");
  QTest::addColumn<QSize>("Decoded");
  QTest::newRow("an eighth") << QSize(100, 75) << QSize(100, 75);
  // The decoded picture must reach the wanted size on both sides. An eighth is 100 wide, one short
  // of 101, so a quarter is decoded although a height of 10 would need far less.
  QTest::newRow("just above an eighth") << QSize(101, 10) << QSize(200, 150);
  // Three eighths would do; the half is decoded instead (the faster transform).
  QTest::newRow("between a quarter and a half") << QSize(300, 200) << QSize(400, 300);
  QTest::newRow("just above a half") << QSize(401, 10) << QSize(800, 600);
  // Seven eighths would be 700 wide, one pixel too few.
  QTest::newRow("full") << QSize(701, 1) << QSize(800, 600);
  // Decoding never enlarges: a wish beyond the picture gets its full size.
  QTest::newRow("more than full") << QSize(5000, 5000) << QSize(800, 600);
}

void TestPictureLoader::jpegReducedDecoding()
{
  QFETCH(QSize, Wanted);
  QFETCH(QSize, Decoded);
  const std::string File =
      Save("big.jpeg", Encoded(Halves(800, 600, qRgb(200, 200, 0), qRgb(0, 90, 200)), "JPEG"));
  QImage Img;
  TPictureInfo Info;
  QSize Asked;
  // The loader tells the callback the full size before decoding and gets the wanted size back;
  // Asked keeps what it was told.
  QVERIFY(LoadPictureFile(File, Img, &Info, [&](const QSize& Full) {
    Asked = Full;
    return Wanted;
  }));
  QCOMPARE(Asked, QSize(800, 600));
  QCOMPARE(Info.FullSize, QSize(800, 600));
  QCOMPARE(Img.size(), Decoded);
  QVERIFY(Near(Img.pixel(Decoded.width() / 4, Decoded.height() / 2), qRgb(200, 200, 0)));
  // Turned pictures are reduced by their upright size.
  const std::string Turned =
      Save("turned.jpg", WithOrientation(Encoded(Halves(800, 600, 0, 0), "JPEG"), 6, false));
  // The wish is compared with the upright 600 x 800, of which 75 x 100 is exactly an eighth.
  // Against the stored 800 x 600 an eighth would be only 75 high, and a larger scale would be
  // chosen.
  QVERIFY(LoadPictureFile(Turned, Img, &Info, [](const QSize&) { return QSize(75, 100); }));
  QCOMPARE(Img.size(), QSize(75, 100));
  QCOMPARE(Info.FullSize, QSize(600, 800));
}

void TestPictureLoader::jpegAboveTheBudgetIsReduced()
{
  // 6000 x 5000 at 3 bytes a pixel passes what a picture held whole may take: it comes out at
  // the largest scale within it (7/8) instead of being refused.
  QImage Big(6000, 5000, QImage::Format_RGB888);
  // Whole, the picture takes 90,000,000 bytes; at 7/8 it is 5250 x 4375 and takes 68,906,250.
  Big.fill(qRgb(10, 200, 30));
  const std::string File = Save("camera.jpg", Encoded(Big, "JPEG"));
  // Frees the source's 90 MB before the loader reserves its own buffer.
  Big = QImage();
  QImage Img;
  TPictureInfo Info;
  QVERIFY(LoadPictureFile(File, Img, &Info));
  QCOMPARE(Info.FullSize, QSize(6000, 5000));
  QCOMPARE(Img.size(), QSize(5250, 4375));
  QVERIFY(Near(Img.pixel(100, 100), qRgb(10, 200, 30)));
}

void TestPictureLoader::pngFormats_data()
{
  QTest::addColumn<QImage>("Source");
  QTest::addColumn<int>("Format");
  QTest::addColumn<bool>("Paletted");
  QImage Alpha =
      Halves(6, 3, qRgba(255, 0, 0, 255), qRgba(0, 0, 0, 0)).convertToFormat(QImage::Format_ARGB32);
  // Halves delivers opaque pixels whatever alpha it is given, so this is the only pixel that is
  // not opaque. It shows that partial alpha and the colour beneath it come through unchanged.
  Alpha.setPixel(5, 2, qRgba(10, 20, 30, 128));
  QTest::newRow("rgb") << Halves(6, 3, qRgb(1, 2, 3), qRgb(250, 251, 252))
                       << int(QImage::Format_RGB888) << false;
  QTest::newRow("rgba") << Alpha << int(QImage::Format_ARGB32) << false;
  // The palette is expanded to RGB888, so only Info.Paletted still tells that the file had one.
  QTest::newRow("paletted")
      << Halves(6, 3, qRgb(255, 0, 0), qRgb(0, 0, 255)).convertToFormat(QImage::Format_Indexed8)
      << int(QImage::Format_RGB888) << true;
  QTest::newRow("grey") << Halves(6, 3, qRgb(40, 40, 40), qRgb(200, 200, 200))
                               .convertToFormat(QImage::Format_Grayscale8)
                        << int(QImage::Format_RGB888) << false;
  // Eight-bit values widened to 16 bits come back exactly: 40 is stored as 40 x 257 = 10280, whose
  // high byte is 40.
  QTest::newRow("16 bits")
      << Halves(6, 3, qRgb(40, 80, 120), qRgb(200, 0, 9)).convertToFormat(QImage::Format_RGBX64)
      << int(QImage::Format_RGB888) << false;
}

void TestPictureLoader::pngFormats()
{
  QFETCH(QImage, Source);
  QFETCH(int, Format);
  QFETCH(bool, Paletted);
  QImage Img;
  TPictureInfo Info;
  QVERIFY(LoadPictureFile(Save("p.Png", Encoded(Source, "PNG")), Img, &Info));
  QCOMPARE(int(Img.format()), Format);
  QCOMPARE(Info.Paletted, Paletted);
  QCOMPARE(Img.size(), Source.size());
  // PNG loses nothing, so the comparison is exact. Converting the source to ARGB32 makes palette,
  // grey and 16-bit pixels comparable with the loaded ones.
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      QCOMPARE(Img.pixel(x, y), Source.convertToFormat(QImage::Format_ARGB32).pixel(x, y));
}

void TestPictureLoader::gifFirstFrame()
{
  // Both row orders must give the same picture; 11 rows are enough for each of the four interlace
  // passes to hold at least one.
  for (bool Interlace : {false, true}) {
    TGifFrame First = Frame(5, 11, 0);
    First.Interlace = Interlace;
    const QString Path = Dir.path() + "/anim.gif";
    // The second frame has another colour at every pixel, so drawing it over the first would fail
    // the comparison below.
    QVERIFY(WriteGif(Path, 5, 11, {First, Frame(5, 11, 1)}));
    QImage Img;
    TPictureInfo Info;
    QVERIFY(LoadPictureFile(Path.toStdString(), Img, &Info));
    QVERIFY(Info.Paletted);
    QCOMPARE(Img.format(), QImage::Format_RGB888);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 5; ++x)
        QCOMPARE(Img.pixel(x, y), GifColour((x + y) % 4));
  }
}

void TestPictureLoader::gifTransparencyAndScreen()
{
  // A 3 x 2 frame placed at (1, 1) on a 5 x 4 screen leaves a border on all sides, so a lost
  // offset or a picture cut to the frame would show.
  TGifFrame F = Frame(3, 2, 0);
  F.Left = 1;
  F.Top = 1;
  F.Transparent = 2;
  const QString Path = Dir.path() + "/clear.gif";
  QVERIFY(WriteGif(Path, 5, 4, {F}));
  QImage Img;
  QVERIFY(LoadPicture(Path.toStdString(), Img));
  QCOMPARE(Img.size(), QSize(5, 4));
  QCOMPARE(Img.format(), QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool InFrame = x >= 1 && x < 4 && y >= 1 && y < 3;
      // The pattern counts from the frame's corner: screen pixel (3, 1) is frame pixel (2, 0),
      // index 2, and so transparent.
      const int Index = InFrame ? (x - 1 + y - 1) % 4 : -1;
      // Screen outside the frame comes out as clear as the transparent index. The other branch
      // also checks opacity, as GifColour returns alpha 255.
      if (!InFrame || Index == 2)
        QCOMPARE(qAlpha(Img.pixel(x, y)), 0);
      else
        QCOMPARE(Img.pixel(x, y), GifColour(Index));
    }
}

void TestPictureLoader::refusedFiles_data()
{
  QTest::addColumn<QString>("Name");
  QTest::addColumn<QByteArray>("Bytes");
  const QByteArray Jpeg = Encoded(Halves(16, 16, 0, 0), "JPEG");
  QByteArray HugeJpeg = Jpeg;
  // Finds the frame header, where the height starts 5 bytes after the marker and the width 7 bytes
  // after it, both high byte first. 60000 is 0xEA60.
  const qsizetype Sof = HugeJpeg.indexOf("\xFF\xC0");
  HugeJpeg[Sof + 5] = '\xEA'; // 60000 x 60000
  HugeJpeg[Sof + 6] = '\x60';
  HugeJpeg[Sof + 7] = '\xEA';
  HugeJpeg[Sof + 8] = '\x60';
  QByteArray ZeroJpeg = Jpeg;
  ZeroJpeg[Sof + 7] = 0;
  ZeroJpeg[Sof + 8] = 0;
  const QByteArray Sig("\x89PNG\r\n\x1A\n", 8);
  // 4e20 is 20000, followed by 8 bits a channel and colour type 2 (RGB). Whole it would take
  // 1,200,000,000 bytes, and the file made from it has no image data at all.
  const QByteArray Ihdr = QByteArray::fromHex("00004e2000004e200802000000"); // 20000 x 20000
  const QByteArray Png = Encoded(Halves(16, 16, 0, 0), "PNG");
  // The bytes are a good JPEG, so the name alone is the reason for refusing it.
  QTest::newRow("unknown extension") << "picture.tif" << Jpeg;
  QTest::newRow("no extension") << "jpg" << Jpeg;
  QTest::newRow("jpeg garbage") << "x.jpg" << QByteArray("\xFF\xD8\xFF\xE0 garbage of no use");
  QTest::newRow("jpeg 60000 squared") << "huge.jpg" << HugeJpeg;
  QTest::newRow("jpeg zero width") << "zero.jpg" << ZeroJpeg;
  // The reader is picked by extension; a whole PNG does not load under a JPEG's name.
  QTest::newRow("png named jpg") << "wrong.jpg" << Png;
  QTest::newRow("png 20000 squared")
      << "huge.png" << Sig + PngChunk("IHDR", Ihdr) + PngChunk("IEND", {});
  // Takes away the 12-byte end chunk and the last 8 bytes of the chunk before it.
  QTest::newRow("png cut in the data") << "cut.png" << Png.left(Png.size() - 20);
  // libjpeg would fill the missing rows with grey: a half-grey wallpaper.
  const QByteArray Tall = Encoded(Halves(64, 256, qRgb(200, 30, 30), qRgb(30, 30, 200)), "JPEG");
  QTest::newRow("jpeg cut before its last row") << "cut.jpg" << Tall.left(Tall.size() / 2);
  // Byte 20 is the top byte of the height. Setting it to 1 would make the height 16777232, but the
  // header's checksum no longer matches.
  QTest::newRow("png broken crc") << "crc.png" << Png.left(20) + "\x01" + Png.mid(21);
  // Header and screen descriptor of a 5 x 5 GIF, with no frame after them.
  QTest::newRow("gif header only") << "g.gif" << QByteArray("GIF89a\x05\0\x05\0\0\0\0", 13);
  QTest::newRow("empty gif") << "e.gif" << QByteArray();
}

void TestPictureLoader::refusedFiles()
{
  QFETCH(QString, Name);
  QFETCH(QByteArray, Bytes);
  // The image starts with a known content because a refused load must leave the caller's picture
  // as it was.
  QImage Img(1, 1, QImage::Format_RGB32);
  Img.fill(Qt::cyan);
  const QImage Before = Img;
  QVERIFY(!LoadPicture(Save(Name, Bytes), Img));
  QCOMPARE(Img, Before);
}

void TestPictureLoader::damagedFilesNeverCrash()
{
  const QImage Src = Halves(40, 30, qRgb(9, 99, 199), qRgb(250, 10, 100));
  const std::vector<std::pair<QString, QByteArray>> Seeds = {
      {"d.jpg", Encoded(Src, "JPEG")},
      {"d.png", Encoded(Src, "PNG")},
      {"d.png", Encoded(Src.convertToFormat(QImage::Format_Indexed8), "PNG")}};
  const QString GifPath = Dir.path() + "/seed.gif";
  QVERIFY(WriteGif(GifPath, 7, 9, {Frame(7, 9, 2)}));
  QFile G(GifPath);
  QVERIFY(G.open(QIODevice::ReadOnly));
  std::vector<std::pair<QString, QByteArray>> All = Seeds;
  All.push_back({"d.gif", G.readAll()});
  // A fixed seed gives the same damage on each run, so a failure can be repeated.
  QRandomGenerator Rng(11);
  // The remainder by 4 picks the seed file and the remainder by 3 the damage: a cut to any shorter
  // length, even zero, or 2 or 3 random bytes written. As 3 and 4 share no factor, each file meets
  // each kind of damage.
  for (int n = 0; n < 800; ++n) {
    auto [Name, B] = All[size_t(n) % All.size()];
    if (n % 3 == 0)
      B.truncate(Rng.bounded(int(B.size())));
    else
      for (int k = 0; k < 1 + n % 3; ++k)
        B[Rng.bounded(int(B.size()))] = static_cast<char>(Rng.bounded(256));
    QImage Img;
    // Damage may go unnoticed, so either answer will do; a load that reports success must still
    // deliver a picture.
    if (LoadPicture(Save(Name, B), Img))
      QVERIFY(!Img.isNull() && Img.width() > 0);
  }
}

void TestPictureLoader::oversizedPictures_data()
{
  // A few bytes that declare a picture far larger than its data; each must either be refused
  // before its buffer is reserved or come out at the size its data fills.
  QTest::addColumn<QString>("Name");
  QTest::addColumn<QByteArray>("Bytes");
  QTest::addColumn<QSize>("Size"); // empty: refused

  const QString GifPath = Dir.path() + "/screen.gif";
  // The screen alone would take 768,000,000 bytes at 3 bytes a pixel, while the frame has two
  // pixels.
  QVERIFY(WriteGif(GifPath, 16000, 16000, {Frame(2, 1, 1)}));
  QFile Gif(GifPath);
  QVERIFY(Gif.open(QIODevice::ReadOnly));
  // The picture takes the frame's size here, unlike the small screen in gifTransparencyAndScreen,
  // which is kept whole.
  QTest::newRow("gif screen 16000 squared, frame 2 x 1") << "s.gif" << Gif.readAll() << QSize(2, 1);

  // Held whole, a transparent 4600 x 4600 PNG at 4 bytes a pixel passes the budget.
  const int Side = 4600;
  // Each row is a filter byte of 0 and 4600 pixels of 4 bytes, 18401 bytes in all, so the PNG is
  // complete and only its size speaks against it.
  const QByteArray Raw(qsizetype(Side) * (1 + 4 * Side), '\0');
  const QByteArray Ihdr = QByteArray::fromHex("000011f8000011f80806000000"); // RGBA
  // qCompress puts a four-byte length before the zlib stream; PNG wants the bare stream, hence
  // mid(4).
  QTest::newRow("png rgba 4600 squared of zeros")
      << "z.png"
      << QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", Ihdr) +
             PngChunk("IDAT", qCompress(Raw, 1).mid(4)) + PngChunk("IEND", {})
      << QSize();

  // Run-length codes that end every row at once: 6000 x 6000 at 3 bytes a pixel.
  TBmpSpec Rle;
  Rle.Width = 6000;
  Rle.Height = 6000;
  Rle.Bits = 8;
  Rle.Compression = 1;
  Rle.Palette = {0x102030, 0xFFFFFF};
  // Two zeros end a row, so 5999 rows are closed without a pixel being given; the pair 0, 1 after
  // the loop ends the bitmap.
  for (int y = 0; y < Rle.Height - 1; ++y)
    Rle.Pixels += QByteArray("\0\0", 2);
  Rle.Pixels += QByteArray("\0\1", 2) + QByteArray(150000, '\0');
  QTest::newRow("bmp rle8 6000 squared") << "r.bmp" << BuildBmp(Rle) << QSize();
  // The same codes now close more rows than the picture has, and it must still load: 2000 x 2000
  // takes only 12,000,000 bytes.
  Rle.Width = Rle.Height = 2000;
  QTest::newRow("bmp rle8 2000 squared") << "r.bmp" << BuildBmp(Rle) << QSize(2000, 2000);
}

void TestPictureLoader::oversizedPictures()
{
  QFETCH(QString, Name);
  QFETCH(QByteArray, Bytes);
  QFETCH(QSize, Size);
  QImage Img;
  TPictureInfo Info;
  const bool Loaded = LoadPictureFile(Save(Name, Bytes), Img, &Info);
  // A default QSize counts as empty, which is how a row says that the file must be refused.
  QCOMPARE(Loaded, !Size.isEmpty());
  if (Loaded) {
    QCOMPARE(Img.size(), Size);
    QCOMPARE(Info.FullSize, Size);
  }
}

void TestPictureLoader::specialFilesAreRefused()
{
  // Opening a pipe for reading waits for a writer that never comes; the loader must refuse it
  // without waiting, and refuse a folder, under every picture name.
  for (const char* Name : {"pipe.jpg", "pipe.png", "pipe.gif", "pipe.bmp"}) {
    const QString Path = Dir.path() + "/" + Name;
    // mkfifo fails when the name exists, so any leftover goes first.
    QFile::remove(Path);
    QCOMPARE(QProcess::execute("mkfifo", {Path}), 0);
    QImage Img;
    QVERIFY(!LoadPicture(Path.toStdString(), Img));
    QVERIFY(Img.isNull());
    QFile::remove(Path);
    // The folder takes the pipe's path, so the same extension, and with it the same reader, is
    // tried on both.
    QVERIFY(QDir().mkdir(Path));
    QVERIFY(!LoadPicture(Path.toStdString(), Img));
    QVERIFY(QDir().rmdir(Path));
  }
}

QTEST_GUILESS_MAIN(TestPictureLoader)
#include "TestPictureLoader.moc"
