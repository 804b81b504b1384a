#pragma once
// The program's one main window. Never shown: it owns the tray icon and its menu, the change
// and calendar timers, the global hot keys and the handlers of the program's messages.

#include "core/Format.h"
#include "data/Types.h"
#include "platform/Platform.h"

#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class THotKeys;
class TThdAutoChange;
class TTimer;

namespace Ui {
class TFrmMain;
}

// Balloon icon kinds of the notices.
enum TBalloonIcon { biNone = 0, biInfo = 1, biWarning = 2, biError = 3 };

// How long a new screen mode waits for the user's "keep it" before the old one comes back.
inline constexpr int KeepModeSeconds = 15;

class TFrmMain : public QMainWindow {
  Q_OBJECT

public:
  explicit TFrmMain(QWidget* Parent = nullptr);
  ~TFrmMain() override;

  QMenu* Pop() const;
  QAction* MenuItem(const char* Name) const;
  QMenu* SubMenu(const char* Name) const;
  QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
  TTimer* TimerBG() const { return FTimerBG; }
  TTimer* TimerCal() const { return FTimerCal; }
  bool Paused() const;
  // The change thread started last, while it runs (empty once it has ended).
  TThdAutoChange* ChangeThread() const;

  // Runs the hot key's command, as the menu item would.
  void HandleHotKey(int Id);
  // A command from the command line (wendelo --change, ...; see core/CommandLine.h), run as its
  // tray menu item would run as far as the menu allows it now (Form_Main_Commands.cpp). False
  // for a word that is no command.
  bool RunCommand(const QString& Word);
  // The global hot keys: change, clear, favourite, previous.
  static constexpr int HotKeyCount = 4;
  void RegisterHotKeys();

signals:
  // Every balloon the window asks the tray for (also when no tray host shows it).
  void balloonRequested(const QString& Title, const QString& Text, int Icon, int TimeoutMs);

public slots:
  void PopPopup();
  void TrayIconClick();
  void TrayIconDblClick();
  void TimerBGTimer();
  void TimerCalTimer();
  void Pop_ChangeBGClick();
  void Pop_PreviousBGClick();
  void Pop_ResumeClick();
  void Pop_PauseClick();
  void Pop_ClearBGClick();
  void Pop_FavBGClick();
  void Pop_ClearRecentClick();
  void Pop_OpenPictureClick();
  void Pop_ShowInFolderClick();
  void Pop_SetFavoriteClick();
  void Pop_NeverShowClick();
  void OpenSettings();
  void Pop_UserManualClick();
  void Pop_SetupClick();
  void Pop_WebClick();
  void Pop_SupportClick();
  void Pop_AboutClick();
  void Pop_ExitClick();
  void Pop_MonitorModeClick();

protected:
  bool event(QEvent* Event) override;

private:
  TShortCut HotKeyOf(int Index) const; // change, clear, favourite, previous
  void ShowHotKeysFailed(const bool (&Failed)[HotKeyCount]);
  void HotKeyRefused(int Id);
  // A scan, a composition or a desktop call of a change has not ended yet.
  bool ChangeUnderWay() const;
  // A step of a change ended: the change asked for meanwhile, or the autoexit ending, follows.
  void ChangeStepEnded();
  void FormCreate();
  void ConnectMenu();
  void SetPictures();
  void ShowTrayIcon();
  void StartUpChange();
  void HonourAutoExit();
  void ApplyTimerInterval();
  QAction* AddMenuItem(QMenu* Parent, const QString& Caption, void (TFrmMain::*Click)());
  void ClearMenuExceptLast(QMenu* Menu, int Keep);
  void BuildRecentMenu();
  void RecentItemClick();
  void BuildFoldersMenu();
  void FolderItemClick();
  void BuildCalStylesMenu();
  void CalStyleItemClick();
  void Pop_BGPosSubClick();
  void BuildScreenMenu();
  void ScreenModeItemClick();
  void CheckCurrentScreenMode();
  void CheckMonitorMode();
  // "Previous Background" offered only when the history has a picture before the current one.
  void UpdatePreviousItem();
  void ApplyMonitorMode();
  void ShowNotice(const std::string& Title, const std::string& Fmt,
                  const std::vector<TFormatArg>& Args, int Icon);
  void HandleNotice(int Code, const std::string& Detail = {});
  void HandleSettingsChanged(intptr_t WParam);
  void UpdateAutoRun();
  void Retranslate();
  void UpdateHint();
  void OnTrayActivated(QSystemTrayIcon::ActivationReason Reason);
  bool TrayIconPlaced() const;
  void ShowWaitingBalloons();
  void AnnounceNoTray();
  void NotifyDesktop(const QString& Title, const QString& Text, int Icon);

  std::unique_ptr<Ui::TFrmMain> FUi;
  QSystemTrayIcon* FTrayIcon = nullptr;
  TTimer* FTimerBG = nullptr;
  TTimer* FTimerCal = nullptr;
  QTimer* FClickDelay = nullptr;
  QTimer* FTrayRetry = nullptr;
  int FTrayRetries = 0;
  bool FNoTray = false;             // no tray host came: balloons go to the desktop's notifications
  bool FStatusNotifierTray = false; // see OnTrayActivated
  bool FCommandFailureTold = false; // the balloon of a command that did not start, once
  // Balloons asked for before the tray host has placed the icon wait for it (a balloon shown
  // earlier points at the screen's corner), but only at start-up and only so long.
  struct TBalloon {
    QString Title;
    QString Text;
    int Icon;
  };
  std::vector<TBalloon> FWaitingBalloons;
  QTimer* FBalloonWait = nullptr;
  int FBalloonWaits = 0;
  QPointer<TThdAutoChange> FChangeThread;
  bool FScanning = false;    // FChangeThread has not completed yet
  bool FChangeAgain = false; // a change was asked for while one was under way
  bool FEndWhenDone = false; // autoexit: end once the start-up change has completely ended
  std::vector<TDisplayMode> FScreenModes;
  std::unique_ptr<THotKeys> FHotKeys;
};
