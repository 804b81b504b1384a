#pragma once
// The program's window messages as custom events with the design's numbers, always delivered
// synchronously (QCoreApplication::sendEvent).

#include <QEvent>
#include <cstdint>
#include <string>

class QObject;

inline constexpr int UM_NOTICE = 0x046B;
inline constexpr int UM_SETTINGS_CHANGED = 0x052D;
// UM_SETTINGS_CHANGED's wParam: the low byte is non-zero when the calendar changed; this bit is
// set when the monitor mode changed.
inline constexpr intptr_t MonitorModeChangedFlag = 0x100;
// Set when the background is to change at once (the getting-started wizard's Finish).
inline constexpr intptr_t ChangeNowFlag = 0x200;
inline constexpr int UM_RETRANSLATE = 0x05F3;

class TMessageEvent : public QEvent {
public:
  TMessageEvent(int Message, intptr_t WParam = 0, intptr_t LParam = 0)
      : QEvent(static_cast<QEvent::Type>(Message)), WParam(WParam), LParam(LParam)
  {
  }
  int Message() const { return static_cast<int>(type()); }

  intptr_t WParam;
  intptr_t LParam;
  intptr_t Result = 0;
};

// The object that stands for the main window (notices go there); may be none.
void SetMainForm(QObject* Form);
QObject* MainForm();

// Delivers the message at once and returns the handler's result (0 when there is no target).
intptr_t SendMessageTo(QObject* Target, int Message, intptr_t WParam = 0, intptr_t LParam = 0);
// UM_NOTICE with the code to the main window. Detail, when given, travels as lParam (a pointer to
// the string, valid during the synchronous delivery): what the notice names (the picture that
// did not load, the package to install).
void SendNotice(int Code, const std::string* Detail = nullptr);
