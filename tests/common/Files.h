#pragma once
// Whole-file reads and writes on real files, for tests that set up or check stored content.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>
#include <string>

inline std::string Std(const QString& S)
{
  return S.toStdString();
}

inline QByteArray Bytes(const std::string& S)
{
  return QByteArray::fromStdString(S);
}

// Writes the whole file, creating its folder; a failure fails the running test.
inline void WriteBytes(const QString& Path, const QByteArray& Data)
{
  QDir().mkpath(QFileInfo(Path).path());
  QFile File(Path);
  QVERIFY2(File.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(Path));
  QCOMPARE(File.write(Data), Data.size());
}

inline void WriteBytes(const std::string& Path, const QByteArray& Data)
{
  WriteBytes(QString::fromStdString(Path), Data);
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

inline QByteArray ReadBytes(const std::string& Path)
{
  return ReadBytes(QString::fromStdString(Path));
}
