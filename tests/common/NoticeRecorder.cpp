#include "NoticeRecorder.h"

#include "core/Messages.h"

bool TNoticeRecorder::event(QEvent* Event)
{
  if (Event->type() != static_cast<QEvent::Type>(UM_NOTICE))
    return QObject::event(Event);
  Codes.push_back(static_cast<TMessageEvent*>(Event)->WParam);
  return true;
}
