// Commands from the command line (wendelo --change, ...), which reach the running copy over the
// single-instance channel: each runs its tray menu item, as far as the menu allows it now (a
// paused change shows "Resume" and no "Pause", so --pause then does nothing).

#include "shell/Form_Main.h"

#include "core/CommandLine.h"

#include <QAction>

#include <utility>

bool TFrmMain::RunCommand(const QString& Word)
{
  const std::optional<TRemoteCommand> Command = RemoteCommandFromWord(Word);
  if (!Command)
    return false;
  static constexpr std::pair<TRemoteCommand, const char*> Items[] = {
      {TRemoteCommand::Change, "Pop_ChangeBG"},   {TRemoteCommand::Previous, "Pop_PreviousBG"},
      {TRemoteCommand::Clear, "Pop_ClearBG"},     {TRemoteCommand::Favorite, "Pop_FavBG"},
      {TRemoteCommand::Pause, "Pop_Pause"},       {TRemoteCommand::Resume, "Pop_Resume"},
      {TRemoteCommand::Settings, "Pop_Settings"}, {TRemoteCommand::Quit, "Pop_Exit"},
  };
  for (const auto& [Each, Name] : Items) {
    if (Each != *Command)
      continue;
    QAction* Item = MenuItem(Name);
    if (!Item)
      return false;
    UpdatePreviousItem(); // the history may have moved since the menu was last open
    // The menu item's own click (Pop_ChangeBGClick, ..., Pop_ExitClick), when the menu offers it.
    if (Item->isVisible() && Item->isEnabled())
      Item->trigger();
    return true;
  }
  return false;
}
