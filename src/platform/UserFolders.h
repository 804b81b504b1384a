#pragma once
// Operating-system service: the user's own folders, as the bytes the system gives. On Linux a
// home folder whose name is not UTF-8 must stay exactly that name, which a QString would not.

#include <string>

// Where programs keep the user's settings ($XDG_CONFIG_HOME, else ~/.config; %LOCALAPPDATA% on
// Windows), without a trailing slash; empty when there is none.
std::string UserConfigFolder();
