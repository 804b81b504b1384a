/*
 * Runs outside encoders to make test files and measures how far a decoded picture is from its
 * source. Both measures give ForEachChannel a callback that receives four absolute differences per
 * pixel; one keeps the largest, the other adds them up.
 */
#include "common/ReferenceEncoders.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>

QString EncodeWithReference(const QImage& Original, const QString& Folder, const QString& Name,
                            const QString& Program, const QStringList& Args, QString* Why)
{
  const auto Fail = [Why](const QString& Reason) {
    if (Why)
      *Why = Reason;
    return QString();
  };
  if (QStandardPaths::findExecutable(Program).isEmpty())
    return Fail(Program + " is not installed");
  // The added suffix keeps the source apart from the output even when Name itself ends in ".png".
  const QString In = QDir(Folder).filePath(Name + ".source.png");
  const QString Out = QDir(Folder).filePath(Name);
  if (!Original.save(In, "PNG"))
    return Fail("cannot write " + In);
  QStringList Filled;
  // A is a copy, so the replacing leaves Args as it was.
  for (QString A : Args)
    Filled << A.replace("%in", In).replace("%out", Out);
  QProcess P;
  P.setProcessChannelMode(QProcess::MergedChannels);
  P.start(Program, Filled);
  // Allows two minutes. The file is checked as well, since a program can report success without
  // writing it.
  if (!P.waitForFinished(120000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0 ||
      !QFile::exists(Out))
    return Fail(Program + " " + Filled.join(' ') + ": " + QString::fromLocal8Bit(P.readAll()));
  return Out;
}

namespace {
// B is read by A's width and height, so callers must compare the sizes first. Premultiplying turns
// fully transparent pixels to zero, so their hidden colours do not count.
template <typename F> void ForEachChannel(const QImage& A, const QImage& B, F&& Take)
{
  const QImage PA = A.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage PB = B.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int Y = 0; Y < PA.height(); ++Y) {
    const auto* RA = reinterpret_cast<const QRgb*>(PA.constScanLine(Y));
    const auto* RB = reinterpret_cast<const QRgb*>(PB.constScanLine(Y));
    for (int X = 0; X < PA.width(); ++X) {
      Take(std::abs(qRed(RA[X]) - qRed(RB[X])));
      Take(std::abs(qGreen(RA[X]) - qGreen(RB[X])));
      Take(std::abs(qBlue(RA[X]) - qBlue(RB[X])));
      Take(std::abs(qAlpha(RA[X]) - qAlpha(RB[X])));
    }
  }
}
} // namespace

int LargestChannelDifference(const QImage& A, const QImage& B)
{
  if (A.size() != B.size())
    return -1;
  int Most = 0;
  ForEachChannel(A, B, [&Most](int D) { Most = std::max(Most, D); });
  return Most;
}

double MeanChannelDifference(const QImage& A, const QImage& B)
{
  // 255 is the largest possible difference, so a mismatch fails any lower limit; the null check
  // also avoids dividing by zero.
  if (A.size() != B.size() || A.isNull())
    return 255;
  double Sum = 0;
  ForEachChannel(A, B, [&Sum](int D) { Sum += D; });
  return Sum / (double(A.width()) * A.height() * 4);
}

QByteArray Truncated(const QByteArray& Source, qsizetype Count)
{
  return Source.left(Count);
}

QByteArray Damaged(const QByteArray& Source, qsizetype Skip, qsizetype Step)
{
  QByteArray B = Source;
  // Skip 10 and Step 4 change bytes 10, 14, 18 and so on. A Step below 1 counts as 1, or the loop
  // would not end.
  for (qsizetype I = Skip; I < B.size(); I += std::max<qsizetype>(1, Step))
    B[I] = char(B[I] ^ 0x5A);
  return B;
}
