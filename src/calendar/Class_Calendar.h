#pragma once
// Calendar styles: a style file carries a picture, three text items (day, month line, free
// text) and a colour that counts as transparent. TCalendar reads one and stamps it, with
// today's date, onto a bitmap.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <stdexcept>
#include <string>

class ECalendarError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TCalTextItem {
  int32_t X = 0;
  int32_t Y = 0;
  std::string FontName;
  int32_t FontSize = 0; // points
  bool Bold = false;
  bool Italic = false;
  uint32_t Color = 0; // 0x00BBGGRR
};

struct TCalHeader {
  TCalTextItem DayItem;
  TCalTextItem MonthItem;
  TCalTextItem TextItem;
  uint32_t TransparentColor = 0; // 0x00BBGGRR
  std::string InfoText;
  int32_t InfoDate = 0; // day number
  std::string InfoRemark;
};

// The style with its texts drawn, for a target of a given size: Work is null when the style
// lands outside the target.
struct TCalStamp {
  QImage Work;   // RGB32, the visible part of the style
  QPoint Corner; // where Work's top-left pixel lands on the target
  int Opacity = 255;
};

class TCalendar {
public:
  static constexpr int HeaderSize = 3444;

  // Loads FileName unless it is empty; a failed load raises ECalendarError.
  explicit TCalendar(const std::string& FileName = {});

  void LoadFromFile(const std::string& FileName);
  void Reload() { LoadFromFile(FFileName); }
  // Stamps the style with today's date onto Target, its top-left corner at the fractions X, Y
  // of Target's size; Opacity 0 (invisible) .. 255 (opaque).
  void Draw(QImage& Target, const std::string& Text, double X, double Y, int Opacity) const;
  // Draw in two steps: the stamp needs only the target's size (it draws the texts, which is
  // where the fonts get loaded), so it can be made while the target is still being composed.
  TCalStamp Stamp(const QSize& TargetSize, const std::string& Text, double X, double Y,
                  int Opacity) const;
  void Blend(const TCalStamp& Stamp, QImage& Target) const;

  const std::string& Name() const { return FName; }
  const std::string& InfoText() const { return FHeader.InfoText; }
  int32_t InfoDate() const { return FHeader.InfoDate; }
  const std::string& InfoRemark() const { return FHeader.InfoRemark; }
  const TCalHeader& Header() const { return FHeader; }
  const QImage& StyleImage() const { return FStyleImage; }

  // The texts of the day and month items for a day number: "dd" and "mmm yyyy (ddd)" with the
  // locale's abbreviated names.
  static std::string DayText(int DayNumber);
  static std::string MonthText(int DayNumber);
  // (Target * (255 - Opacity) + Style * Opacity) div 255.
  static int MixChannel(int StyleValue, int TargetValue, int Opacity);
  // A style file: the header followed by the size and bytes of a BMP file.
  static std::string StyleFileBytes(const TCalHeader& Header, const std::string& Bmp);

private:
  // Work holds the style's pixels from Origin on, in RGB32.
  void DrawItem(QImage& Work, const QPoint& Origin, const TCalTextItem& Item,
                const std::string& S) const;
  void BlendOnto(const QImage& Style, QImage& Target, int Opacity, const QPoint& Corner) const;

  std::string FFileName;
  QImage FStyleImage;
  TCalHeader FHeader;
  std::string FName;
};
