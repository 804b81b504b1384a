/*
 * Reads a calendar style from disk, draws today's date and a free text on its picture and mixes
 * the result into a target bitmap. LoadFromFile checks and decodes the file; Stamp copies the part
 * of the picture that falls on the target and draws the three texts on that copy; Blend mixes the
 * copy in pixel by pixel, leaving out the transparent colour. Draw runs the last two in a row.
 * Stamp throws unless a style has been loaded. StyleFileBytes goes the other way and has to use
 * the same byte offsets as ParseHeader.
 */
#include "calendar/Class_Calendar.h"

#include "core/Common.h"
#include "data/TextUtil.h"
#include "engine/BmpCodec.h"
#include "engine/PictureLimits.h"
#include "engine/Placement.h"
#include "platform/RegularFile.h"

#include <QDate>
#include <QFile>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int ItemSize = 800;
constexpr int ShortStringSize = 256;
// A bitmap whose decoded picture fits the picture budget is not much larger as a file.
constexpr int64_t MaxImageSize = MaxPictureBytes + (int64_t(1) << 20);

// Puts four bytes together, lowest first, whatever the machine's own byte order. The top byte is
// made unsigned before its shift, since 128 or more moved up by 24 bits would not fit an int. FF
// FF FF FF comes out as -1.
int32_t GetInt(const char* P)
{
  const auto* U = reinterpret_cast<const unsigned char*>(P);
  return static_cast<int32_t>(U[0] | (U[1] << 8) | (U[2] << 16) | (uint32_t(U[3]) << 24));
}

void PutInt(std::string& S, size_t At, uint32_t V)
{
  for (int i = 0; i < 4; ++i)
    S[At + i] = static_cast<char>((V >> (8 * i)) & 0xFF);
}

// The first byte is the length, 0 to 255, so a damaged one still cannot lead the read out of the
// 256-byte field.
std::string GetShortString(const char* P)
{
  return std::string(P + 1, static_cast<unsigned char>(P[0]));
}

// Cuts V at 255 bytes, the most the length byte can tell, and leaves the rest of the field as it
// was.
void PutShortString(std::string& S, size_t At, const std::string& V)
{
  const size_t N = std::min<size_t>(V.size(), ShortStringSize - 1);
  S[At] = static_cast<char>(N);
  std::copy_n(V.data(), N, S.begin() + static_cast<std::ptrdiff_t>(At + 1));
}

// The font name's 256 bytes start at 8, which puts the size at 264. The two bytes after Italic are
// skipped, and nothing beyond the colour at 272 is read.
TCalTextItem GetItem(const char* P)
{
  TCalTextItem I;
  I.X = GetInt(P);
  I.Y = GetInt(P + 4);
  I.FontName = GetShortString(P + 8);
  I.FontSize = GetInt(P + 264);
  I.Bold = P[268] != 0;
  I.Italic = P[269] != 0;
  I.Color = static_cast<uint32_t>(GetInt(P + 272));
  return I;
}

void PutItem(std::string& S, size_t At, const TCalTextItem& I)
{
  PutInt(S, At, static_cast<uint32_t>(I.X));
  PutInt(S, At + 4, static_cast<uint32_t>(I.Y));
  PutShortString(S, At + 8, I.FontName);
  PutInt(S, At + 264, static_cast<uint32_t>(I.FontSize));
  S[At + 268] = I.Bold ? 1 : 0;
  S[At + 269] = I.Italic ? 1 : 0;
  PutInt(S, At + 272, I.Color);
}

TCalHeader ParseHeader(const char* P)
{
  TCalHeader H;
  H.DayItem = GetItem(P);
  H.MonthItem = GetItem(P + ItemSize);
  H.TextItem = GetItem(P + 2 * ItemSize);
  H.TransparentColor = static_cast<uint32_t>(GetInt(P + 2400));
  H.InfoText = GetShortString(P + 2404);
  H.InfoDate = GetInt(P + 2660);
  H.InfoRemark = GetShortString(P + 2664);
  return H;
}

QColor ColorOf(uint32_t BGR)
{
  return QColor(int(BGR & 0xFF), int((BGR >> 8) & 0xFF), int((BGR >> 16) & 0xFF));
}

// Turns ColorOf round, with the top byte 0: pure red gives 0x000000FF. A transparent colour whose
// top byte is not 0 therefore matches no pixel.
uint32_t StoredColor(QRgb C)
{
  return uint32_t(qRed(C)) | (uint32_t(qGreen(C)) << 8) | (uint32_t(qBlue(C)) << 16);
}

// MulDiv(Points, 96, 72), rounded; kept within what a text can sensibly take.
int PixelSize(int32_t Points)
{
  // Adding half the divisor rounds: 11 points give (1056 + 36) / 72 = 15. A size of 0 gives 0 here
  // and is replaced by 16. The 64 bits keep the absolute value of the lowest int32_t in range.
  const int64_t Px = (std::abs(int64_t(Points)) * 96 + 36) / 72;
  return static_cast<int>(std::clamp<int64_t>(Px ? Px : 16, 1, 2000));
}

