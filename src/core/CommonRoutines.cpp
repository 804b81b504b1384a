// The shared routines of Common.h about the program's files, languages and open forms.

#include "core/Common.h"

#include "core/Messages.h"
#include "data/TextUtil.h"
#include "lang/Class_MultiLan.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {
QString Native(const std::string& Path)
{
  return QFile::decodeName(QByteArray::fromStdString(Path));
}
std::string FromNative(const QString& Path)
{
  return QFile::encodeName(Path).toStdString();
}

// One fixed order: A-Z case ignored, names equal but for case by their bytes. QDir's own
// case-blind sort leaves such names in whatever order its algorithm happens to, so which of them
// wins would change from machine to machine.
void SortNames(std::vector<std::string>& Names)
{
  std::sort(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
    const int C = CompareTextAZ(A, B);
    return C != 0 ? C < 0 : A < B;
  });
}

std::vector<std::string> FileNames(const std::string& Dir)
{
  std::vector<std::string> Names;
  for (const QString& Entry :
       QDir(Native(Dir)).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted))
    Names.push_back(FromNative(Entry));
  SortNames(Names);
  return Names;
}

// AppDir + Folder + "/" + Name + Ext.
std::string ProgramFile(const char* Folder, const std::string& Name, const char* Ext)
{
  const std::string Dir = AppDir + Folder + "/";
  const std::string Path = Dir + Name + Ext;
  if (QFileInfo::exists(Native(Path)))
    return Path;
  // WORKAROUND: names are matched without regard to case, as on the design's file system; on a
  // case-sensitive one look for the file whose name differs only in case.
  const std::string Wanted = Name + Ext;
  for (const std::string& Entry : FileNames(Dir))
    if (SameTextAZ(Entry, Wanted))
      return Dir + Entry;
  return Path;
}

// Sorted names (case of A-Z ignored, no repeats) of the files in AppDir + Folder ending in Ext.
std::vector<std::string> ListProgramFiles(const char* Folder, std::string_view Ext)
{
  std::vector<std::string> Names;
  for (const std::string& File : FileNames(AppDir + Folder)) {
    if (File.size() > Ext.size() &&
        SameTextAZ(std::string_view(File).substr(File.size() - Ext.size()), Ext))
      Names.push_back(File.substr(0, File.size() - Ext.size()));
  }
  SortNames(Names);
  Names.erase(
      std::unique(Names.begin(), Names.end(),
                  [](const std::string& A, const std::string& B) { return SameTextAZ(A, B); }),
      Names.end());
  return Names;
}

bool EndsWith(const std::string& Lower, std::string_view Suffix)
{
  return Lower.size() >= Suffix.size() &&
         Lower.compare(Lower.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

// The open forms: the main window first, then every window of the application. A window that is
// closing (hidden, waiting for its deferred deletion) is no longer open.
std::vector<QPointer<QObject>> OpenForms()
{
  std::vector<QPointer<QObject>> Forms;
  if (QObject* Main = MainForm())
    Forms.emplace_back(Main);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return Forms;
  for (QWidget* Window : QApplication::topLevelWidgets()) {
    if (Window == MainForm())
      continue;
    if (Window->testAttribute(Qt::WA_DeleteOnClose) && !Window->isVisible())
      continue;
    Forms.emplace_back(Window);
  }
  return Forms;
}

void BringForward(QWidget* Window)
{
  if (Window->isMinimized())
    Window->showNormal();
  Window->raise();
  Window->activateWindow();
}
} // namespace

std::string LanguageFilePath(const std::string& Name)
{
  return ProgramFile("languages", Name, ".lan");
}

std::string CalStylePath(const std::string& Name)
{
  return Name.empty() ? std::string() : ProgramFile("calendars", Name, ".cal");
}

int PictureKind(const std::string& FileName)
{
  const std::string Lower = LowerAZ(FileName);
  if (EndsWith(Lower, ".jpg") || EndsWith(Lower, ".jpeg"))
    return 0;
  if (EndsWith(Lower, ".bmp"))
    return 1;
  if (EndsWith(Lower, ".gif"))
    return 2;
  if (EndsWith(Lower, ".png"))
    return 3;
  return -1;
}

std::vector<std::string> ListLanguages()
{
  return ListProgramFiles("languages", ".lan");
}

std::vector<std::string> ListCalStyles()
{
  return ListProgramFiles("calendars", ".cal");
}

void SwitchLanguage(const std::string& Name)
{
  if (!MultiLan)
    return;
  MultiLan->LoadLanguage(LanguageFilePath(Name));
  for (const QPointer<QObject>& Form : OpenForms())
    if (Form) // a form may close another while it retranslates
      SendMessageTo(Form, UM_RETRANSLATE, 0, 0);
}

std::string LangText(const std::string& Key)
{
  return MultiLan ? MultiLan->GetString(Key) : std::string();
}

QWidget* DialogOwner()
{
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  return QApplication::activeWindow();
}

bool ActivateOpenForm(const QMetaObject& FormClass, bool BringToFront, int Message, intptr_t WParam)
{
  for (const QPointer<QObject>& Form : OpenForms()) {
    if (!Form || !Form->metaObject()->inherits(&FormClass))
      continue;
    if (Message != 0)
      SendMessageTo(Form, Message, WParam, 0);
    if (auto* Window = qobject_cast<QWidget*>(Form); Window && BringToFront)
      BringForward(Window);
    return true;
  }
  return false;
}
