#include "ProgramFolders.h"

#include "core/Common.h"

#include <QDir>

TProgramFolders::TProgramFolders(const QStringList& AppSubFolders)
{
  QDir().mkpath(App());
  QDir().mkpath(Data());
  for (const QString& Sub : AppSubFolders)
    QDir().mkpath(App(Sub));
  AppDir = ShareDir = App().toStdString();
  DataDir = Data().toStdString();
}

TProgramFolders::~TProgramFolders()
{
  AppDir.clear();
  ShareDir.clear();
  DataDir.clear();
}

QString TProgramFolders::Root(const QString& Relative) const
{
  return FRoot.path() + "/" + Relative;
}

QString TProgramFolders::App(const QString& Relative) const
{
  return Root("app/" + Relative);
}

QString TProgramFolders::Data(const QString& Relative) const
{
  return Root("data/" + Relative);
}
