#pragma once
// Real folder trees for the scan tests and the folder list records that name them, set up in a
// temporary folder.

#include <QStringList>
#include <QTemporaryDir>
#include <string>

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
