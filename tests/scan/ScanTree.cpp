/*
 * Creates picture files and folder records for scans, resolving relative names against one
 * temporary folder, so a record "us:P" leads to files added as "P/a.png". Each file gets an exact
 * byte size, which lets a test put it on either side of a size limit. Records are built from text
 * alone, so they can also name folders that do not exist.
 */
#include "ScanTree.h"

#include "common/Pictures.h"
#include "data/Class_FolderList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 DefaultSize = 30000;

QByteArray SmallPng()
{
  QImage Image(4, 3, QImage::Format_RGB32);
  Image.fill(QColor(40, 90, 160));
  return Encoded(Image, "PNG", -1);
}
} // namespace

std::string TScanTree::Root() const
{
  return FDir.path().toStdString() + "/";
}

std::string TScanTree::Path(const QString& Relative) const
{
  return Root() + Relative.toStdString();
}

bool TScanTree::AddFolder(const QString& Relative)
{
  return QDir(FDir.path()).mkpath(Relative);
}

bool TScanTree::AddFile(const QString& Entry)
{
  // The last "=" splits the entry, so "P/x=y.png=100" gives "P/x=y.png" and 100 bytes.
  const qsizetype Eq = Entry.lastIndexOf('=');
  const QString Relative = Eq < 0 ? Entry : Entry.left(Eq);
  const qint64 Size = Eq < 0 ? DefaultSize : Entry.mid(Eq + 1).toLongLong();
  const QString Full = FDir.path() + "/" + Relative;
  if (!QDir().mkpath(QFileInfo(Full).path()))
    return false;
  QFile File(Full);
  if (!File.open(QIODevice::WriteOnly))
    return false;
  const QByteArray Png = SmallPng();
  if (Png.size() <= Size && File.write(Png) != Png.size())
    return false;
  return File.resize(Size); // zero padding after the PNG's end marker
}

// Stops at the first failure; files already made stay.
bool TScanTree::AddFiles(const QStringList& Specs)
{
  for (const QString& Entry : Specs) {
    if (!AddFile(Entry))
      return false;
  }
  return true;
}

void TScanTree::FillFolderList(TFolderList& List, const QStringList& Records) const
{
  for (const QString& Record : Records) {
    const QString Flags = Record.section(':', 0, 0);
    // Takes everything after the first colon, so a path may contain colons itself.
    const QString Where = Record.section(':', 1);
    auto Item = std::make_unique<TFolderItem>();
    Item->InUse = Flags.contains('u');
    Item->SubFolders = Flags.contains('s');
    if (Where == "-")
      Item->Folder.clear();
    else if (Where.startsWith('/'))
      Item->Folder = Where.toStdString();
    else
      Item->Folder = Path(Where);
    List.Add(std::move(Item));
  }
}