QDate DateOf(int DayNumber)
{
  int Y = 0, M = 0, D = 0;
  DateOfDayNumber(DayNumber, Y, M, D);
  return QDate(Y, M, D);
}
} // namespace

// FFileName is set only here: LoadFromFile with another name does not change what a later Reload
// reads.
TCalendar::TCalendar(const std::string& FileName) : FFileName(FileName)
{
  if (!FileName.empty())
    Reload();
}

void TCalendar::LoadFromFile(const std::string& FileName)
{
  // Cleared first and set again as the last step, so that after a failed load Name() is empty.
  FName.clear();
  const TFileHandle Handle = OpenRegularFile(FileName);
  QFile File; // declared after Handle: closed before it
  if (!Handle || !File.open(Handle.get(), QIODevice::ReadOnly))
    throw ECalendarError("cannot open calendar style " + FileName);
  const QByteArray Head = File.read(HeaderSize + 4);
  if (Head.size() != HeaderSize + 4)
    throw ECalendarError("calendar style too short: " + FileName);
  FHeader = ParseHeader(Head.constData());
  const int64_t Length = GetInt(Head.constData() + HeaderSize);
  // Checked before the read, so that a wrong length cannot ask for a huge buffer. Bytes after the
  // picture are allowed.
  if (Length <= 0 || Length > MaxImageSize || Length > File.size() - (HeaderSize + 4))
    throw ECalendarError("calendar style image size out of range: " + FileName);
  const QByteArray Image = File.read(Length);
  QImage Decoded;
  if (Image.size() != Length || !ReadBmp(reinterpret_cast<const unsigned char*>(Image.constData()),
                                         static_cast<size_t>(Image.size()), Decoded))
    throw ECalendarError("calendar style image damaged: " + FileName);
  // Decoding went into a local image, so a damaged picture does not replace the one held.
  FStyleImage = std::move(Decoded);
  FName = NameWithoutExt(FileName);
}

void TCalendar::Draw(QImage& Target, const std::string& Text, double X, double Y, int Opacity) const
{
  if (Target.isNull())
    throw ECalendarError("no calendar style loaded");
  const TCalStamp S = Stamp(Target.size(), Text, X, Y, Opacity);
  Blend(S, Target);
}

TCalStamp TCalendar::Stamp(const QSize& TargetSize, const std::string& Text, double X, double Y,
                           int Opacity) const
{
  if (FStyleImage.isNull() || TargetSize.isEmpty())
    throw ECalendarError("no calendar style loaded");
  // Corner is in target pixels; Visible is the target's rectangle seen from the style. With Corner
  // (-30, 0), an 800 x 600 target and a 1000 x 700 style, Visible starts at (30, 0) and is 800 x
  // 600.
  const QPoint Corner(RoundedFraction(TargetSize.width(), X),
                      RoundedFraction(TargetSize.height(), Y));
  // Only the part of the style that lands on the target is copied and drawn on, so that a large
  // style costs no more than the target.
  const QRect Visible = QRect(-Corner, TargetSize).intersected(FStyleImage.rect());
  TCalStamp S;
  if (Visible.isEmpty())
    return S;
  S.Work = FStyleImage.copy(Visible);
  // BlendOnto reads the rows as QRgb, so Work has to have 32 bits per pixel.
  if (S.Work.format() != QImage::Format_RGB32)
    S.Work = S.Work.convertToFormat(QImage::Format_RGB32);
  if (S.Work.isNull())
    throw ECalendarError("out of memory for the calendar");
  // Asked once, so that the day and the month line agree even when midnight passes between them.
  const int Today = TodayNumber();
  DrawItem(S.Work, Visible.topLeft(), FHeader.DayItem, DayText(Today));
  DrawItem(S.Work, Visible.topLeft(), FHeader.MonthItem, MonthText(Today));
  DrawItem(S.Work, Visible.topLeft(), FHeader.TextItem, Text);
  // Moves the corner along with the part cut off: -30 + 30 = 0 in the example above.
  S.Corner = Corner + Visible.topLeft();
  S.Opacity = std::clamp(Opacity, 0, 255);
  return S;
}

void TCalendar::Blend(const TCalStamp& Stamp, QImage& Target) const
{
  if (Target.isNull())
    throw ECalendarError("no calendar style loaded");
  if (Target.depth() < 16) // palette targets cannot hold the mixed colours
    Target = Target.convertToFormat(QImage::Format_RGB888);
  if (!Stamp.Work.isNull())
    BlendOnto(Stamp.Work, Target, Stamp.Opacity, Stamp.Corner);
}

