#include "platform/linux/WallpaperCopy.h"

#include "platform/Class_AtomicFile.h"
#include "platform/Platform.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
fs::path CopyName(const fs::path& Source, int N)
{
  return Source.parent_path() /
         (Source.stem().string() + "-" + std::to_string(N) + Source.extension().string());
}

// The copy handed over last is the newer one; a missing copy counts as the oldest.
fs::path OlderCopy(const fs::path& Source)
{
  const fs::path A = CopyName(Source, 1);
  const fs::path B = CopyName(Source, 2);
  std::error_code Ea, Eb;
  const auto Ta = fs::last_write_time(A, Ea);
  const auto Tb = fs::last_write_time(B, Eb);
  if (Ea)
    return A;
  if (Eb)
    return B;
  return Ta <= Tb ? A : B;
}
} // namespace

std::string FreshWallpaperCopy(const std::string& FileName)
{
  const fs::path Source(FileName);
  std::error_code Ec;
  if (!fs::is_regular_file(Source, Ec))
    throw EPlatformError("no picture file " + FileName);
  const fs::path Target = OlderCopy(Source);
  // Copy under a temporary name and rename, so the desktop never reads a half-written file.
  fs::path Temp = Target;
  Temp += ".tmp";
  // A link left at either name is replaced, never written through.
  RemoveLinkAt(Temp.string());
  RemoveLinkAt(Target.string());
  fs::copy_file(Source, Temp, fs::copy_options::overwrite_existing, Ec);
  // The copy's time marks it as the newer one, whatever the copy routine keeps of the source.
  if (!Ec)
    fs::last_write_time(Temp, fs::file_time_type::clock::now(), Ec);
  if (!Ec)
    fs::rename(Temp, Target, Ec);
  if (Ec) {
    fs::remove(Temp, Ec);
    throw EPlatformError("cannot copy the picture beside " + FileName);
  }
  return Target.string();
}
