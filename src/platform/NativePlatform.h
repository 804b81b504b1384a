#pragma once

#include "platform/Platform.h"

// The services of the system the program was built for (linux/ or windows/).
std::unique_ptr<TPlatform> CreateNativePlatform();
