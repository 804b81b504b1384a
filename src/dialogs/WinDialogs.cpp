#include "dialogs/WinDialogs.h"

#include "platform/PathSyntax.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace {
TBrowseHook BrowseHook;

QString ToQt(const std::string& Text)
{
  return QString::fromStdString(Text);
}

std::string FromQt(const QString& Text)
{
  return Text.toStdString();
}

std::string NativePath(const QString& Path)
{
  return FromQt(QDir::toNativeSeparators(Path));
}

// The "\0"-ended pieces of a buffer up to the first empty one (or the buffer's end).
std::vector<std::string> Pieces(const std::string& Buffer)
{
  std::vector<std::string> Result;
  size_t Start = 0;
  while (Start < Buffer.size()) {
    const size_t End = std::min(Buffer.find('\0', Start), Buffer.size());
    if (End == Start)
      break;
    Result.push_back(Buffer.substr(Start, End - Start));
    Start = End + 1;
  }
  return Result;
}

bool IsSeparator(char C)
{
  return C == '/' || C == '\\' || C == PathSeparator;
}

// The system's own absolute form, and the Windows forms ("\dir", "X:\dir") on every system,
// since a name the dialog hands back in either form must not be joined to the folder again.
bool IsAbsolutePiece(const std::string& Piece)
{
  if (!Piece.empty() && IsSeparator(Piece[0]))
    return true;
  return Piece.size() >= 4 && Piece[1] == ':' && (Piece[2] == '\\' || Piece[2] == '/');
}

// "*.*" means every file on Windows; Qt's "*.*" would leave out names without a dot.
QString QtPattern(const QString& Pattern)
{
  return Pattern == QLatin1String("*.*") ? QStringLiteral("*") : Pattern;
}
} // namespace

std::vector<std::string> QtNameFilters(const std::string& Filter)
{
  std::vector<std::string> Result;
  const std::vector<std::string> Parts = Pieces(Filter);
  for (size_t I = 0; I + 1 < Parts.size(); I += 2) {
    QStringList Patterns;
    for (const QString& Pattern : ToQt(Parts[I + 1]).split(QLatin1Char(';')))
      if (const QString P = Pattern.trimmed(); !P.isEmpty())
        Patterns << QtPattern(P);
    if (Patterns.isEmpty())
      continue;
    Result.push_back(Parts[I] + " (" + FromQt(Patterns.join(QLatin1Char(' '))) + ")");
  }
  return Result;
}

TFileNames FileNamesFromBuffer(const std::string& Buffer, bool MultiSelect)
{
  const std::vector<std::string> Parts = Pieces(Buffer);
  if (Parts.empty())
    return {};
  if (!MultiSelect || Parts.size() == 1)
    return {Parts[0]};
  std::string Folder = Parts[0];
  if (!IsSeparator(Folder.back()))
    Folder += PathSeparator;
  TFileNames Names;
  for (size_t I = 1; I < Parts.size(); ++I)
    Names.push_back(IsAbsolutePiece(Parts[I]) ? Parts[I] : Folder + Parts[I]);
  return Names;
}

void SetBrowseForFolderHook(TBrowseHook Hook)
{
  BrowseHook = std::move(Hook);
}

bool BrowseForFolder(QWidget* Owner, const std::string& Title, const std::string& Root,
                     std::string& Folder)
{
  // A folder that is gone is not preselected; the caller's value stays until the user chooses.
  std::string Start = (!Folder.empty() && QFileInfo(ToQt(Folder)).isDir()) ? Folder : "";
  if (BrowseHook) {
    if (!BrowseHook(Start))
      return false;
    Folder = Start;
    return true;
  }

  QFileDialog Dialog(Owner, ToQt(Title));
  Dialog.setFileMode(QFileDialog::Directory);
  Dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!Start.empty())
    Dialog.setDirectory(ToQt(Start));
  else if (!Root.empty())
    Dialog.setDirectory(ToQt(Root));
  if (Dialog.exec() != QDialog::Accepted)
    return false;
  const QStringList Chosen = Dialog.selectedFiles();
  if (Chosen.isEmpty() || Chosen.first().isEmpty())
    return false;
  Folder = NativePath(Chosen.first());
  return true;
}

bool FileDialog(bool Open, QWidget* Owner, const std::string& Filter, const std::string& FileName,
                const std::string& InitialDir, const std::string& Title,
                const std::string& DefaultExt, int FilterIndex, bool MultiSelect,
                TFileNames& FileNames)
{
  FileNames.clear();
  QFileDialog Dialog(Owner, ToQt(Title), ToQt(InitialDir));
  // The open dialog takes existing files only; the save dialog asks before overwriting (Qt's
  // default) and, like the open one, wants an existing folder.
  Dialog.setAcceptMode(Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  Dialog.setFileMode(!Open         ? QFileDialog::AnyFile
                     : MultiSelect ? QFileDialog::ExistingFiles
                                   : QFileDialog::ExistingFile);
  if (!DefaultExt.empty()) {
    QString Suffix = ToQt(DefaultExt);
    while (Suffix.startsWith(QLatin1Char('.')))
      Suffix.remove(0, 1);
    Dialog.setDefaultSuffix(Suffix);
  }
  QStringList Filters;
  for (const std::string& F : QtNameFilters(Filter))
    Filters << ToQt(F);
  if (!Filters.isEmpty()) {
    Dialog.setNameFilters(Filters);
    // 1-based as in the filter list; 0 and anything outside it choose the first.
    const int Index = (FilterIndex >= 1 && FilterIndex <= Filters.size()) ? FilterIndex - 1 : 0;
    Dialog.selectNameFilter(Filters[Index]);
  }
  if (!FileName.empty())
    Dialog.selectFile(ToQt(FileName));
  if (Dialog.exec() != QDialog::Accepted)
    return false;

  // Qt names full paths; they are laid out as the system dialog's buffer would hold them.
  const QStringList Chosen = Dialog.selectedFiles();
  if (Chosen.isEmpty())
    return false;
  std::string Buffer;
  if (!MultiSelect || Chosen.size() == 1) {
    Buffer = NativePath(Chosen.first()) + '\0';
  } else {
    const QDir Folder = Dialog.directory();
    Buffer = NativePath(Folder.absolutePath()) + '\0';
    for (const QString& Path : Chosen) {
      const QFileInfo Info(Path);
      Buffer += (QDir(Info.absolutePath()) == Folder ? FromQt(Info.fileName()) : NativePath(Path));
      Buffer += '\0';
    }
  }
  Buffer += '\0';
  FileNames = FileNamesFromBuffer(Buffer, MultiSelect);
  return !FileNames.empty();
}

bool OpenFileDialog(QWidget* Owner, const std::string& Filter, const std::string& FileName,
                    const std::string& InitialDir, const std::string& Title,
                    const std::string& DefaultExt, int FilterIndex, bool MultiSelect,
                    TFileNames& FileNames)
{
  return FileDialog(true, Owner, Filter, FileName, InitialDir, Title, DefaultExt, FilterIndex,
                    MultiSelect, FileNames);
}
