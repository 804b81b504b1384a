#pragma once
// Why a change failed. Failures become one notice code for the user; the reason goes to the
// logging category "wendelo.notice", off by default:
// QT_LOGGING_RULES="wendelo.notice.debug=true" shows it.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNotice)

// Only inside a catch block: logs the exception being handled as the reason Step failed.
void LogCurrentFailure(const char* Step);
