#include "data/TextUtil.h"

#include "platform/Class_AtomicFile.h"
#include "platform/PathSyntax.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {
char FoldAZ(char C)
{
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// A file compiled into the program (the built-in language), by Qt's resource name.
bool ReadResource(const std::string& Name, std::string& Content)
{
  QFile File(QString::fromStdString(Name));
  if (!File.open(QIODevice::ReadOnly))
    return false;
  Content = File.readAll().toStdString();
  return true;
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
  if (FileName.rfind(":/", 0) == 0)
    return ReadResource(FileName, Content);
  // Only regular files: opening a FIFO or a device put in the file's place could block forever.
  // The name is used as its bytes: a QString would not keep a name that is not UTF-8.
  const TFileHandle File = OpenRegularFile(FileName);
  if (!File)
    return false;
  std::string Data;
  char Buffer[65536];
  size_t Got = 0;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, File.get())) > 0)
    Data.append(Buffer, Got);
  if (std::ferror(File.get()))
    return false;
  Content = std::move(Data);
  return true;
}

bool WriteFileAtomic(const std::string& FileName, const std::string& Content)
{
  if (FileName.empty())
    return false;
  TAtomicFile File(FileName);
  return File.Open() && File.Write(Content) && File.Commit();
}
