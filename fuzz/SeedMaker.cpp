// Writes the seed corpus of every fuzz target: small valid files of each format and variant the
// readers know, so that the fuzzer starts from the inside of each format. Run it with the
// folder to fill (fuzz/corpus); the files it writes are the ones kept in the repository.

#include "../tests/common/BmpBuilder.h"
#include "calendar/Class_Calendar.h"
#include "data/Class_Settings.h"
#include "engine/BmpCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <gif_lib.h>
#include <string>
#include <vector>

namespace {
// The corpus folder. main sets it before the first seed function runs, since Write and GifSeeds
// build their paths from it.
QString Root;

// Makes the target's folder if needed and replaces a file of the same name. A short write counts
// as a failure, and any failure ends the program with status 1.
void Write(const QString& Target, const QString& Name, const QByteArray& Bytes)
{
  QDir().mkpath(Root + "/" + Target);
  QFile F(Root + "/" + Target + "/" + Name);
  if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(F.fileName()));
    std::exit(1);
  }
}

QByteArray FromStd(const std::string& S)
{
  // The size is passed along, so zero bytes inside the string are kept.
  return QByteArray(S.data(), static_cast<qsizetype>(S.size()));
}

// A few colours in bands, so that every codec has something to encode.
QImage Sample(int W, int H, QImage::Format Format)
{
  // Painted as ARGB32 first, because setPixel on an indexed image expects a palette index, not a
  // colour. Alpha starts at 128 in the left column and rises by one per column, so a format with
  // alpha gets partly transparent pixels.
  QImage Img(W, H, QImage::Format_ARGB32);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Img.setPixel(X, Y, qRgba(X * 255 / W, Y * 255 / H, (X + Y) % 2 ? 200 : 40, 128 + X % 128));
  return Img.convertToFormat(Format);
}

QByteArray Encoded(const QImage& Img, const char* Format, bool Progressive = false)
{
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, Format);
  Writer.setQuality(60);
  Writer.setProgressiveScanWrite(Progressive);
  Writer.write(Img);
  return Bytes;
}

void SettingsSeeds()
{
  TSettings S({});
  // Saved before the setters below run, so this seed holds the untouched defaults.
  Write("settings", "defaults.cfg", FromStd(S.SaveToText()));
  S.SetBGChanger(chgTime);
  S.SetSequence(sqShuffle);
  S.SetFavBG("/home/ann/Pictures/lake.jpg");
  S.SetCalStyle("Dark Glass");
  S.SetCalX(0.125);
  S.SetCalY(-3.5e-7);
  // Holds a two-byte UTF-8 letter, quote marks, and a #13 that is three plain characters here, not
  // a character code.
  S.SetCalCustomText("caf\xC3\xA9 'quoted' #13 text");
  S.SetCalTextOptn(ctCustom);
  S.SetRecentBGList({"/a.bmp", "/b c/d.png", ""});
  // The literal is split because a hex escape takes every hex digit that follows: the "a" of "ais"
  // would otherwise join \xA7.
  S.SetLanguage("Fran\xC3\xA7"
                "ais");
  S.SetAutoRun(false);
  // The lowest 32-bit int, written as a subtraction because 2147483648 does not fit an int before
  // the minus sign is applied.
  S.SetChangeCount(-2147483647 - 1);
  S.SetMonitorMode(mmEach);
  S.SetMatchOrientation(false);
  S.SetMonitorBGFiles({"/left.jpg", "/right tall.png"});
  Write("settings", "changed.cfg", FromStd(S.SaveToText()));
  // Every kind of value the object text has, most of them not settings.
  Write("settings", "kinds.cfg",
        "object TSettings\r\n  Inner.Name = 'a'#39'b'#$e9\r\n  List = ('x'\r\n    'y' + 'z')\r\n"
        "  Set = [akLeft, akTop]\r\n  Data = {\r\n    0A0B0C}\r\n  Items = <\r\n    item\r\n"
        "      Value = 1.5e10\r\n    end>\r\n  Hex = $7FFFFFFF\r\n  Neg = -0.25\r\n"
        "  object Child: TChild\r\n    Tag = 3\r\n  end\r\nend\r\n");
}

