#pragma once
// Operating-system service: a folder that only this user can write in. The program's data folder
// may sit in a folder others can write (a portable copy on a shared disk); a link planted in it
// would make a save write into a file of the user's elsewhere.

#include <string>

// True when Folder is a folder (not a link to one) of this user's that no one else may write in;
// a folder of the user's that others may write in is closed to them first.
bool MakeFolderPrivate(const std::string& Folder);
