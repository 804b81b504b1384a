// Saves settings.cfg and folderlist.cfg in a loop, alternating two contents each, until it is
// killed. Before the loop it writes both contents of each file beside them (".a", ".b") and
// prints "ready".

#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"
#include "data/TextUtil.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
// Big enough that a save takes several writes.
void Fill(TSettings& S, char Mark)
{
  std::vector<std::string> Recent;
  for (int I = 0; I < 50; ++I)
    Recent.push_back("/pictures/" + std::string(150, Mark) + "/" + std::to_string(I) + ".jpg");
  S.SetRecentListMax(50);
  S.SetRecentBGList(Recent);
  S.SetCurBGFile(std::string(300, Mark));
}

void Fill(TFolderList& L, char Mark)
{
  for (int I = 0; I < 200; ++I)
    L.Add(std::make_unique<TFolderItem>(
        TFolderItem{"/folders/" + std::string(100, Mark) + std::to_string(I), I % 2 == 0, true}));
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
    return 2;
  const std::string Dir = argv[1];
  const std::string SettingsFile = Dir + "/settings.cfg";
  const std::string FolderFile = Dir + "/folderlist.cfg";
  TSettings SettingsA(SettingsFile);
  TSettings SettingsB(SettingsFile);
  TFolderList FoldersA(FolderFile);
  TFolderList FoldersB(FolderFile);
  Fill(SettingsA, 'a');
  Fill(SettingsB, 'b');
  Fill(FoldersA, 'a');
  Fill(FoldersB, 'b');
  SettingsA.Save();
  FoldersA.Save();
  std::string Text;
  if (!WriteFileAtomic(SettingsFile + ".a", SettingsA.SaveToText()) ||
      !WriteFileAtomic(SettingsFile + ".b", SettingsB.SaveToText()) ||
      !ReadWholeFile(FolderFile, Text) || !WriteFileAtomic(FolderFile + ".a", Text))
    return 1;
  FoldersB.Save();
  if (!ReadWholeFile(FolderFile, Text) || !WriteFileAtomic(FolderFile + ".b", Text))
    return 1;
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    SettingsA.Save();
    FoldersA.Save();
    SettingsB.Save();
    FoldersB.Save();
  }
}
