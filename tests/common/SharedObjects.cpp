/*
 * Fills the program's global pointers from the parts asked for, starting with Settings, in the
 * data folder that the Folders member has set up before the body runs. The fake platform follows,
 * then the notice recorder and the fixed day. The destructor empties the same pointers before the
 * members go.
 */
#include "SharedObjects.h"

#include "core/Common.h"
#include "core/Messages.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_NeverList.h"
#include "data/Class_Settings.h"
#include "lang/Class_MultiLan.h"

TSharedObjects::TSharedObjects(const TSharedParts& Parts) : Folders(Parts.AppSubFolders)
{
  Settings = std::make_unique<TSettings>(DataDir + "settings.cfg");
  if (Parts.FolderList)
    FolderList = Parts.ListFiles ? std::make_unique<TFolderList>(DataDir + "folderlist.cfg")
                                 : std::make_unique<TFolderList>();
  if (Parts.BGList) {
    BGList = Parts.ListFiles ? std::make_unique<TBGList>(DataDir + "bglist.cfg")
                             : std::make_unique<TBGList>();
    NeverList = Parts.ListFiles ? std::make_unique<TNeverList>(DataDir + "neverlist.cfg")
                                : std::make_unique<TNeverList>();
  }
  if (Parts.MultiLan) {
    MultiLan = std::make_unique<TMultiLan>();
    AddProgramMacros(*MultiLan);
  }
  Fake = &InstallFakePlatform();
  if (Parts.SmallDesktop)
    Fake->FakeDesktop->Size = {64, 48};
  if (Parts.RecordNotices)
    SetMainForm(&Notices);
  if (Parts.Today != 0)
    FToday.emplace(Parts.Today);
}

TSharedObjects::~TSharedObjects()
{
  // Notices is a member and dies after this body, so the main form must let go of it first.
  SetMainForm(nullptr);
  MultiLan.reset();
  BGList.reset();
  NeverList.reset();
  FolderList.reset();
  Settings.reset();
}
