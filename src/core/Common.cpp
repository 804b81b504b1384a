#include "core/Common.h"

#include "BuildConfig.h"

#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_NeverList.h"
#include "data/Class_Settings.h"
#include "lang/Class_MultiLan.h"
#include "platform/Class_AtomicFile.h"
#include "platform/Platform.h"
#include "platform/PrivateFolder.h"
#include "platform/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

std::string AppDir;
std::string DataDir;
std::string ShareDir;
std::unique_ptr<TSettings> Settings;
std::unique_ptr<TFolderList> FolderList;
std::unique_ptr<TBGList> BGList;
std::unique_ptr<TNeverList> NeverList;
std::unique_ptr<TMultiLan> MultiLan;

namespace {
std::mt19937& Random()
{
  static std::mt19937 Generator;
  return Generator;
}

std::string WithSlash(const QString& Dir)
{
  std::string S = QDir::fromNativeSeparators(Dir).toStdString();
  if (S.empty() || S.back() != '/')
    S += '/';
  return S;
}

std::string WithSlash(std::string Dir)
{
  if (Dir.empty() || Dir.back() != '/')
    Dir += '/';
  return Dir;
}

std::string WithoutSlash(const std::string& Dir)
{
  return Dir.size() > 1 && Dir.back() == '/' ? Dir.substr(0, Dir.size() - 1) : Dir;
}

// True when the folder exists or could be made, and a file can be written in it.
// Made when missing; the name is used as the bytes it is (see UserConfigFolder).
bool MakeFolder(const std::string& Dir)
{
  std::error_code Ec;
  const std::filesystem::path Path(WithoutSlash(Dir));
  std::filesystem::create_directories(Path, Ec);
  return std::filesystem::is_directory(Path, Ec);
}

bool UsableFolder(const std::string& Dir)
{
  if (!MakeFolder(Dir))
    return false;
  TAtomicFile Probe(WithSlash(Dir) + ".write-test"); // its temporary file goes with it
  return Probe.Open();
}

// A name that makes exactly one folder inside the program's folder: no separators, no way up,
// no line breaks or other control characters.
bool UsableFolderName(const std::string& Name)
{
  if (Name.empty() || Name == "." || Name.find("..") != std::string::npos)
    return false;
  return std::none_of(Name.begin(), Name.end(), [](char C) {
    const auto U = static_cast<unsigned char>(C);
    return C == '/' || C == '\\' || U < 0x20 || U == 0x7F;
  });
}
} // namespace

// The account name comes from the system, not from USER or LOGNAME: those are whatever the
// starting process put there, and the data folder is built from the name.
std::string UserFolderName()
{
  const TPlatform* P = PlatformInstalled() ? &Platform() : nullptr;
  const std::string Name = P && P->Account ? P->Account->AccountName() : std::string();
  return UsableFolderName(Name) ? Name + "/" : "All Users/";
}

void SetUpFoldersAt(const std::string& ProgramDir)
{
  AppDir = WithSlash(QString::fromStdString(ProgramDir));
  // The installed layout is the one this build installs: bin/ and share/wendelo/ of one prefix.
  const std::string Installed = WithSlash(
      QDir::cleanPath(QString::fromStdString(AppDir) + QString::fromUtf8(BuildShareFromProgram)));
  const bool IsInstalled = QFileInfo::exists(QString::fromStdString(Installed + InstalledMarker));
  ShareDir = IsInstalled ? Installed : AppDir;
  QDir::setCurrent(QString::fromStdString(ShareDir));
  DataDir = AppDir + UserFolderName();
  // An installed copy keeps its data with the user even where its folder could be written (a
  // prefix in the home folder); so does any copy whose folder cannot be written, or is not the
  // user's own and closed to others (a link planted there would redirect the saves).
  if (!IsInstalled && UsableFolder(DataDir) && MakeFolderPrivate(WithoutSlash(DataDir)))
    return;
  const std::string Config = UserConfigFolder();
  DataDir =
      (Config.empty()
           ? WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
           : WithSlash(Config)) +
      "Wendelo/";
  MakeFolder(DataDir);
  MakeFolderPrivate(WithoutSlash(DataDir));
}

void SeedRandom(uint32_t Seed)
{
  Random().seed(Seed);
}

int RandomIndex(int Count)
{
  if (Count <= 0)
    return -1;
  return std::uniform_int_distribution<int>(0, Count - 1)(Random());
}

bool RunningFromBuildTree()
{
  return !AppDir.empty() &&
         QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(AppDir + BuildTreeMarker)));
}

void SetUpFolders()
{
  SetUpFoldersAt(QCoreApplication::applicationDirPath().toStdString());
}

void AddProgramMacros(TMultiLan& Lan)
{
  Lan.AddMacro("$APP$", ProductName);
  Lan.AddMacro("$B$", "  ");
  Lan.AddMacro("$N$", "\r\n");
  Lan.AddMacro("$0$", std::string(1, '\0'));
}

void InitSharedState()
{
  SeedRandom(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  SetUpFolders();
  Settings = std::make_unique<TSettings>(DataDir + "settings.cfg");
  FolderList = std::make_unique<TFolderList>(DataDir + "folderlist.cfg");
  BGList = std::make_unique<TBGList>(DataDir + "bglist.cfg");
  NeverList = std::make_unique<TNeverList>(DataDir + "neverlist.cfg");
  MultiLan = std::make_unique<TMultiLan>();
  AddProgramMacros(*MultiLan);
  // The first start speaks the system's language, if a file for it is shipped.
  if (Settings->FirstTimeRunning())
    Settings->SetLanguage(SystemLanguage());
  MultiLan->LoadLanguage(LanguageFilePath(Settings->Language()));
}

void SaveSharedState(int Files)
{
  // The data folder may have been removed while the program ran; the saves need it back.
  if (!DataDir.empty())
    QDir().mkpath(QString::fromStdString(DataDir));
  if ((Files & sfSettings) != 0 && Settings)
    Settings->Save();
  if ((Files & sfFolderList) != 0 && FolderList)
    FolderList->Save();
  if ((Files & sfBGList) != 0 && BGList)
    BGList->Save();
  if ((Files & sfNeverList) != 0 && NeverList)
    NeverList->Save();
}

void DoneSharedState(bool Save)
{
  if (Save)
    SaveSharedState(sfAll);
  Settings.reset();
  for (TExList* List :
       {static_cast<TExList*>(FolderList.get()), static_cast<TExList*>(BGList.get()),
        static_cast<TExList*>(NeverList.get())}) {
    if (List)
      List->ClearRecords();
  }
  FolderList.reset();
  BGList.reset();
  NeverList.reset();
  MultiLan.reset();
  AppDir.clear();
  DataDir.clear();
  ShareDir.clear();
}
