#pragma once
// The background client processes (swaybg) of one Wayland compositor, found in /proc. Only
// processes of this user whose environment names the same compositor socket count: another
// user's, or a nested compositor's, background is never touched.

#include <string>
#include <sys/types.h>
#include <vector>

// The socket WAYLAND_DISPLAY names: absolute, or relative to XDG_RUNTIME_DIR. Empty when there is
// none.
std::string WaylandSocketOf(const std::string& RuntimeDir, const std::string& Display);
// The socket of this process's session.
std::string SessionWaylandSocket();

// True when a process named Comm with the NUL-separated environment Environ is a client of the
// compositor at Socket.
bool IsClientOf(const std::string& Comm, const std::string& Environ, const std::string& Program,
                const std::string& Socket);

// This user's processes named Program that are clients of Socket.
std::vector<pid_t> BackgroundClients(const std::string& Program, const std::string& Socket);

// Waits until the process has stopped using the processor for a while (it has read its picture
// and drawn it) or TimeoutMs passed. False when it ended meanwhile.
bool WaitUntilSettled(pid_t Pid, int TimeoutMs);

// Ends the process if it is still Program of this user and a client of Socket.
void EndBackgroundClient(pid_t Pid, const std::string& Program, const std::string& Socket);
