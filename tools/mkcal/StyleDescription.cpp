/*
 * Turns the text of a calendar style description into a TStyleDescription, one trimmed line at a
 * time. Keys before the first section header go to SetTopKey; after a header they go to
 * SetItemKey, with no way back to the top-level keys. The setters may store a value before
 * rejecting it, so parsing fills a local copy and the caller's Out changes only on success. The
 * first bad line ends the parse with its 1-based number in Error.
 */
#include "StyleDescription.h"

#include "core/Common.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace {
bool ParseColour(const QString& V, uint32_t& Out)
{
  bool Ok = false;
  const uint32_t RGB = V.toUInt(&Ok, 16);
  if (!Ok || V.size() != 6)
    return false;
  // Swaps red and blue: "FF8000" is read as 0xFF8000 and stored as 0x0080FF.
  Out = ((RGB >> 16) & 0xFF) | (RGB & 0xFF00) | ((RGB & 0xFF) << 16); // stored as 0x00BBGGRR
  return true;
}

bool ParseBool(const QString& V, bool& Out)
{
  if (V == "yes" || V == "1" || V == "true")
    Out = true;
  else if (V == "no" || V == "0" || V == "false")
    Out = false;
  else
    return false;
  return true;
}

bool ParseInt(const QString& V, int32_t& Out)
{
  bool Ok = false;
  Out = V.toInt(&Ok);
  return Ok;
}

bool SetItemKey(TCalTextItem& I, const QString& Key, const QString& V)
{
  if (Key == "x")
    return ParseInt(V, I.X);
  if (Key == "y")
    return ParseInt(V, I.Y);
  if (Key == "size")
    return ParseInt(V, I.FontSize);
  if (Key == "font") {
    I.FontName = V.toStdString();
    // The limit counts UTF-8 bytes, not characters, so accented letters use up more of it.
    return !V.isEmpty() && V.toUtf8().size() < 256;
  }
  if (Key == "bold")
    return ParseBool(V, I.Bold);
  if (Key == "italic")
    return ParseBool(V, I.Italic);
  if (Key == "color")
    return ParseColour(V, I.Color);
  return false;
}

bool SetTopKey(TStyleDescription& D, const QString& Key, const QString& V)
{
  if (Key == "picture") {
    D.Picture = V.toStdString();
    return !V.isEmpty();
  }
  if (Key == "transparent")
    return ParseColour(V, D.Header.TransparentColor);
  if (Key == "info") {
    D.Header.InfoText = V.toStdString();
    return V.toUtf8().size() < 256;
  }
  if (Key == "remark") {
    D.Header.InfoRemark = V.toStdString();
    return V.toUtf8().size() < 256;
  }
  if (Key == "date") {
    const QDate Date = QDate::fromString(V, Qt::ISODate);
    // An invalid date gives zeros here; the false return below discards the result.
    D.Header.InfoDate = DayNumberOf(Date.year(), Date.month(), Date.day());
    return Date.isValid();
  }
  return false;
}
} // namespace

bool ParseStyleDescription(const std::string& Text, TStyleDescription& Out, std::string& Error)
{
  TStyleDescription D;
  TCalTextItem* Item = nullptr;
  const QStringList Lines = QString::fromStdString(Text).split('\n');
  for (int N = 0; N < Lines.size(); ++N) {
    const QString Line = Lines[N].trimmed();
    const auto Fail = [&](const char* Why) {
      Error = "line " + std::to_string(N + 1) + ": " + Why;
      return false;
    };
    // A '#' later in a line is part of the value.
    if (Line.isEmpty() || Line.startsWith('#'))
      continue;
    if (Line.startsWith('[')) {
      Item = Line == "[day]"     ? &D.Header.DayItem
             : Line == "[month]" ? &D.Header.MonthItem
             : Line == "[text]"  ? &D.Header.TextItem
                                 : nullptr;
      if (!Item)
        return Fail("unknown section");
      continue;
    }
    const qsizetype Eq = Line.indexOf('=');
    // Rejects both a missing '=' (-1) and an empty key (0).
    if (Eq <= 0)
      return Fail("expected key = value");
    // Splits at the first '=', so a value may contain more of them.
    const QString Key = Line.left(Eq).trimmed(), Value = Line.mid(Eq + 1).trimmed();
    if (!(Item ? SetItemKey(*Item, Key, Value) : SetTopKey(D, Key, Value)))
      return Fail("unknown key or bad value");
  }
  if (D.Picture.empty()) {
    Error = "no picture named";
    return false;
  }
  Out = D;
  return true;
}
