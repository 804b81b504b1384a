#pragma once
// The folder picker and the open and save dialogs, on Qt's file dialogs.

#include <functional>
#include <string>
#include <vector>

class QWidget;

using TFileNames = std::vector<std::string>; // full paths

// True when the user chose a folder, whose full path is then in Folder. A Folder that is not an
// existing folder is not preselected. Root, when not empty, is where the picker starts instead.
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

// Test seam: while set, BrowseForFolder asks the hook instead of showing a picker. The hook gets
// the folder to preselect (already emptied when it does not exist) and returns the user's choice
// (false for Cancel) through Folder.
using TBrowseHook = std::function<bool(std::string& Folder)>;
void SetBrowseForFolderHook(TBrowseHook Hook);
