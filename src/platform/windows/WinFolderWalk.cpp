#include "platform/Class_FolderScan.h"

// Operating-system service: directory enumeration on Windows with std::filesystem, whose entries
// carry the attributes the enumeration already delivered.

#include <filesystem>
#include <system_error>

namespace {
constexpr char Separator = '\\';

std::string WithSlash(const std::string& Folder)
{
  if (!Folder.empty() && (Folder.back() == '/' || Folder.back() == Separator))
    return Folder;
  return Folder + Separator;
}

bool IsDotName(const char* Name)
{
  return Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0));
}
} // namespace

void TFolderScan::Walk(const std::string& Folder, bool SubFolders, std::vector<std::string>& Found)
{
  namespace fs = std::filesystem;
  if (Folder.empty())
    return;
  try {
    std::vector<std::string> Pending{WithSlash(Folder)};
    while (!Pending.empty()) {
      const std::string Path = std::move(Pending.back());
      Pending.pop_back();
      std::error_code Ec;
      fs::directory_iterator It(fs::path(Path), Ec);
      for (; !Ec && It != fs::directory_iterator(); It.increment(Ec)) {
        const std::string Name = It->path().filename().string();
        std::error_code EntryEc;
        // WORKAROUND: without inode numbers a link loop cannot be told apart, so directory
        // links and junctions are not followed here.
        if (IsDotName(Name.c_str()) || It->is_symlink(EntryEc))
          continue;
        if (It->is_directory(EntryEc)) {
          if (SubFolders && FFilter.AcceptFolder(Name))
            Pending.push_back(Path + Name + Separator);
        } else if (It->is_regular_file(EntryEc) && FFilter.AcceptFileName(Name)) {
          const auto Size = It->file_size(EntryEc);
          if (!EntryEc && FFilter.AcceptFile(Name, static_cast<int64_t>(Size)))
            Found.push_back(Path + Name);
        }
      }
    }
  } catch (const std::exception&) {
    // Memory ran out or a name could not be converted: what was found stays.
  }
}