void TagListSeeds()
{
  Write("taglists", "pictures.lst",
        "<f>/home/ann/lake.jpg</f><p>3</p>\r\n<f>/tmp/a b.png</f><p>0</p>\r\n<f></f><p>-1</p>\r\n");
  // The three records end in CRLF, LF and a lone CR, one of each line ending, and the last flag
  // carries a plus sign.
  Write("taglists", "folders.lst",
        "<fd>/home/ann/Pictures/</fd><sub>1</sub><use>1</use>\r\n<fd>/</fd><sub>0</sub>"
        "<use>0</use>\n<fd>/srv/x</fd><sub>+1</sub><use>1</use>\r");
  // The second name differs from the first only in case and the third is empty, which leads to the
  // target's check that no folded name is listed twice.
  Write("taglists", "never.lst",
        "<fn>/home/ann/lake.jpg</fn>\r\n<fn>/HOME/ann/LAKE.jpg</fn>\r\n<fn></fn>\n"
        "<fn>/tmp/a b.png</fn><pos>3</pos>\r\n");
}

void ProfileSeeds(const QString& SourceDir)
{
  QFile Lang(SourceDir + "/languages/English.lan");
  // If the language file cannot be opened, this seed is skipped without an error. Only the first
  // 2048 bytes are taken, so the text may stop in the middle of a line.
  if (Lang.open(QIODevice::ReadOnly))
    Write("profile", "english-start.lan", Lang.read(2048));
  // Collects the odd cases: a byte order mark, a key and a section repeated in another case, two
  // hex notations, a line without "=", an empty key, a number beyond 32 bits and a section header
  // that is never closed.
  Write("profile", "edges.lan",
        "\xEF\xBB\xBF; comment\r\n[Main]\r\n Key = \" quoted \" \r\nkey=second\r\n"
        "Size=0x1F\r\nNeg=-$10\r\n[main]\r\nLost=1\r\n[ Other ]\r\nNoValue\r\n=empty name\r\n"
        "Big=99999999999\r\n[Open\r\nText='caf\xC3\xA9'\r\n");
}

void FormatSeeds()
{
  // The first byte gives the argument count, then one choice byte per argument.
  Write("format", "mixed.txt",
        QByteArray("\x04\x00\x04\x09\x0a", 5) + "%s has %d files, %.2f MB, %g%% %0:s %-10s|");
  Write("format", "widths.txt", QByteArray("\x03\x05\x04\x0f", 4) + "%*d %-*.*f %x %u %e %n %m");
  // A count of zero, so the format text follows at once with no choice bytes. The length 1 is
  // needed because a zero byte would otherwise end the literal.
  Write("format", "none.txt", QByteArray("\x00", 1) + "100% %s %1:d %");
}

TCalTextItem Item(int X, int Y, int Size, uint32_t Color)
{
  TCalTextItem I;
  I.X = X;
  I.Y = Y;
  I.FontName = "DejaVu Sans";
  I.FontSize = Size;
  // With the sizes used below, only the day number (14) becomes bold; 7 and 6 stay regular.
  I.Bold = Size > 10;
  I.Color = Color;
  return I;
}

void CalendarSeeds()
{
  TCalHeader H;
  H.DayItem = Item(4, 2, 14, 0x000000FF);
  H.MonthItem = Item(4, 22, 7, 0x00202020);
  H.TextItem = Item(2, 32, 6, 0x00FF0000);
  H.TransparentColor = 0x00FF00FF;
  H.InfoText = "Seed";
  H.InfoDate = 40000;
  H.InfoRemark = "small";
  QImage Img = Sample(48, 40, QImage::Format_RGB888);
  // Paints the bottom row (Y = 39 of 40) in magenta, the same colour as H.TransparentColor, so
  // that the style picture really contains transparent pixels.
  for (int X = 0; X < 48; ++X)
    Img.setPixel(X, 39, qRgb(255, 0, 255));
  Write("calendar", "style24.cal", FromStd(TCalendar::StyleFileBytes(H, WriteBmp(Img))));
  Write("calendar", "style8.cal",
        FromStd(TCalendar::StyleFileBytes(
            H, WriteBmp(Img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither), 8))));
}

