#include "platform/Class_AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The name stays the bytes it was given: a file name that is not UTF-8 (a home folder in an
// older encoding) is saved under that very name, which a QString would not keep.
struct TAtomicFile::TState {
  std::string Name;
  std::string Temporary;
  int Fd = -1;
  bool Committed = false;

  void Discard()
  {
    if (Fd >= 0)
      ::close(Fd);
    Fd = -1;
    if (!Temporary.empty())
      ::unlink(Temporary.c_str());
    Temporary.clear();
  }
};

TAtomicFile::TAtomicFile(const std::string& FileName) : FState(std::make_unique<TState>())
{
  FState->Name = FileName;
}

TAtomicFile::~TAtomicFile()
{
  if (!FState->Committed)
    FState->Discard();
}

bool TAtomicFile::Open()
{
  TState& S = *FState;
  if (S.Name.empty() || S.Fd >= 0 || S.Committed) {
    FFailed = true;
    return false;
  }
  // A link at the name is replaced by the file, never written through.
  RemoveLinkAt(S.Name);
  std::string Template = S.Name + ".XXXXXX";
  S.Fd = ::mkostemp(Template.data(), O_CLOEXEC);
  if (S.Fd < 0) {
    FFailed = true;
    return false;
  }
  S.Temporary = Template;
  // The file keeps the permissions it had; a new one is the user's alone (0600, as made).
  struct stat Old {};
  if (::stat(S.Name.c_str(), &Old) == 0 && S_ISREG(Old.st_mode))
    ::fchmod(S.Fd, Old.st_mode & 07777);
  FFailed = false;
  return true;
}

bool TAtomicFile::Write(std::string_view Data)
{
  if (FFailed || FState->Fd < 0)
    return false;
  const char* P = Data.data();
  size_t Left = Data.size();
  while (Left > 0) {
    const ssize_t Done = ::write(FState->Fd, P, Left);
    if (Done < 0 && errno == EINTR)
      continue;
    if (Done <= 0) {
      Fail();
      return false;
    }
    P += Done;
    Left -= size_t(Done);
  }
  return true;
}

bool TAtomicFile::Commit()
{
  TState& S = *FState;
  if (FFailed || S.Fd < 0)
    return false;
  // On the disk before the rename: a crash then leaves the old file or the whole new one.
  const bool Synced = ::fdatasync(S.Fd) == 0;
  const bool Closed = ::close(S.Fd) == 0;
  S.Fd = -1;
  if (!Synced || !Closed || ::rename(S.Temporary.c_str(), S.Name.c_str()) != 0) {
    Fail();
    return false;
  }
  S.Temporary.clear();
  S.Committed = true;
  return true;
}

void TAtomicFile::Fail()
{
  FFailed = true;
  FState->Discard();
}
