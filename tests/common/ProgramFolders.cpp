/*
 * Creates throwaway folders for tests and points the program's global folder variables at them.
 * Each path of TProgramFolders is built by Root, so it lies below one temporary folder. The
 * globals are shared, so two such objects must not live at the same time.
 */
#include "ProgramFolders.h"

#include "BuildConfig.h"
#include "core/Common.h"

#include <QFile>

#include <QDir>

TProgramFolders::TProgramFolders(const QStringList& AppSubFolders)
{
  QDir().mkpath(App());
  QDir().mkpath(Data());
  for (const QString& Sub : AppSubFolders)
    QDir().mkpath(App(Sub));
  // With no argument App gives the path with its trailing slash, and the globals receive it in
  // that form.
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

TInstalledLayout MakeInstalledLayout(const QString& Prefix, bool Marked)
{
  TInstalledLayout Layout;
  Layout.Program = Prefix + "/bin";
  // The share folder is given relative to the program's; cleanPath resolves any ".." in it.
  Layout.Share = QDir::cleanPath(Layout.Program + "/" + QString::fromUtf8(BuildShareFromProgram));
  QDir().mkpath(Layout.Program);
  QDir().mkpath(Layout.Share);
  if (Marked) {
    // Opening for writing is enough to create the marker, which stays empty.
    QFile Marker(Layout.Share + "/" + QString::fromLatin1(InstalledMarker));
    Marker.open(QIODevice::WriteOnly);
  }
  return Layout;
}
