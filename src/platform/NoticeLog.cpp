/*
 * Defines the notice category; its QtWarningMsg threshold passes warnings but drops debug and info
 * messages.
 */
#include "platform/NoticeLog.h"

Q_LOGGING_CATEGORY(lcNotice, "wendelo.notice", QtWarningMsg)
