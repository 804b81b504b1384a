#pragma once
// The directory walk of the change thread, the one place of the scan that talks to the operating
// system. On POSIX systems directory symbolic links are followed, and a folder already entered
// during one walk (same device and inode) is not entered again, so a link that leads back up ends
// instead of looping; on Windows directory links are not followed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TFolderScan {
public:
  // The walk's questions to its owner, asked on the walking threads, several at once.
  class TFilter {
  public:
    virtual ~TFilter() = default;
    // A subfolder met during the walk; the folder the walk starts in is always entered.
    virtual bool AcceptFolder(std::string_view Name) const = 0;
    // Asked before anything else is learnt of a file, so that rejected names cost no system call.
    virtual bool AcceptFileName(std::string_view Name) const = 0;
    virtual bool AcceptFile(std::string_view Name, int64_t Size) const = 0;
  };

  explicit TFolderScan(const TFilter& Filter) : FFilter(Filter) {}

  // Appends Folder + name of every accepted, readable regular file of Folder (and of its
  // subfolders when asked) to Found. Folder gets a trailing "/" when it lacks one; an empty
  // Folder and folders that cannot be opened contribute nothing.
  void Walk(const std::string& Folder, bool SubFolders, std::vector<std::string>& Found);

private:
  const TFilter& FFilter;
};
