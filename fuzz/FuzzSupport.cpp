/*
 * Hands the fuzz targets their input as a file or an in-memory stream, and holds the Qt
 * application and the exit for failed checks. The scratch folder is made on the first file request
 * and reused from then on. Failing to make the folder or write the file aborts the process, just
 * as a failed check does.
 */
#include "FuzzSupport.h"

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
// Shared memory where there is some: the file is rewritten for every input.
std::string MakeScratchDir()
{
  std::string Base = "/dev/shm";
  if (!std::filesystem::is_directory(Base))
    Base = std::filesystem::temp_directory_path().string();
  std::string Pattern = Base + "/wendelo-fuzz-XXXXXX";
  if (!mkdtemp(Pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return Pattern;
}

const std::string& ScratchDir()
{
  static const std::string Dir = [] {
    std::string D = MakeScratchDir();
    static std::string ToRemove;
    // ToRemove is constructed before the handler is registered, so at exit the handler runs before
    // the string is destroyed.
    ToRemove = D;
    std::atexit([] {
      std::error_code Ignored;
      std::filesystem::remove_all(ToRemove, Ignored);
    });
    return D;
  }();
  return Dir;
}
} // namespace

std::string InputFile(const uint8_t* Data, size_t Size, const std::string& Ext)
{
  const std::string Path = ScratchDir() + "/input." + Ext;
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  // Closing flushes what is still buffered, so the test below also catches a write that fails
  // late.
  Out.close();
  if (!Out) {
    std::perror(Path.c_str());
    std::abort();
  }
  return Path;
}

TStdioFile MemoryFile(const uint8_t* Data, size_t Size)
{
  if (Size == 0)
    return nullptr;
  // fmemopen takes a writable buffer type but only reads with mode "rb".
  return TStdioFile(fmemopen(const_cast<uint8_t*>(Data), Size, "rb"));
}

void EnsureGuiApplication()
{
  if (QGuiApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps referring to these for its whole life, so they are static like the
  // object itself.
  static int Argc = 1;
  static char Name[] = "wendelo-fuzz";
  static char* Argv[] = {Name, nullptr};
  static QGuiApplication App(Argc, Argv);
}

void FuzzCheckFailed(const char* What, const char* File, int Line)
{
  std::fprintf(stderr, "%s:%d: check failed: %s\n", File, Line, What);
  std::abort();
}
