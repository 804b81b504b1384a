// mkcal DESCRIPTION OUT.cal: builds a calendar style file from a picture and a description of
// the three text items (see StyleDescription.h). Pixels of the picture that are mostly
// transparent become the style's transparent colour.

#include "StyleDescription.h"

#include "calendar/Class_Calendar.h"
#include "data/TextUtil.h"
#include "engine/BmpCodec.h"
#include "engine/ChangeBG.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {
int Fail(const std::string& Why)
{
  std::fprintf(stderr, "mkcal: %s\n", Why.c_str());
  return 1;
}

QRgb FromStored(uint32_t BGR)
{
  return qRgb(BGR & 0xFF, (BGR >> 8) & 0xFF, (BGR >> 16) & 0xFF);
}

// The style picture at 24 bits: translucent pixels turn into the key colour, and opaque pixels
// that happen to have it are nudged off it so that they stay visible.
QImage Keyed(const QImage& Picture, uint32_t Transparent)
{
  const QImage Src = Picture.convertToFormat(QImage::Format_ARGB32);
  QImage Out(Src.size(), QImage::Format_RGB888);
  const QRgb Key = FromStored(Transparent);
  for (int y = 0; y < Src.height(); ++y)
    for (int x = 0; x < Src.width(); ++x) {
      QRgb P = Src.pixel(x, y);
      if (qAlpha(P) < 128)
        P = Key;
      else if (qRgb(qRed(P), qGreen(P), qBlue(P)) == Key)
        P = qRgb(qRed(P), qGreen(P), qBlue(P) ^ 1);
      Out.setPixel(x, y, qRgb(qRed(P), qGreen(P), qBlue(P)));
    }
  return Out;
}
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  if (argc != 3)
    return Fail("usage: mkcal DESCRIPTION OUT.cal");
  std::string Text;
  if (!ReadWholeFile(argv[1], Text))
    return Fail(std::string("cannot read ") + argv[1]);
  TStyleDescription D;
  std::string Error;
  if (!ParseStyleDescription(Text, D, Error))
    return Fail(std::string(argv[1]) + ", " + Error);
  const std::string PicturePath = QFileInfo(QString::fromLocal8Bit(argv[1]))
                                      .dir()
                                      .filePath(QString::fromStdString(D.Picture))
                                      .toLocal8Bit()
                                      .toStdString();
  QImage Picture;
  if (!LoadPicture(PicturePath, Picture))
    return Fail("cannot load the picture " + PicturePath);
  const std::string Bytes =
      TCalendar::StyleFileBytes(D.Header, WriteBmp(Keyed(Picture, D.Header.TransparentColor)));
  if (!WriteFileAtomic(argv[2], Bytes))
    return Fail(std::string("cannot write ") + argv[2]);
  // Read back through the program's own reader, so that a style that would not load is caught.
  try {
    TCalendar Check(argv[2]);
  } catch (const std::exception& E) {
    return Fail(E.what());
  }
  return 0;
}