void TCalendar::DrawItem(QImage& Work, const QPoint& Origin, const TCalTextItem& Item,
                         const std::string& S) const
{
  if (S.empty())
    return;
  QFont Font(QString::fromLocal8Bit(Item.FontName));
  Font.setPixelSize(PixelSize(Item.FontSize));
  Font.setBold(Item.Bold);
  Font.setItalic(Item.Italic);
  QPainter P(&Work);
  P.setFont(Font);
  P.setPen(ColorOf(Item.Color));
  P.setBackgroundMode(Qt::TransparentMode);
  // Top-left at (X, Y) of the style, one line, as wide as it comes; the painter clips to the
  // part in Work, which starts at Origin of the style.
  // In 64 bits and held to a range QRect can carry: a style file may place its text anywhere.
  const auto Held = [](int64_t V) { return int(std::clamp<int64_t>(V, -(1 << 28), 1 << 28)); };
  // Item positions count from the style's corner, while Work starts at Origin: X 120 with Origin
  // 30 is drawn at 90. Position and width are each held to 2^28, so their sum still fits an int.
  const QRect Box(Held(int64_t(Item.X) - Origin.x()), Held(int64_t(Item.Y) - Origin.y()),
                  Held(std::max<int64_t>(int64_t(FStyleImage.width()) - Item.X, 1) + 4096), 8192);
  P.drawText(Box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
             QString::fromLocal8Bit(S));
}

void TCalendar::BlendOnto(const QImage& Style, QImage& Target, int Opacity,
                          const QPoint& Corner) const
{
  const int X0 = Corner.x();
  const int Y0 = Corner.y();
  const bool Rgb888 = Target.format() == QImage::Format_RGB888;
  const bool Rgb32 = Target.depth() == 32;
  for (int j = 0; j < Style.height(); ++j) {
    const int TY = Y0 + j;
    // Stamp has cut the picture to the size it was given; the checks here and on TX also cover a
    // target of another size.
    if (TY < 0 || TY >= Target.height())
      continue;
    const auto* In = reinterpret_cast<const QRgb*>(Style.constScanLine(j));
    uchar* Row = Target.scanLine(TY);
    for (int i = 0; i < Style.width(); ++i) {
      const int TX = X0 + i;
      // The comparison is exact and comes after the texts were drawn, so text pixels of exactly
      // the transparent colour are left out too.
      if (TX < 0 || TX >= Target.width() || StoredColor(In[i]) == FHeader.TransparentColor)
        continue;
      const QRgb S = In[i];
      QRgb T = 0;
      if (Rgb888)
        T = qRgb(Row[3 * TX], Row[3 * TX + 1], Row[3 * TX + 2]);
      else if (Rgb32)
        T = reinterpret_cast<QRgb*>(Row)[TX];
      else
        T = Target.pixel(TX, TY);
      const int R = MixChannel(qRed(S), qRed(T), Opacity);
      const int G = MixChannel(qGreen(S), qGreen(T), Opacity);
      const int B = MixChannel(qBlue(S), qBlue(T), Opacity);
      if (Rgb888) {
        Row[3 * TX] = static_cast<uchar>(R);
        Row[3 * TX + 1] = static_cast<uchar>(G);
        Row[3 * TX + 2] = static_cast<uchar>(B);
      } else if (Rgb32) {
        // The target keeps its own alpha; only the three colour channels are mixed.
        reinterpret_cast<QRgb*>(Row)[TX] = qRgba(R, G, B, qAlpha(T));
      } else {
        Target.setPixel(TX, TY, qRgb(R, G, B));
      }
    }
  }
}

std::string TCalendar::DayText(int DayNumber)
{
  return QStringLiteral("%1").arg(DateOf(DayNumber).day(), 2, 10, QLatin1Char('0')).toStdString();
}

// For 1 March 2024 an English locale gives a text like "Mar 2024 (Fri)". The local 8-bit encoding
// matches the one DrawItem decodes.
std::string TCalendar::MonthText(int DayNumber)
{
  const QDate D = DateOf(DayNumber);
  const QLocale L;
  return QStringLiteral("%1 %2 (%3)")
      .arg(L.monthName(D.month(), QLocale::ShortFormat))
      .arg(D.year(), 4, 10, QLatin1Char('0'))
      .arg(L.dayName(D.dayOfWeek(), QLocale::ShortFormat))
      .toLocal8Bit()
      .toStdString();
}

// Style 200 over target 100 at opacity 128 gives (100 * 127 + 200 * 128) / 255 = 150, rounded
// down. The result stays within 0..255 only while Opacity does, which is why Stamp clamps it.
int TCalendar::MixChannel(int StyleValue, int TargetValue, int Opacity)
{
  return (TargetValue * (255 - Opacity) + StyleValue * Opacity) / 255;
}

// Starts from zero bytes, so gaps and the unused ends of short strings are 0. Bmp is appended
// unchecked; LoadFromFile is where size and content get tested.
std::string TCalendar::StyleFileBytes(const TCalHeader& H, const std::string& Bmp)
{
  std::string S(HeaderSize + 4, '\0');
  PutItem(S, 0, H.DayItem);
  PutItem(S, ItemSize, H.MonthItem);
  PutItem(S, 2 * ItemSize, H.TextItem);
  PutInt(S, 2400, H.TransparentColor);
  PutShortString(S, 2404, H.InfoText);
  PutInt(S, 2660, static_cast<uint32_t>(H.InfoDate));
  PutShortString(S, 2664, H.InfoRemark);
  PutInt(S, HeaderSize, static_cast<uint32_t>(Bmp.size()));
  return S + Bmp;
}
