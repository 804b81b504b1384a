#pragma once
// Stands in for the main window: records the notice codes sent to it, in order.

#include <QObject>
#include <cstdint>
#include <vector>

class TNoticeRecorder : public QObject {
public:
  bool event(QEvent* Event) override;
  std::vector<int64_t> Codes;
  std::vector<std::string> Details; // one per code; empty where the notice had none
};
