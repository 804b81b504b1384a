#pragma once
// Pictures as users get them: a known picture written by a format's own reference encoder (cwebp,
// heif-enc, cjxl, ImageMagick's convert) at test time, and helpers to compare what the program's
// readers make of them with the original.

#include <QImage>
#include <QString>
#include <QStringList>

// Saves Original as PNG in Folder, then runs Program with Args, in which "%in" stands for that PNG
// and "%out" for Folder/Name. The path of the encoded file, or empty when the encoder is missing
// or fails (Why then says what happened).
QString EncodeWithReference(const QImage& Original, const QString& Folder, const QString& Name,
                            const QString& Program, const QStringList& Args,
                            QString* Why = nullptr);

// The largest difference of one colour channel between two pictures of the same size (their
// transparent parts compared premultiplied); -1 when the sizes differ.
int LargestChannelDifference(const QImage& A, const QImage& B);

// The mean difference per colour channel, for lossy formats whose error lies in edges.
double MeanChannelDifference(const QImage& A, const QImage& B);

// The first Count bytes of Source, or Source with every Step-th byte after Skip flipped: the
// truncated and the damaged file of a format.
QByteArray Truncated(const QByteArray& Source, qsizetype Count);
QByteArray Damaged(const QByteArray& Source, qsizetype Skip, qsizetype Step);
