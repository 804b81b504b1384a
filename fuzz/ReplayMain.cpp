// The ordinary build's form of a fuzz target: runs every file of the folders (or files) named on
// the command line through the target once, so that the seeds and every fixed finding stay
// checked by the tests. A missing folder counts as empty; finding no input at all fails.

#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> InputsOf(const fs::path& Arg)
{
  std::vector<fs::path> Files;
  if (fs::is_regular_file(Arg))
    Files.push_back(Arg);
  else if (fs::is_directory(Arg))
    for (const fs::directory_entry& E : fs::directory_iterator(Arg))
      if (E.is_regular_file() && E.path().filename().string().front() != '.')
        Files.push_back(E.path());
  std::sort(Files.begin(), Files.end());
  return Files;
}

bool ReadBytes(const fs::path& Path, std::vector<uint8_t>& Bytes)
{
  std::ifstream In(Path, std::ios::binary);
  Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  return !In.bad();
}
} // namespace

int main(int Argc, char** Argv)
{
  size_t Count = 0;
  for (int I = 1; I < Argc; ++I) {
    for (const fs::path& File : InputsOf(Argv[I])) {
      std::vector<uint8_t> Bytes;
      if (!ReadBytes(File, Bytes)) {
        std::fprintf(stderr, "cannot read %s\n", File.c_str());
        return 1;
      }
      // Named first, so that a crash points at its input.
      std::fprintf(stderr, "%s\n", File.c_str());
      LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
      ++Count;
    }
  }
  std::printf("%zu inputs replayed\n", Count);
  return Count > 0 ? 0 : 1;
}
