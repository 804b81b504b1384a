#pragma once
// The seam of the three message boxes of Common.h (ShowInfo, ShowError, AskYesNo): tests answer
// them without a window. The boxes themselves are declared in Common.h.

#include <functional>
#include <string>

class QWidget;

enum class TMessageBoxKind { Info, Error, Query };

struct TMessageBoxRequest {
  TMessageBoxKind Kind;
  std::string Caption;
  std::string Text;
  bool DefaultNo = false; // Query only: No is the default button
  QWidget* Owner = nullptr;
  int Seconds = 0; // a query that answers No by itself after so many seconds; 0: it waits
};

// While a hook is set, no box is shown: the hook gets each request and answers it (true for Yes;
// the answer of an Info or Error box is ignored). An empty hook brings the real boxes back.
using TMessageBoxHook = std::function<bool(const TMessageBoxRequest&)>;
void SetMessageBoxHook(TMessageBoxHook Hook);
