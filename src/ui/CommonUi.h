#pragma once
// The shared routines of Common.h that work on windows: the language switch that retranslates
// every open form, the three message boxes, and finding an open form.

#include "core/Common.h"

#include <cstdint>
#include <string>
#include <vector>

class QMetaObject;
class QWidget;

// Loads the language and sends UM_RETRANSLATE to every open form, the main window first.
void SwitchLanguage(const std::string& Name);

void ShowInfo(const std::string& Fmt, const std::vector<TFormatArg>& Args = {});
void ShowError(const std::string& Fmt, const std::vector<TFormatArg>& Args = {});
bool AskYesNo(const std::string& Fmt, const std::vector<TFormatArg>& Args, bool DefaultNo);
// A question that answers No by itself after Seconds; Fmt shows the seconds left (its one %d).
bool AskYesNoTimed(const std::string& Fmt, int Seconds, bool DefaultNo);
// The window a message box belongs to: the active one, if any.
QWidget* DialogOwner();
// Finds the open form of that class; sends it the message (when not 0) and brings it forward
// when asked. False when no such form is open.
bool ActivateOpenForm(const QMetaObject& FormClass, bool BringToFront, int Message,
                      intptr_t WParam);