void BmpSeeds()
{
  // BMP rows are padded to four bytes. A width of 5 makes the padding matter: at 24 bits a row is
  // 15 bytes and is stored as 16.
  const QImage Img = Sample(5, 3, QImage::Format_RGB888);
  Write("bmp", "rgb24.bmp", FromStd(WriteBmp(Img)));
  Write("bmp", "rgb16.bmp", FromStd(WriteBmp(Img.convertToFormat(QImage::Format_RGB16))));
  Write("bmp", "rgb555.bmp", FromStd(WriteBmp(Img.convertToFormat(QImage::Format_RGB555))));
  Write("bmp", "rgb32.bmp", FromStd(WriteBmp(Img.convertToFormat(QImage::Format_RGB32))));
  Write("bmp", "pal8.bmp", FromStd(WriteBmp(Img.convertToFormat(QImage::Format_Indexed8), 8)));
  Write("bmp", "mono.bmp", FromStd(WriteBmp(Img.convertToFormat(QImage::Format_Mono), 1)));

  TBmpSpec Rle8;
  Rle8.Width = 6;
  Rle8.Height = 3;
  Rle8.Bits = 8;
  Rle8.Compression = 1;
  Rle8.Palette = {0x000000, 0xFF0000, 0x00FF00};
  // A run, an absolute run, end of line, a delta, end of picture.
  Rle8.Pixels = QByteArray("\x03\x01\x00\x03\x02\x00\x01\x00\x00\x00\x00\x02\x01\x01\x02\x02"
                           "\x00\x01",
                           18);
  Write("bmp", "rle8.bmp", BuildBmp(Rle8));
  // Copies the 8-bit spec to keep its width, height and palette. Depth, compression and pixels
  // must change together, as compression 2 is the run-length form for 4-bit pixels.
  TBmpSpec Rle4 = Rle8;
  Rle4.Bits = 4;
  Rle4.Compression = 2;
  Rle4.Pixels = QByteArray("\x04\x12\x00\x03\x21\x20\x00\x00\x06\x01\x00\x01", 12);
  Write("bmp", "rle4.bmp", BuildBmp(Rle4));

  TBmpSpec V5;
  // 124 is the size of the V5 header. Compression 3 means that the channel masks say where each
  // colour lies, here with alpha in the top byte; 2 x 2 pixels of 4 bytes give the 16 bytes of
  // data.
  V5.InfoSize = 124;
  V5.Width = 2;
  V5.Height = -2; // top-down
  V5.Bits = 32;
  V5.Compression = 3;
  V5.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  V5.Pixels = QByteArray("\x10\x20\x30\x80\x40\x50\x60\xFF\x00\x00\xFF\x00\xFF\xFF\xFF\x40", 16);
  Write("bmp", "argb-v5.bmp", BuildBmp(V5));
  TBmpSpec Core;
  // 12 is the size of the old core header. Three 4-bit pixels take 2 bytes, padded to 4, so two
  // rows make the 8 bytes below.
  Core.InfoSize = 12;
  Core.Width = 3;
  Core.Height = 2;
  Core.Bits = 4;
  Core.Palette = {0x0000FF, 0xFFFFFF};
  Core.Pixels = QByteArray("\x01\x00\x00\x00\x10\x10\x00\x00", 8);
  Write("bmp", "core4.bmp", BuildBmp(Core));
}

// An Exif segment whose only tag turns the picture (orientation 6) put after the SOI marker.
QByteArray WithOrientation(const QByteArray& Jpeg)
{
  const QByteArray Tiff("II*\x00\x08\x00\x00\x00"
                        "\x01\x00"
                        "\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00"
                        "\x00\x00\x00\x00",
                        26);
  QByteArray Segment("\xFF\xE1", 2);
  // The segment length counts its own two bytes and the six of the Exif mark but not the FF E1
  // marker: 2 + 6 + 26 = 34. It is stored high byte first, as 00 22, although the TIFF part inside
  // is little-endian.
  const int Length = 2 + 6 + static_cast<int>(Tiff.size());
  Segment.append(static_cast<char>(Length >> 8));
  Segment.append(static_cast<char>(Length & 0xFF));
  Segment.append(QByteArray("Exif\0\0", 6));
  Segment.append(Tiff);
  // Jpeg must begin with the two-byte SOI marker; the new segment goes between it and the rest.
  return Jpeg.left(2) + Segment + Jpeg.mid(2);
}

