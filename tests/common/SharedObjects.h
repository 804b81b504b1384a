#pragma once
// The shared objects a change or the main window needs, over temporary program and data
// folders and a fresh fake platform; all undone on destruction, so each test starts clean.

#include "FixedToday.h"
#include "NoticeRecorder.h"
#include "ProgramFolders.h"
#include "platform/fake/FakePlatform.h"

#include <optional>

struct TSharedParts {
  QStringList AppSubFolders;
  bool FolderList = true;
  bool BGList = true;
  bool MultiLan = true;      // with the program's macros
  bool ListFiles = true;     // the lists read and save their files in the data folder
  bool RecordNotices = true; // the notice recorder stands in for the main window
  bool SmallDesktop = true;  // 64 x 48, where composition is not under test
  int Today = 0;             // fixed day number; 0 leaves the real date
};

class TSharedObjects {
public:
  explicit TSharedObjects(const TSharedParts& Parts = {});
  ~TSharedObjects();
  TSharedObjects(const TSharedObjects&) = delete;
  TSharedObjects& operator=(const TSharedObjects&) = delete;

  TProgramFolders Folders;
  TFakePlatform* Fake = nullptr;
  TNoticeRecorder Notices;

private:
  std::optional<TFixedToday> FToday;
};
