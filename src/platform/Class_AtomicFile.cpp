#include "platform/Class_AtomicFile.h"

#include <QFile>
#include <QSaveFile>
#include <filesystem>

void RemoveLinkAt(const std::string& FileName)
{
  std::error_code Ec;
  const std::filesystem::path Path(FileName);
  if (std::filesystem::is_symlink(Path, Ec))
    std::filesystem::remove(Path, Ec);
}

TAtomicFile::TAtomicFile(const std::string& FileName)
    : FFile(std::make_unique<QSaveFile>(QFile::decodeName(QByteArray::fromStdString(FileName))))
{
}

TAtomicFile::~TAtomicFile() = default;

// Unbuffered: with Qt's buffer, a write that fails only when commit() flushes the buffer (a
// full disk) goes unreported, and commit() renames the short file over the old one (Qt 6.4).
// Without the buffer each write says at once how many bytes reached the file.
bool TAtomicFile::Open()
{
  // QSaveFile writes into a link's target: the link is replaced instead.
  RemoveLinkAt(QFile::encodeName(FFile->fileName()).toStdString());
  FFailed =
      FFile->fileName().isEmpty() || !FFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  return !FFailed;
}

bool TAtomicFile::Write(std::string_view Data)
{
  if (FFailed || !FFile->isOpen())
    return false;
  const auto Size = static_cast<qint64>(Data.size());
  // A short count comes without an error code, so the count is what tells.
  if (Size > 0 && FFile->write(Data.data(), Size) != Size)
    Fail();
  return !FFailed;
}

bool TAtomicFile::Commit()
{
  if (FFailed || !FFile->isOpen())
    return false;
  if (!FFile->flush() || FFile->error() != QFileDevice::NoError) {
    Fail();
    return false;
  }
  return FFile->commit(); // synced to disk, then renamed over the old file
}

void TAtomicFile::Fail()
{
  FFailed = true;
  if (FFile->isOpen())
    FFile->cancelWriting(); // commit() now discards the temporary file
}
