#pragma once
// The operating system's side of the single-instance channel: whose copy is at the other end,
// and where the channel of this user lives. Plain C++, so the Windows side compiles without Qt.

#include <cstdint>
#include <string>

// This user's tag in the channel's name: the user id on POSIX systems, the user name on Windows.
std::string InstanceUserTag();
// The folder of the lock file (and of the socket), always one of this user's own: on POSIX
// systems $XDG_RUNTIME_DIR when it is this user's and closed to others, else a folder made
// closed to others in the user's cache folder; empty when there is none (a shared folder such
// as /tmp is never used: anyone could plant the lock there). On Windows TempFolder, which is the
// user's own there.
std::string InstanceFolder(const std::string& TempFolder);
// The server name QLocalServer listens on: a socket path on POSIX systems, a pipe name on
// Windows.
std::string InstanceServerName(const std::string& Folder, const std::string& BaseName);
// The connected peer runs as this user.
bool InstancePeerIsThisUser(intptr_t Descriptor);
// The socket at Name exists and belongs to this user (always true where the name is no path).
bool InstanceSocketIsThisUsers(const std::string& Name);
