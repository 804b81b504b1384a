#include "ScanFixture.h"

#include "core/Common.h"
#include "core/Messages.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"
#include "lang/Class_MultiLan.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {
constexpr qint64 DefaultSize = 30000;

QByteArray SmallPng()
{
  QImage Image(4, 3, QImage::Format_RGB32);
  Image.fill(QColor(40, 90, 160));
  QByteArray Data;
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::WriteOnly);
  Image.save(&Buffer, "PNG");
  return Data;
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

bool TNoticeRecorder::event(QEvent* Event)
{
  if (Event->type() != static_cast<QEvent::Type>(UM_NOTICE))
    return QObject::event(Event);
  Codes.push_back(static_cast<TMessageEvent*>(Event)->WParam);
  return true;
}

TSharedObjects::TSharedObjects()
{
  DataDir = FDataDir.path().toStdString() + "/";
  Settings = std::make_unique<TSettings>(DataDir + "settings.cfg");
  FolderList = std::make_unique<TFolderList>(DataDir + "folderlist.cfg");
  BGList = std::make_unique<TBGList>(DataDir + "bglist.cfg");
  MultiLan = std::make_unique<TMultiLan>();
  Fake = &InstallFakePlatform();
  Fake->FakeDesktop->Size = {64, 48}; // composition is not under test here
  SetMainForm(&Notices);
}

TSharedObjects::~TSharedObjects()
{
  SetMainForm(nullptr);
  MultiLan.reset();
  BGList.reset();
  FolderList.reset();
  Settings.reset();
  DataDir.clear();
}
