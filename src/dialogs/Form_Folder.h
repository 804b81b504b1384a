#pragma once
// The modal "Add/Edit Background Folder" dialog and the routine that runs it.

#include <string>

// Runs the folder dialog on Folder (empty to add one) and SubFolders. True on OK, with both
// arguments changed to what the user chose; false leaves them as they were.
bool EditFolder(std::string& Folder, bool& SubFolders);