void JpegSeeds()
{
  // Neither 20 nor 12 is a multiple of 8, so the blocks at the right and bottom edges are only
  // partly covered by the picture.
  const QImage Img = Sample(20, 12, QImage::Format_RGB888);
  Write("jpeg", "baseline.jpg", Encoded(Img, "jpeg"));
  Write("jpeg", "progressive.jpg", Encoded(Img, "jpeg", true));
  Write("jpeg", "grey.jpg", Encoded(Img.convertToFormat(QImage::Format_Grayscale8), "jpeg"));
  Write("jpeg", "turned.jpg", WithOrientation(Encoded(Img, "jpeg")));
}

void PngSeeds()
{
  const QImage Img = Sample(9, 7, QImage::Format_ARGB32);
  Write("png", "rgb.png", Encoded(Img.convertToFormat(QImage::Format_RGB32), "png"));
  Write("png", "alpha.png", Encoded(Img, "png"));
  Write("png", "pal.png", Encoded(Img.convertToFormat(QImage::Format_Indexed8), "png"));
  Write("png", "grey.png", Encoded(Img.convertToFormat(QImage::Format_Grayscale8), "png"));
  // Stored with 16 bits per channel, unlike the other PNG seeds.
  Write("png", "deep.png", Encoded(Img.convertToFormat(QImage::Format_RGBA64), "png"));
}

// Two frames on a larger screen: the first offset, transparent and interlaced.
void GifSeeds()
{
  const QString Path = Root + "/gif/two-frames.gif";
  // giflib writes this file itself, bypassing Write, so the folder has to be made here.
  QDir().mkpath(Root + "/gif");
  int Err = 0;
  GifFileType* G = EGifOpenFileName(Path.toLocal8Bit().constData(), false, &Err);
  if (!G)
    std::exit(1);
  const GifColorType Colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* Map = GifMakeMapObject(4, Colours);
  // Graphics control extensions belong to GIF89a, and the version must be set before the screen
  // descriptor, which writes the file header.
  EGifSetGifVersion(G, true);
  bool Ok = EGifPutScreenDesc(G, 8, 6, 2, 0, Map) == GIF_OK;
  for (int Frame = 0; Frame < 2; ++Frame) {
    GraphicsControlBlock Gcb{};
    Gcb.TransparentColor = Frame == 0 ? 0 : NO_TRANSPARENT_COLOR;
    GifByteType Ext[4];
    EGifGCBToExtension(&Gcb, Ext);
    // A graphics control block applies to the image after it, so it goes before the descriptor.
    // Once a step has failed, Ok stays false and the remaining writes are skipped.
    Ok = Ok && EGifPutExtension(G, GRAPHICS_EXT_FUNC_CODE, 4, Ext) == GIF_OK;
    const int W = Frame == 0 ? 5 : 8, H = Frame == 0 ? 4 : 6;
    Ok = Ok && EGifPutImageDesc(G, Frame, Frame, W, H, Frame == 0, nullptr) == GIF_OK;
    for (int Y = 0; Y < H; ++Y) {
      std::vector<GifPixelType> Row;
      for (int X = 0; X < W; ++X)
        Row.push_back(static_cast<GifPixelType>((X + Y + Frame) % 4));
      Ok = Ok && EGifPutLine(G, Row.data(), W) == GIF_OK;
    }
  }
  // The close stands before "&& Ok" so that it runs even after a failed write.
  Ok = EGifCloseFile(G, &Err) == GIF_OK && Ok;
  // giflib made its own copy for the screen descriptor, so this map is still ours to free.
  GifFreeMapObject(Map);
  if (!Ok)
    std::exit(1);
}
} // namespace

int main(int Argc, char** Argv)
{
  if (Argc != 3) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR SOURCE_DIR\n", Argv[0]);
    return 2;
  }
  // Must be set before the application is constructed, which is when Qt picks its platform;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(Argc, Argv);
  Root = QString::fromLocal8Bit(Argv[1]);
  SettingsSeeds();
  TagListSeeds();
  ProfileSeeds(QString::fromLocal8Bit(Argv[2]));
  FormatSeeds();
  CalendarSeeds();
  BmpSeeds();
  JpegSeeds();
  PngSeeds();
  GifSeeds();
  return 0;
}
