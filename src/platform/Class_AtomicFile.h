#pragma once
// A file replaced as a whole: the content goes into a temporary file beside it, which takes the
// file's place only once every byte is written and flushed. Until then, and after any failure,
// the file keeps its old content and no temporary file stays behind.

#include <memory>
#include <string>
#include <string_view>

// A symbolic link at FileName is removed (never what it points to), so that a file written there
// next replaces the link instead of writing into the link's target.
void RemoveLinkAt(const std::string& FileName);

class TAtomicFile {
public:
  explicit TAtomicFile(const std::string& FileName);
  ~TAtomicFile(); // a file not committed is thrown away
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  bool Open();
  // False when the bytes could not all be written; the save has then failed for good.
  bool Write(std::string_view Data);
  // Replaces the file; false, with the old file untouched, when this or any earlier step failed.
  bool Commit();

private:
  struct TState; // the operating system's file (linux/ or windows/ AtomicFile.cpp)
  void Fail();

  std::unique_ptr<TState> FState;
  bool FFailed = false;
};
