#pragma once
// The account of the effective user id, from the password database (local files, LDAP, ...).

#include "platform/Platform.h"

class TPosixAccount : public IUserAccount {
public:
  std::string AccountName() override;
};
