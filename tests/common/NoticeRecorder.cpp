/*
 * Turns each UM_NOTICE event into a code and a text, and leaves other events to QObject.
 */
#include "NoticeRecorder.h"

#include "core/Messages.h"

bool TNoticeRecorder::event(QEvent* Event)
{
  if (Event->type() != static_cast<QEvent::Type>(UM_NOTICE))
    return QObject::event(Event);
  const auto* Message = static_cast<TMessageEvent*>(Event);
  Codes.push_back(Message->WParam);
  // LParam holds the address of a string or null. The text is copied, so the record does not
  // depend on the sender's string.
  const auto* Detail = reinterpret_cast<const std::string*>(Message->LParam);
  Details.push_back(Detail ? *Detail : std::string());
  return true;
}
