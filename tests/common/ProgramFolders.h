#pragma once
// A temporary program folder ("app/", the global AppDir) and data folder ("data/", DataDir)
// side by side under one root; the globals are cleared again on destruction.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TProgramFolders {
public:
  // AppSubFolders: folders to create in the program folder, e.g. "languages", "calendars".
  explicit TProgramFolders(const QStringList& AppSubFolders = {});
  ~TProgramFolders();
  TProgramFolders(const TProgramFolders&) = delete;
  TProgramFolders& operator=(const TProgramFolders&) = delete;

  bool IsValid() const { return FRoot.isValid(); }
  // Paths under the root, the program folder and the data folder.
  QString Root(const QString& Relative = {}) const;
  QString App(const QString& Relative = {}) const;
  QString Data(const QString& Relative = {}) const;

private:
  QTemporaryDir FRoot;
};

// The layout this build installs, made under Prefix: the program's folder (bin/) and the folder
// of its own files, holding the installation's marker when Marked.
struct TInstalledLayout {
  QString Program;
  QString Share;
};
TInstalledLayout MakeInstalledLayout(const QString& Prefix, bool Marked = true);
