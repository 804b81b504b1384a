// soak_bench PROGRAM_DIR PICTURES_DIR CHANGES STYLE: CHANGES automatic changes in a row in one
// process, each the whole road of the running program (scan on its thread, choice of the next
// picture, composition with the calendar STYLE, the desktop's wallpaper setter), with the
// native platform on the display it is given. Prints the resident memory after change 100 and
// after the last one, and how many changes failed (any notice counts).

#include "core/Common.h"
#include "core/Messages.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"
#include "engine/Thread_AutoChange.h"
#include "platform/NativePlatform.h"
#include "platform/Platform.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {
class TNoticeCounter : public QObject {
public:
  bool event(QEvent* E) override
  {
    if (E->type() != static_cast<QEvent::Type>(UM_NOTICE))
      return QObject::event(E);
    ++Codes[static_cast<int>(static_cast<TMessageEvent*>(E)->WParam)];
    return true;
  }
  std::map<int, int> Codes;
};

// VmRSS of this process in MB.
double ResidentMB()
{
  QFile F(QStringLiteral("/proc/self/status"));
  if (!F.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& Line : F.readAll().split('\n'))
    if (Line.startsWith("VmRSS:"))
      return Line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

int Failures(const TNoticeCounter& Counter)
{
  int N = 0;
  for (const auto& [Code, Count] : Counter.Codes)
    N += Count;
  return N;
}
} // namespace

int main(int argc, char** argv)
{
  QGuiApplication App(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: soak_bench PROGRAM_DIR PICTURES_DIR CHANGES STYLE\n");
    return 2;
  }
  QTemporaryDir Data;
  AppDir = ShareDir = std::string(argv[1]) + "/";
  DataDir = Data.path().toStdString() + "/";
  const int Changes = std::max(1, std::atoi(argv[3]));
  InstallPlatform(CreateNativePlatform());
  Settings = std::make_unique<TSettings>(DataDir + "settings.cfg");
  BGList = std::make_unique<TBGList>(DataDir + "bglist.cfg");
  FolderList = std::make_unique<TFolderList>(DataDir + "folderlist.cfg");
  FolderList->Add(std::make_unique<TFolderItem>(TFolderItem{argv[2], true, true}));
  Settings->SetCalStyle(argv[4]);
  Settings->SetCalX(0.75);
  Settings->SetCalY(0.08);
  TNoticeCounter Counter;
  SetMainForm(&Counter);

  double At100 = -1;
  for (int I = 1; I <= Changes; ++I) {
    TThdAutoChange::WaitFor(TThdAutoChange::Create());
    if (I == std::min(100, Changes))
      At100 = ResidentMB();
  }
  const double AtEnd = ResidentMB();
  std::printf("changes %d, failed %d", Changes, Failures(Counter));
  for (const auto& [Code, Count] : Counter.Codes)
    std::printf(", notice %d x%d", Code, Count);
  std::printf("\nresident after change %d: %.1f MB; after change %d: %.1f MB; drift %.1f MB\n",
              std::min(100, Changes), At100, Changes, AtEnd, AtEnd - At100);
  SetMainForm(nullptr);
  return Failures(Counter) == 0 ? 0 : 1;
}
