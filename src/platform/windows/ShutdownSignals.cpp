#include "platform/ShutdownSignals.h"

// Windows ends a session through WM_QUERYENDSESSION, which Qt turns into its commit-data
// request; the program handles that itself, so nothing is installed here.
void InstallShutdownSignals(std::function<void()>) {}
