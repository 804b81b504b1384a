#pragma once
// The signed-in user's name from GetUserName, or the USERNAME variable when that fails.

#include "platform/Platform.h"

class TWinAccount : public IUserAccount {
public:
  std::string AccountName() override;
};
