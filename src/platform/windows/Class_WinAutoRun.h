#pragma once
// The log-on entry as the value "Wendelo" under the user's Run key.

#include "platform/Platform.h"

class TWinAutoRun : public IAutoRun {
public:
  void UpdateAutoRun(const std::string& ExePath, bool AutoRun, bool AutoExit) override;
};
