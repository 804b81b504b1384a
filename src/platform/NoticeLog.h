#pragma once
// The logging category "wendelo.notice", off by default, for why a change failed or took another
// way than the usual one: QT_LOGGING_RULES="wendelo.notice.debug=true" shows it. Declared here so
// that the platform routes can give their reasons too.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNotice)
