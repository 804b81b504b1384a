#pragma once
// Termination requests from outside (on Unix: SIGTERM, SIGINT, SIGHUP) turned into a call on the
// main thread, so that they take the program's normal shut-down road and nothing is lost.

#include <functional>

// Installs the handlers once; OnRequest runs on the main thread's event loop.
void InstallShutdownSignals(std::function<void()> OnRequest);
