/*
 * Replaces a file in one step: Open creates a temporary beside the target, Write fills it, and
 * Commit flushes, closes and renames it over the target. The calls must come in that order, and an
 * object commits only once. A failed write or commit goes through Fail, which deletes the
 * temporary and makes later writes return false until Open succeeds again.
 */
#include "platform/Class_AtomicFile.h"

#include <windows.h>

#include <string>

struct TAtomicFile::TState {
  std::string Name;
  std::string Temporary;
  HANDLE File = INVALID_HANDLE_VALUE;
  bool Committed = false;

  // Closes before deleting, because the file was opened without sharing and cannot be deleted
  // while the handle is open. Resetting both fields makes a second call harmless.
  void Discard()
  {
    if (File != INVALID_HANDLE_VALUE)
      CloseHandle(File);
    File = INVALID_HANDLE_VALUE;
    if (!Temporary.empty())
      DeleteFileA(Temporary.c_str());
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
  if (S.Name.empty() || S.File != INVALID_HANDLE_VALUE || S.Committed) {
    FFailed = true;
    return false;
  }
  RemoveLinkAt(S.Name);
  // A name of its own beside the file: CREATE_NEW never opens one that is there already.
  for (unsigned N = GetCurrentProcessId() ^ GetTickCount(), Tries = 0; Tries < 100; ++N, ++Tries) {
    // Number 1234567 gives ".tmp234567"; a name already taken moves on to the next number, while
    // another error ends the search.
    const std::string Candidate = S.Name + ".tmp" + std::to_string(N % 1000000u);
    S.File = CreateFileA(Candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (S.File != INVALID_HANDLE_VALUE) {
      S.Temporary = Candidate;
      FFailed = false;
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS)
      break;
  }
  FFailed = true;
  return false;
}

bool TAtomicFile::Write(std::string_view Data)
{
  if (FFailed || FState->File == INVALID_HANDLE_VALUE)
    return false;
  const char* P = Data.data();
  size_t Left = Data.size();
  while (Left > 0) {
    // WriteFile takes a 32-bit length, so larger data goes out in pieces of at most 1 GiB.
    const DWORD Piece = Left > 0x40000000u ? 0x40000000u : DWORD(Left);
    DWORD Done = 0;
    if (!WriteFile(FState->File, P, Piece, &Done, nullptr) || Done == 0) {
      Fail();
      return false;
    }
    P += Done;
    Left -= Done;
  }
  return true;
}

bool TAtomicFile::Commit()
{
  TState& S = *FState;
  if (FFailed || S.File == INVALID_HANDLE_VALUE)
    return false;
  const bool Flushed = FlushFileBuffers(S.File) != 0;
  const bool Closed = CloseHandle(S.File) != 0;
  // Cleared whatever CloseHandle returned, so that Discard does not close the handle twice.
  S.File = INVALID_HANDLE_VALUE;
  if (!Flushed || !Closed ||
      !MoveFileExA(S.Temporary.c_str(), S.Name.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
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
