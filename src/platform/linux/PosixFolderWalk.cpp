#include "platform/Class_FolderScan.h"

// Operating-system service: directory enumeration on POSIX systems with opendir/readdir
// directly: d_type tells folders from files without a stat per entry, only files whose name is
// accepted are stat'ed, and device + inode identify a folder reached through links.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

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

// What reading one folder path gave: whether it opened, the folder's identity, and (for the
// first path that reached this folder) its accepted files and its subfolders, in directory
// order. The names of each list are kept end to end in one string.
struct TFolderRead {
  explicit TFolderRead(std::string P) : Path(std::move(P)) {}
  std::string Path;
  bool Opened = false;
  TFolderId Id{};
  size_t Holder = 0; // the read that holds this folder's entries
  std::string FileNames;
  std::vector<size_t> FileEnds;
  std::string SubNames;
  std::vector<std::pair<size_t, size_t>> Subs; // end of the name, read of the subfolder path
};

// One walk in two steps. First the folders are read by several threads at once, each folder
// (by device and inode) once, however many paths lead to it. Then the folders are entered one
// by one in the order of a depth-first walk with an explicit stack, from what was read, so that
// the paths found and their order are those of a walk on one thread: among several paths to one
// folder, the first one that walk reaches is the one that counts, and a link leading back up
// ends there.
class TPosixWalk {
public:
  TPosixWalk(const TFolderScan::TFilter& Filter, bool SubFolders)
      : FFilter(Filter), FSubFolders(SubFolders), FUid(geteuid())
  {
  }

  void Run(const std::string& Root, std::vector<std::string>& Found)
  {
    FReads.emplace_back(Root);
    FQueue.push_back(0);
    FOutstanding = 1;
    ReadAll();
    Enter(Found);
  }

private:
  void ReadAll()
  {
    const unsigned Cores = std::thread::hardware_concurrency();
    std::vector<std::thread> Helpers;
    for (unsigned I = 1; I < std::clamp(Cores, 1u, 4u); ++I) {
      try {
        Helpers.emplace_back(&TPosixWalk::Work, this);
      } catch (const std::system_error&) {
        break; // fewer helpers, same result
      }
    }
    Work();
    for (std::thread& T : Helpers)
      T.join();
  }

  void Work()
  {
    std::unique_lock<std::mutex> Hold(FLock);
    for (;;) {
      FChanged.wait(Hold, [this] { return !FQueue.empty() || FOutstanding == 0; });
      if (FQueue.empty())
        return;
      const size_t Index = FQueue.back();
      FQueue.pop_back();
      Hold.unlock();
      try {
        ReadOne(Index);
      } catch (const std::bad_alloc&) {
        // What this folder gave so far stays; the walk goes on with the next one.
      }
      Hold.lock();
      if (--FOutstanding == 0)
        FChanged.notify_all();
    }
  }

