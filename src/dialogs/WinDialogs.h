#pragma once
// The folder picker and the open and save dialogs, on Qt's file dialogs.

#include <functional>
#include <string>
#include <vector>

class QWidget;

using TFileNames = std::vector<std::string>; // full paths

// True when the user chose a folder, whose full path is then in Folder. A Folder that is not an
// existing folder is not preselected. Root, when not empty, is where the picker starts when
// there is no folder to preselect.
bool BrowseForFolder(QWidget* Owner, const std::string& Title, const std::string& Root,
                     std::string& Folder);
// The open (Open true) or save dialog. Filter is the language files' series of description and
// pattern pairs, each part ended by "\0", with one more "\0" at the end.
bool FileDialog(bool Open, QWidget* Owner, const std::string& Filter, const std::string& FileName,
                const std::string& InitialDir, const std::string& Title,
                const std::string& DefaultExt, int FilterIndex, bool MultiSelect,
                TFileNames& FileNames);
bool OpenFileDialog(QWidget* Owner, const std::string& Filter, const std::string& FileName,
                    const std::string& InitialDir, const std::string& Title,
                    const std::string& DefaultExt, int FilterIndex, bool MultiSelect,
                    TFileNames& FileNames);

// The parts that the dialogs' results and filters go through, on their own for the tests.

// Filter as Qt name filters, one "description (*.a *.b)" per pair in order; the pattern list's
// ";" separators become blanks. The list ends at an empty description or at the final "\0".
std::vector<std::string> QtNameFilters(const std::string& Filter);
// The names a file dialog's result buffer holds: "\0"-ended pieces, closed by an empty one.
// Without MultiSelect, or when only one piece is there, the first piece is the one full path.
// Otherwise the first piece is a folder and each further piece a name in it, taken as it is when
// already absolute ("/", "\" or "X:\" at its start), else joined to the folder with one
// separator.
TFileNames FileNamesFromBuffer(const std::string& Buffer, bool MultiSelect);

// Test seam: while set, BrowseForFolder asks the hook instead of showing a picker. The hook gets
// the folder to preselect (already emptied when it does not exist) and returns the user's choice
// (false for Cancel) through Folder.
using TBrowseHook = std::function<bool(std::string& Folder)>;
void SetBrowseForFolderHook(TBrowseHook Hook);
