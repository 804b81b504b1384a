// Tray balloons for the notices, the hot keys' registration and commands, and the log-on entry.

#include "shell/Form_Main.h"

#include "core/Common.h"
#include "core/FailureLog.h"
#include "data/Class_Settings.h"
#include "engine/ChangeBG.h"
#include "platform/Platform.h"
#include "shell/Class_HotKeys.h"
#include "ui_Form_Main.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>

namespace {
constexpr int BalloonTimeoutMs = 25000;
// How long start-up balloons wait for the tray host to place the icon (steps of the main window's
// balloon wait timer, 150 ms each).
constexpr int BalloonWaitLimit = 20;
constexpr size_t WaitingBalloonLimit = 20; // while no tray host has come yet
constexpr int TitleLimit = 63;
constexpr int TextLimit = 255;

struct TNoticeRow {
  int Code;
  const char* TitleKey;
  const char* TextKey;
  int Icon;
};

constexpr TNoticeRow NoticeTable[] = {
    {ncLoadFailed, "S_BLN_BG_0", "S_BLN_BG_1", biError},
    {ncCalendarFailed, "S_BLN_CAL_0", "S_BLN_CAL_1", biError},
    {ncNoPicture, "S_BLN_EMPTY_0", "S_BLN_EMPTY_1", biWarning},
    {ncOnlyOne, "S_BLN_ONLYONE_0", "S_BLN_ONLYONE_1", biWarning},
    {ncSaveFailed, "S_BLN_SAVEBG_0", "S_BLN_SAVEBG_1", biError},
    {ncApplyFailed, "S_BLN_REFRESHBG_0", "S_BLN_REFRESHBG_1", biError},
    {ncUnexpected, "S_BLN_UNEXPECTED_0", "S_BLN_UNEXPECTED_1", biError},
    {ncRunning, "S_BLN_RUNNING_0", "S_BLN_RUNNING_1", biInfo},
    {ncCommandFailed, "S_BLN_COMMAND_0", "S_BLN_COMMAND_1", biWarning},
};

QSystemTrayIcon::MessageIcon TrayIconKind(int Icon)
{
  switch (Icon) {
  case biInfo:
    return QSystemTrayIcon::Information;
  case biWarning:
    return QSystemTrayIcon::Warning;
  case biError:
    return QSystemTrayIcon::Critical;
  default:
    return QSystemTrayIcon::NoIcon;
  }
}

// The hot keys in their fixed order: change, clear, favourite, previous.
const char* const HotKeyNames[TFrmMain::HotKeyCount] = {HotKeyNameChangeBG, HotKeyNameClearBG,
                                                        HotKeyNameFavBG, HotKeyNamePreviousBG};
const char* const HotKeyLineKeys[TFrmMain::HotKeyCount] = {"S_BLN_HOTKEY_2", "S_BLN_HOTKEY_3",
                                                           "S_BLN_HOTKEY_4", "S_BLN_HOTKEY_5"};
} // namespace

void TFrmMain::ShowNotice(const std::string& Title, const std::string& Fmt,
                          const std::vector<TFormatArg>& Args, int Icon)
{
  const QString T = QString::fromStdString(Title).left(TitleLimit);
  const QString Text = QString::fromStdString(Format(Fmt, Args)).left(TextLimit);
  qCDebug(lcNotice).noquote() << "balloon:" << T << "|" << Text;
  emit balloonRequested(T, Text, Icon, BalloonTimeoutMs);
  if (FNoTray) {
    NotifyDesktop(T, Text, Icon);
    return;
  }
  if (!FTrayIcon->isVisible()) {
    // Kept for the tray host that may still come, or for the notifications if none does.
    if (FWaitingBalloons.size() < WaitingBalloonLimit)
      FWaitingBalloons.push_back({T, Text, Icon});
    return;
  }
  if (!FWaitingBalloons.empty() || (!TrayIconPlaced() && FBalloonWaits < BalloonWaitLimit)) {
    FWaitingBalloons.push_back({T, Text, Icon});
    FBalloonWait->start();
    return;
  }
  FTrayIcon->showMessage(T, Text, TrayIconKind(Icon), BalloonTimeoutMs);
}

// An icon embedded in an X11 tray has its place on the screen; one that is not placed yet, or
// one shown through a StatusNotifierItem host (whose place Qt never learns), has none.
bool TFrmMain::TrayIconPlaced() const
{
  const QRect Place = FTrayIcon->geometry();
  return Place.isValid() && Place.topLeft() != QPoint(0, 0);
}

void TFrmMain::ShowWaitingBalloons()
{
  ++FBalloonWaits;
  if (!TrayIconPlaced() && FBalloonWaits < BalloonWaitLimit)
    return;
  FBalloonWait->stop();
  FBalloonWaits = BalloonWaitLimit; // from now on balloons go out at once
  qCDebug(lcNotice) << "tray icon at" << FTrayIcon->geometry();
  const std::vector<TBalloon> Waiting = std::move(FWaitingBalloons);
  FWaitingBalloons.clear();
  for (const TBalloon& B : Waiting)
    FTrayIcon->showMessage(B.Title, B.Text, TrayIconKind(B.Icon), BalloonTimeoutMs);
}

void TFrmMain::AnnounceNoTray()
{
  qCWarning(lcNotice) << "no tray host: notices go to the desktop's notifications";
  ShowNotice(LangText("S_BLN_NOTRAY_0"), LangText("S_BLN_NOTRAY_1"), {}, biInfo);
  const std::vector<TBalloon> Waiting = std::move(FWaitingBalloons);
  FWaitingBalloons.clear();
  for (const TBalloon& B : Waiting)
    NotifyDesktop(B.Title, B.Text, B.Icon);
}