  void ReadOne(size_t Index)
  {
    TFolderRead* Read = nullptr;
    {
      const std::lock_guard<std::mutex> Hold(FLock);
      Read = &FReads[Index]; // a deque: reads stay where they are while others are added
    }
    const int Fd = open(Read->Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
      return;
    struct stat St;
    if (fstat(Fd, &St) != 0) {
      close(Fd);
      return;
    }
    {
      const std::lock_guard<std::mutex> Hold(FLock);
      Read->Opened = true;
      Read->Id = {St.st_dev, St.st_ino};
      const auto [At, New] = FHolders.emplace(Read->Id, Index);
      Read->Holder = At->second;
      if (!New) {
        close(Fd); // read already through another path
        return;
      }
    }
    TDirPtr Dir(fdopendir(Fd));
    if (!Dir) {
      close(Fd);
      return;
    }
    // readdir answers null at the end and on a failure alike: either ends this folder.
    while (const dirent* E = readdir(Dir.get()))
      Entry(dirfd(Dir.get()), *Read, *E);
  }

  // Nothing is copied for a name that is not taken: filters see a view of the entry's name.
  void Entry(int DirFd, TFolderRead& Read, const dirent& E)
  {
    const char* Name = E.d_name;
    if (IsDotName(Name))
      return;
    const std::string_view View(Name);
    switch (E.d_type) {
    case DT_DIR:
      if (FSubFolders && FFilter.AcceptFolder(View))
        AddFolder(Read, View);
      return;
    case DT_REG:
      if (FFilter.AcceptFileName(View))
        StatFile(DirFd, Read, Name, AT_SYMLINK_NOFOLLOW);
      return;
    case DT_LNK:
    case DT_UNKNOWN:
      Resolve(DirFd, Read, Name);
      return;
    default: // devices, pipes and sockets are never pictures; reading a pipe would block
      return;
    }
  }

  // A link or an entry of a file system that does not fill d_type: stat'ed through links, and
  // only when either answer could make use of it.
  void Resolve(int DirFd, TFolderRead& Read, const char* Name)
  {
    const bool FileWanted = FFilter.AcceptFileName(Name);
    const bool FolderWanted = FSubFolders && FFilter.AcceptFolder(Name);
    if (!FileWanted && !FolderWanted)
      return;
    struct stat St;
    if (fstatat(DirFd, Name, &St, 0) != 0)
      return;
    if (S_ISDIR(St.st_mode) && FolderWanted)
      AddFolder(Read, Name);
    else if (S_ISREG(St.st_mode) && FileWanted)
      TakeFile(DirFd, Read, Name, St);
  }

  void StatFile(int DirFd, TFolderRead& Read, const char* Name, int Flags)
  {
    struct stat St;
    if (fstatat(DirFd, Name, &St, Flags) == 0 && S_ISREG(St.st_mode))
      TakeFile(DirFd, Read, Name, St);
  }

  void TakeFile(int DirFd, TFolderRead& Read, const char* Name, const struct stat& St)
  {
    if (FFilter.AcceptFile(Name, static_cast<int64_t>(St.st_size)) && Readable(DirFd, Name, St)) {
      Read.FileNames.append(Name);
      Read.FileEnds.push_back(Read.FileNames.size());
    }
  }

  // The subfolder's path becomes a read of its own, handed to whichever thread is free.
  void AddFolder(TFolderRead& Read, std::string_view Name)
  {
    std::string Path;
    Path.reserve(Read.Path.size() + Name.size() + 1);
    Path.append(Read.Path).append(Name) += Separator;
    Read.SubNames.append(Name);
    {
      const std::lock_guard<std::mutex> Hold(FLock);
      FReads.emplace_back(std::move(Path));
      Read.Subs.emplace_back(Read.SubNames.size(), FReads.size() - 1);
      FQueue.push_back(FReads.size() - 1);
      ++FOutstanding;
    }
    FChanged.notify_one();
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

  // The walk of one thread, on what was read: a folder is entered through the first path that
  // reaches it; its files are found under that path, its subfolders stacked under it.
  void Enter(std::vector<std::string>& Found) const
  {
    std::vector<std::pair<std::string, size_t>> Pending{{FReads.front().Path, 0}};
    std::set<TFolderId> Entered;
    while (!Pending.empty()) {
      const auto [Path, Index] = std::move(Pending.back());
      Pending.pop_back();
      const TFolderRead& Read = FReads[Index];
      if (!Read.Opened || !Entered.insert(Read.Id).second)
        continue;
      const TFolderRead& Held = FReads[Read.Holder];
      try {
        size_t Begin = 0;
        for (const size_t End : Held.FileEnds) {
          Found.push_back(Joined(Path, NameAt(Held.FileNames, Begin, End)));
          Begin = End;
        }
        Begin = 0;
        for (const auto& [End, Sub] : Held.Subs) {
          Pending.emplace_back(Joined(Path, NameAt(Held.SubNames, Begin, End)) + Separator, Sub);
          Begin = End;
        }
      } catch (const std::bad_alloc&) {
        // What this folder added stays; the walk goes on with the next one.
      }
    }
  }

  static std::string_view NameAt(const std::string& Names, size_t Begin, size_t End)
  {
    return std::string_view(Names).substr(Begin, End - Begin);
  }

  static std::string Joined(const std::string& Path, std::string_view Name)
  {
    std::string S;
    S.reserve(Path.size() + Name.size() + 1);
    S.append(Path).append(Name);
    return S;
  }

  const TFolderScan::TFilter& FFilter;
  const bool FSubFolders;
  const uid_t FUid;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TFolderRead> FReads;       // under FLock while threads read
  std::vector<size_t> FQueue;           // reads not started, under FLock
  size_t FOutstanding = 0;              // reads queued or running, under FLock
  std::map<TFolderId, size_t> FHolders; // under FLock
};
} // namespace

void TFolderScan::Walk(const std::string& Folder, bool SubFolders, std::vector<std::string>& Found)
{
  if (Folder.empty())
    return;
  try {
    TPosixWalk(FFilter, SubFolders).Run(WithSlash(Folder), Found);
  } catch (const std::bad_alloc&) {
  }
}
