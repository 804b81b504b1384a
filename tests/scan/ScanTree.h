#pragma once
// Real folder trees for the scan tests, the folder list records that name them, and the shared
// objects a change needs, set up in a temporary folder.

#include "platform/fake/FakePlatform.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

class TFolderList;

class TScanTree {
public:
  bool IsValid() const { return FDir.isValid(); }
  // The tree's folder with a trailing "/".
  std::string Root() const;
  std::string Path(const QString& Relative) const;

  // "dir/name" (30 000 bytes) or "dir/name=size"; folders are created as needed. The content is
  // a small real PNG padded to the size when it fits, else zero bytes (sparse when large).
  bool AddFile(const QString& Entry);
  bool AddFiles(const QStringList& Specs);
  bool AddFolder(const QString& Relative);

  // Records "flags:path" where the flags are 'u' in use and 's' with subfolders, and the path is
  // relative to the tree ("-" for an empty path, "/…" for an absolute one).
  void FillFolderList(TFolderList& List, const QStringList& Records) const;

private:
  QTemporaryDir FDir;
};

// Records the notice codes sent to the main window.
class TNoticeRecorder : public QObject {
public:
  bool event(QEvent* Event) override;
  std::vector<int64_t> Codes;
};

// Settings, FolderList, BGList and MultiLan with their files in a temporary data folder, the fake
// platform (a small desktop) and a notice recorder as the main window; all undone on destruction.
class TSharedObjects {
public:
  TSharedObjects();
  ~TSharedObjects();
  TSharedObjects(const TSharedObjects&) = delete;
  TSharedObjects& operator=(const TSharedObjects&) = delete;

  TFakePlatform* Fake = nullptr;
  TNoticeRecorder Notices;

private:
  QTemporaryDir FDataDir;
};
