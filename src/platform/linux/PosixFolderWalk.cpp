#include "platform/Class_FolderScan.h"

// Operating-system service: directory enumeration on POSIX systems with opendir/readdir
// directly: d_type tells folders from files without a stat per entry, only files whose name is
// accepted are stat'ed, and device + inode identify a folder reached through links.

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char Separator = '/';

std::string WithSlash(const std::string& Folder)
{
  if (!Folder.empty() && Folder.back() == Separator)
    return Folder;
  return Folder + Separator;
}

bool IsDotName(const char* Name)
{
  return Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0));
}
} // namespace

namespace {
struct TFolderId {
  dev_t Dev;
  ino_t Ino;
  auto operator<=>(const TFolderId&) const = default;
};

struct TDirCloser {
  void operator()(DIR* D) const { closedir(D); }
};
using TDirPtr = std::unique_ptr<DIR, TDirCloser>;

// One walk: folders still to enter (an explicit stack, so that deep trees need neither deep
// recursion nor one open descriptor per level) and the folders entered so far.
class TPosixWalk {
public:
  TPosixWalk(const TFolderScan::TFilter& Filter, bool SubFolders, std::vector<std::string>& Found)
      : FFilter(Filter), FSubFolders(SubFolders), FFound(Found), FUid(geteuid())
  {
  }

  void Run(const std::string& Root)
  {
    FPending.push_back(Root);
    while (!FPending.empty()) {
      const std::string Path = std::move(FPending.back());
      FPending.pop_back();
      try {
        ScanOne(Path);
      } catch (const std::bad_alloc&) {
        // What this folder added stays; the walk goes on with the next one.
      }
    }
  }

private:
  void ScanOne(const std::string& Path)
  {
    const int Fd = open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
      return;
    struct stat St;
    if (fstat(Fd, &St) != 0 || !FEntered.insert({St.st_dev, St.st_ino}).second) {
      close(Fd);
      return;
    }
    TDirPtr Dir(fdopendir(Fd));
    if (!Dir) {
      close(Fd);
      return;
    }
    // readdir answers null at the end and on a failure alike: either ends this folder.
    while (const dirent* E = readdir(Dir.get()))
      Entry(dirfd(Dir.get()), Path, *E);
  }

  // Nothing is copied for a name that is not taken: filters see a view of the entry's name.
  void Entry(int DirFd, const std::string& Path, const dirent& E)
  {
    const char* Name = E.d_name;
    if (IsDotName(Name))
      return;
    const std::string_view View(Name);
    switch (E.d_type) {
    case DT_DIR:
      if (FSubFolders && FFilter.AcceptFolder(View))
        FPending.push_back(Joined(Path, View, true));
      return;
    case DT_REG:
      if (FFilter.AcceptFileName(View))
        StatFile(DirFd, Path, Name, AT_SYMLINK_NOFOLLOW);
      return;
    case DT_LNK:
    case DT_UNKNOWN:
      Resolve(DirFd, Path, Name);
      return;
    default: // devices, pipes and sockets are never pictures; reading a pipe would block
      return;
    }
  }

  static std::string Joined(const std::string& Path, std::string_view Name, bool Folder)
  {
    std::string S;
    S.reserve(Path.size() + Name.size() + 1);
    S.append(Path).append(Name);
    if (Folder)
      S += Separator;
    return S;
  }

  // A link or an entry of a file system that does not fill d_type: stat'ed through links, and
  // only when either answer could make use of it.
  void Resolve(int DirFd, const std::string& Path, const char* Name)
  {
    const bool FileWanted = FFilter.AcceptFileName(Name);
    const bool FolderWanted = FSubFolders && FFilter.AcceptFolder(Name);
    if (!FileWanted && !FolderWanted)
      return;
    struct stat St;
    if (fstatat(DirFd, Name, &St, 0) != 0)
      return;
    if (S_ISDIR(St.st_mode) && FolderWanted)
      FPending.push_back(Joined(Path, Name, true));
    else if (S_ISREG(St.st_mode) && FileWanted)
      TakeFile(DirFd, Path, Name, St);
  }

  void StatFile(int DirFd, const std::string& Path, const char* Name, int Flags)
  {
    struct stat St;
    if (fstatat(DirFd, Name, &St, Flags) == 0 && S_ISREG(St.st_mode))
      TakeFile(DirFd, Path, Name, St);
  }

  void TakeFile(int DirFd, const std::string& Path, const char* Name, const struct stat& St)
  {
    if (FFilter.AcceptFile(Name, static_cast<int64_t>(St.st_size)) && Readable(DirFd, Name, St))
      FFound.push_back(Joined(Path, Name, false));
  }

  // The mode bits answer for the usual cases; when the group and the other bits disagree, which
  // applies depends on our groups, and the kernel is asked.
  bool Readable(int DirFd, const char* Name, const struct stat& St) const
  {
    if (FUid == 0)
      return true;
    if (St.st_uid == FUid)
      return (St.st_mode & S_IRUSR) != 0;
    const bool Group = (St.st_mode & S_IRGRP) != 0;
    const bool Other = (St.st_mode & S_IROTH) != 0;
    if (Group == Other)
      return Group;
    return faccessat(DirFd, Name, R_OK, AT_EACCESS) == 0;
  }

  const TFolderScan::TFilter& FFilter;
  const bool FSubFolders;
  std::vector<std::string>& FFound;
  const uid_t FUid;
  std::vector<std::string> FPending;
  std::set<TFolderId> FEntered;
};
} // namespace

void TFolderScan::Walk(const std::string& Folder, bool SubFolders, std::vector<std::string>& Found)
{
  if (Folder.empty())
    return;
  try {
    TPosixWalk(FFilter, SubFolders, Found).Run(WithSlash(Folder));
  } catch (const std::bad_alloc&) {
  }
}
