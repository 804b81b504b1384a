#include "data/TextUtil.h"

#include "platform/Class_AtomicFile.h"
#include "platform/PathSyntax.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
char FoldAZ(char C)
{
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

QString NativePath(const std::string& FileName)
{
  return QFile::decodeName(QByteArray::fromStdString(FileName));
}
} // namespace

int CompareTextAZ(std::string_view A, std::string_view B)
{
  const size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    if (A[I] == B[I]) // the common case in sorted paths; folding only where bytes differ
      continue;
    const auto CA = static_cast<unsigned char>(FoldAZ(A[I]));
    const auto CB = static_cast<unsigned char>(FoldAZ(B[I]));
    if (CA != CB)
      return CA < CB ? -1 : 1;
  }
  if (A.size() == B.size())
    return 0;
  return A.size() < B.size() ? -1 : 1;
}

bool SameTextAZ(std::string_view A, std::string_view B)
{
  return A.size() == B.size() && CompareTextAZ(A, B) == 0;
}

std::string LowerAZ(std::string_view S)
{
  std::string Result(S);
  for (char& C : Result)
    C = FoldAZ(C);
  return Result;
}

std::string NameWithoutExt(std::string_view Path)
{
  const size_t Slash = Path.find_last_of(PathSeparators);
  std::string_view Name = Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
  const size_t Dot = Name.rfind('.');
  // A name that is nothing but an extension (".hidden") keeps it, so it never becomes empty.
  if (Dot != std::string_view::npos && Dot > 0)
    Name = Name.substr(0, Dot);
  return std::string(Name);
}

bool ReadWholeFile(const std::string& FileName, std::string& Content)
{
  if (FileName.empty())
    return false;
  const QString Path = NativePath(FileName);
  // Only regular files: opening a FIFO or a device put in the file's place could block forever.
  if (!QFileInfo(Path).isFile())
    return false;
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly))
    return false;
  const QByteArray Data = File.readAll();
  if (File.error() != QFileDevice::NoError)
    return false;
  Content = Data.toStdString();
  return true;
}

bool WriteFileAtomic(const std::string& FileName, const std::string& Content)
{
  if (FileName.empty())
    return false;
  TAtomicFile File(FileName);
  return File.Open() && File.Write(Content) && File.Commit();
}