// A notice that neither a tray nor a notification server shows is at least logged.
void TFrmMain::NotifyDesktop(const QString& Title, const QString& Text, int Icon)
{
  IDesktopNotifier* Notifier = PlatformInstalled() ? Platform().Notifier.get() : nullptr;
  auto Lost = [Title, Text](const std::string& Reason) {
    qCWarning(lcNotice).noquote() << "notice not shown (" << QString::fromStdString(Reason)
                                  << "):" << Title << "|" << Text;
  };
  if (!Notifier) {
    Lost("no tray and no notification service");
    return;
  }
  const auto Kind = Icon == biError     ? IDesktopNotifier::TKind::Error
                    : Icon == biWarning ? IDesktopNotifier::TKind::Warning
                                        : IDesktopNotifier::TKind::Info;
  Notifier->Notify(Title.toStdString(), Text.toStdString(), Kind, Lost);
}

void TFrmMain::HandleNotice(int Code, const std::string& Detail)
{
  // Started again where no tray icon shows: the settings window is the way in.
  if (Code == ncRunning && FNoTray) {
    OpenSettings();
    return;
  }
  qCDebug(lcNotice) << "notice" << Code << Detail.c_str();
  // A command that does not start fails at every change: told once a session, logged always.
  if (Code == ncCommandFailed && std::exchange(FCommandFailureTold, true))
    return;
  for (const TNoticeRow& Row : NoticeTable) {
    if (Row.Code != Code)
      continue;
    // The desktop's wallpaper program is missing: say which package brings it.
    if (Code == ncApplyFailed && !Detail.empty()) {
      ShowNotice(LangText(Row.TitleKey), LangText("S_BLN_REFRESHBG_2"), {Detail}, Row.Icon);
      return;
    }
    // Pictures there were, all below the size limit: how many, and where the limit is set.
    if (Code == ncNoPicture && !Detail.empty()) {
      ShowNotice(LangText(Row.TitleKey), LangText("S_BLN_EMPTY_2"),
                 {Detail, std::to_string(Settings->SkipSize() / 1024)}, Row.Icon);
      return;
    }
    std::vector<TFormatArg> Args;
    if (Code == ncLoadFailed) // with a picture on each monitor, the one that failed
      Args = {Detail.empty() ? Settings->CurBGFile() : Detail};
    else if (Code == ncCalendarFailed)
      Args = {Settings->CalStyle(), CalStylePath(Settings->CalStyle())};
    else if (Code == ncRunning)
      Args = {std::string(ProgramVersion)};
    else if (Code == ncCommandFailed)
      Args = {Detail};
    ShowNotice(LangText(Row.TitleKey), LangText(Row.TextKey), Args, Row.Icon);
    return;
  }
}

void TFrmMain::RegisterHotKeys()
{
  // All are let go first, so that keys swapped between two commands do not meet themselves.
  for (const char* Name : HotKeyNames)
    FHotKeys->SetHotKey(0, Name);
  bool Failed[HotKeyCount] = {};
  for (int I = 0; I < HotKeyCount; ++I)
    Failed[I] = !FHotKeys->SetHotKey(HotKeyOf(I), HotKeyNames[I]);
  ShowHotKeysFailed(Failed);
}

TShortCut TFrmMain::HotKeyOf(int Index) const
{
  const TShortCut Keys[HotKeyCount] = {Settings->HotChangeBG(), Settings->HotClearBG(),
                                       Settings->HotFavBG(), Settings->HotPreviousBG()};
  return Index >= 0 && Index < HotKeyCount ? Keys[Index] : 0;
}

void TFrmMain::ShowHotKeysFailed(const bool (&Failed)[HotKeyCount])
{
  std::vector<TFormatArg> Parts;
  bool AnyFailed = false;
  for (int I = 0; I < HotKeyCount; ++I) {
    std::string Part;
    if (Failed[I]) {
      Part = LangText(HotKeyLineKeys[I]) + THotKeys::ShortCutText(HotKeyOf(I)) + "\r\n";
      AnyFailed = true;
    }
    Parts.emplace_back(Part);
  }
  if (AnyFailed)
    ShowNotice(LangText("S_BLN_HOTKEY_0"), LangText("S_BLN_HOTKEY_1"), Parts, biError);
}

// A key the desktop portal did not bind, after it had been taken on.
void TFrmMain::HotKeyRefused(int Id)
{
  bool Failed[HotKeyCount] = {};
  for (int I = 0; I < HotKeyCount && I < FHotKeys->Count(); ++I)
    Failed[I] = FHotKeys->IdAt(I) == Id;
  ShowHotKeysFailed(Failed);
}

void TFrmMain::HandleHotKey(int Id)
{
  // Entries 0 to 3 are change, clear, favourite and previous, in the order RegisterHotKeys sets
  // them.
  int Index = 0;
  while (Index < HotKeyCount && Index < FHotKeys->Count() && FHotKeys->IdAt(Index) != Id)
    ++Index;
  if (Index >= FHotKeys->Count())
    return;
  switch (Index) {
  case 0:
    Pop_ChangeBGClick();
    break;
  case 1:
    Pop_ClearBGClick();
    break;
  case 2:
    Pop_FavBGClick();
    break;
  case 3:
    Pop_PreviousBGClick();
    break;
  default:
    break;
  }
}

void TFrmMain::UpdateAutoRun()
{
  if (RunningFromBuildTree()) {
    qCDebug(lcNotice) << "started from its build folder: the log-on entry is left as it is";
    return;
  }
  if (PlatformInstalled() && Platform().AutoRun)
    Platform().AutoRun->UpdateAutoRun(QCoreApplication::applicationFilePath().toStdString(),
                                      Settings->AutoRun(), Settings->AutoExit());
}
