#pragma once
// Real files for the stored-list and settings tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

inline std::string Std(const QString& S)
{
  return S.toStdString();
}

inline void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(Path));
  File.write(Bytes);
}

// The file's bytes, or a null array when it cannot be read.
inline QByteArray ReadBytes(const QString& Path)
{
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly))
    return {};
  QByteArray Data = File.readAll();
  if (Data.isNull())
    Data = QByteArray(""); // readable but empty
  return Data;
}

inline QByteArray Bytes(const std::string& S)
{
  return QByteArray::fromStdString(S);
}
