#pragma once
// Why a change failed. Failures become one notice code for the user; the reason goes to the
// logging category "wendelo.notice" (platform/NoticeLog.h), off by default.

#include "platform/NoticeLog.h"

// Only inside a catch block: logs the exception being handled as the reason Step failed.
void LogCurrentFailure(const char* Step);
