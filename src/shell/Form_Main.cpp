#include "shell/Form_Main.h"

#include "core/Common.h"
#include "core/Messages.h"
#include "core/ProductLinks.h"
#include "core/ProgramEnd.h"
#include "core/ShellOpen.h"
#include "data/Class_BGList.h"
#include "data/Class_NeverList.h"
#include "data/Class_Settings.h"
#include "data/TextUtil.h"
#include "dialogs/Form_About.h"
#include "dialogs/Form_Help.h"
#include "dialogs/Form_Settings.h"
#include "dialogs/Form_Setup.h"
#include "engine/ChangeBG.h"
#include "engine/Class_ChangeRoad.h"
#include "engine/Thread_AutoChange.h"
#include "lang/Class_MultiLan.h"
#include "lang/StringRes.h"
#include "platform/Platform.h"
#include "shell/Class_HotKeys.h"
#include "shell/Class_ImageList.h"
#include "shell/Class_ScreenWatcher.h"
#include "shell/Class_Timer.h"
#include "ui/CommonUi.h"
#include "ui/FormTexts.h"
#include "ui_Form_Main.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <filesystem>

namespace {
constexpr int CalendarTickMs = 10000;
// Log-on start races the panel: look for a tray host for a while; with none by then the program
// says so through the desktop's notifications, and still takes a tray host that comes later.
constexpr int TrayRetryMs = 1000;
constexpr int TrayRetryLimit = 15;
constexpr int TrayWatchMs = 5000;
constexpr int BalloonWaitStepMs = 150;

// An address that nothing on this desktop could open is given to the user to copy: a mail
// address or a folder as the user would type it elsewhere, without its scheme.
void ShowUnopenedAddress(const QUrl& Url)
{
  const bool Mail = Url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
  const QString Shown = Url.isLocalFile() ? Url.toLocalFile() : Mail ? Url.path() : Url.toString();
  ShowError(S_OPEN_FAILED(), {Shown.toStdString()});
}
} // namespace

TFrmMain::TFrmMain(QWidget* Parent) : QMainWindow(Parent), FUi(std::make_unique<Ui::TFrmMain>())
{
  FUi->setupUi(this);
  FTrayIcon = new QSystemTrayIcon(this);
  FTrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  FTimerBG = new TTimer(this);
  FTimerBG->setObjectName(QStringLiteral("TimerBG"));
  FTimerCal = new TTimer(this);
  FTimerCal->setObjectName(QStringLiteral("TimerCal"));
  FClickDelay = new QTimer(this);
  FClickDelay->setSingleShot(true);
  FTrayRetry = new QTimer(this);
  FTrayRetry->setObjectName(QStringLiteral("TrayRetry"));
  FTrayRetry->setInterval(TrayRetryMs);
  FBalloonWait = new QTimer(this);
  FBalloonWait->setInterval(BalloonWaitStepMs);
  ConnectMenu();
  SetMainForm(this);
  // The manual in a window of the program's own, which needs no browser.
  SetHelpViewer(ShowHelpPage);
  SetOpenFailureHandler(ShowUnopenedAddress);
  FormCreate();
}

TFrmMain::~TFrmMain()
{
  // FormDestroy: the log-on entry follows the settings, then the hot keys are withdrawn.
  UpdateAutoRun();
  FScreenModes.clear();
  if (FHotKeys)
    FHotKeys->RemoveAll();
  FHotKeys.reset();
  if (MainForm() == this) {
    SetMainForm(nullptr);
    SetHelpViewer({});
    SetOpenFailureHandler({});
  }
}

QMenu* TFrmMain::Pop() const
{
  return FUi->Pop;
}

QAction* TFrmMain::MenuItem(const char* Name) const
{
  if (QMenu* Menu = SubMenu(Name))
    return Menu->menuAction();
  return findChild<QAction*>(QLatin1String(Name));
}

QMenu* TFrmMain::SubMenu(const char* Name) const
{
  return findChild<QMenu*>(QLatin1String(Name));
}

bool TFrmMain::Paused() const
{
  return FUi->Pop_Resume->isVisible();
}

TThdAutoChange* TFrmMain::ChangeThread() const
{
  return FChangeThread.data();
}

void TFrmMain::ConnectMenu()
{
  for (QAction* A : findChildren<QAction*>()) {
    if (FormTexts::HasTagMinusOne(A))
      A->setSeparator(true);
  }
  const std::pair<QAction*, void (TFrmMain::*)()> Clicks[] = {
      {FUi->Pop_ChangeBG, &TFrmMain::Pop_ChangeBGClick},
      {FUi->Pop_PreviousBG, &TFrmMain::Pop_PreviousBGClick},
      {FUi->Pop_Resume, &TFrmMain::Pop_ResumeClick},
      {FUi->Pop_Pause, &TFrmMain::Pop_PauseClick},
      {FUi->Pop_ClearBG, &TFrmMain::Pop_ClearBGClick},
      {FUi->Pop_FavBG, &TFrmMain::Pop_FavBGClick},
      {FUi->Pop_ClearRecent, &TFrmMain::Pop_ClearRecentClick},
      {FUi->Pop_OpenPicture, &TFrmMain::Pop_OpenPictureClick},
      {FUi->Pop_ShowInFolder, &TFrmMain::Pop_ShowInFolderClick},
      {FUi->Pop_SetFavorite, &TFrmMain::Pop_SetFavoriteClick},
      {FUi->Pop_NeverShow, &TFrmMain::Pop_NeverShowClick},
      {FUi->Pop_Settings, &TFrmMain::OpenSettings},
      {FUi->Pop_AddRemoveFolders, &TFrmMain::OpenSettings},
      {FUi->Pop_UserManual, &TFrmMain::Pop_UserManualClick},
      {FUi->Pop_Setup, &TFrmMain::Pop_SetupClick},
      {FUi->Pop_Web, &TFrmMain::Pop_WebClick},
      {FUi->Pop_Support, &TFrmMain::Pop_SupportClick},
      {FUi->Pop_About, &TFrmMain::Pop_AboutClick},
      {FUi->Pop_Exit, &TFrmMain::Pop_ExitClick},
      {FUi->Pop_MonSpan, &TFrmMain::Pop_MonitorModeClick},
      {FUi->Pop_MonEach, &TFrmMain::Pop_MonitorModeClick},
  };
  for (const auto& [Action, Click] : Clicks)
    connect(Action, &QAction::triggered, this, Click);
  for (QAction* A : FUi->Pop_BGPos->actions()) {
    A->setCheckable(true);
    connect(A, &QAction::triggered, this, &TFrmMain::Pop_BGPosSubClick);
  }
  // The pictures wait until the event loop first has nothing to do: that is when the requests
  // to the window system go out, the tray icon's among them.
  if (auto* Dispatcher = QAbstractEventDispatcher::instance())
    connect(
        Dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
        [this] { QTimer::singleShot(0, this, &TFrmMain::SetPictures); }, Qt::SingleShotConnection);
  else
    QTimer::singleShot(0, this, &TFrmMain::SetPictures);
  FUi->Pop->setDefaultAction(FUi->Pop_ChangeBG);
  FUi->Pop_Resume->setVisible(false);
  // A build without a web site or support address has no such item, nor their separator.
  const TProductLinks& Links = ProductLinks();
  FUi->Pop_Web->setVisible(!Links.Website.empty());
  FUi->Pop_Support->setVisible(!Links.SupportEmail.empty());
  FUi->N8->setVisible(!Links.Website.empty() || !Links.SupportEmail.empty());
  connect(FUi->Pop, &QMenu::aboutToShow, this, &TFrmMain::PopPopup);
  connect(FTimerBG, &TTimer::timeout, this, &TFrmMain::TimerBGTimer);
  connect(FTimerCal, &TTimer::timeout, this, &TFrmMain::TimerCalTimer);
  connect(FClickDelay, &QTimer::timeout, this, &TFrmMain::TrayIconClick);
  connect(FTrayIcon, &QSystemTrayIcon::activated, this, &TFrmMain::OnTrayActivated);
  connect(FTrayRetry, &QTimer::timeout, this, &TFrmMain::ShowTrayIcon);
  connect(FBalloonWait, &QTimer::timeout, this, &TFrmMain::ShowWaitingBalloons);
}

// The menu's pictures from the icon theme, and the windows' icon (drawn from its SVG at every
// size; windows made before, the tray icon's own, take it over).
void TFrmMain::SetPictures()
{
  QApplication::setWindowIcon(AppIcon());
  const std::pair<QObject*, int> Pictures[] = {
      {FUi->Pop_ChangeBG, 20},         {FUi->Pop_Resume, 25},       {FUi->Pop_Pause, 6},
      {FUi->Pop_ClearBG, 10},          {FUi->Pop_FavBG, 13},        {FUi->Pop_Recent, 18},
      {FUi->Pop_ClearRecent, 9},       {FUi->Pop_Settings, 26},     {FUi->Pop_Folders, 14},
      {FUi->Pop_AddRemoveFolders, 14}, {FUi->Pop_BGPos, 24},        {FUi->Pop_CalStyles, 8},
      {FUi->Pop_Screen, 11},           {FUi->Pop_Monitors, 11},     {FUi->Pop_Help, 17},
      {FUi->Pop_UserManual, 16},       {FUi->Pop_Setup, 15},        {FUi->Pop_Web, 19},
      {FUi->Pop_Support, 21},          {FUi->Pop_About, 7},         {FUi->Pop_Exit, 12},
      {FUi->Pop_PreviousBG, 27},       {FUi->Pop_ShowInFolder, 14}, {FUi->Pop_SetFavorite, 13},
  };
  for (const auto& [Item, Index] : Pictures) {
    if (auto* Menu = qobject_cast<QMenu*>(Item))
      Menu->setIcon(MenuPicture(Index));
    else
      static_cast<QAction*>(Item)->setIcon(MenuPicture(Index));
  }
}

void TFrmMain::FormCreate()
{
  Retranslate();
  FTrayIcon->setIcon(TrayIconPicture(false));
  FTrayIcon->setContextMenu(FUi->Pop);
  UpdateHint();
  FStatusNotifierTray =
      PlatformInstalled() && Platform().Desktop && Platform().Desktop->TrayIsStatusNotifier();
  ShowTrayIcon();
  FTimerCal->SetInterval(CalendarTickMs);
  ApplyTimerInterval();
  FHotKeys = std::make_unique<THotKeys>([this](int Id) { HandleHotKey(Id); },
                                        [this](int Id) { HotKeyRefused(Id); });
  RegisterHotKeys();
  new TScreenWatcher([] { RecomposeBackground(); }, this);
  if (TChangeRoad* Road = TChangeRoad::Active())
    connect(Road, &TChangeRoad::BecameIdle, this, &TFrmMain::ChangeStepEnded);
  if (MultiLan && !MultiLan->MissingFile().empty())
    ShowNotice(LangText("S_BLN_LANGUAGE_0"), LangText("S_BLN_LANGUAGE_1"),
               {MultiLan->MissingFile()}, biWarning);
  if (Settings->FirstTimeRunning()) {
    Settings->SetFirstTimeRunning(false);
    Pop_SetupClick();
  }
  StartUpChange();
  HonourAutoExit();
}

void TFrmMain::ShowTrayIcon()
{
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    FTrayRetry->stop();
    FNoTray = false;
    FTrayIcon->show();
    if (!FWaitingBalloons.empty())
      FBalloonWait->start();
    return;
  }
  if (FTrayRetries < TrayRetryLimit) {
    ++FTrayRetries;
    FTrayRetry->start();
    return;
  }
  if (FNoTray)
    return;
  FNoTray = true;
  FTrayRetry->setInterval(TrayWatchMs);
  FTrayRetry->start();
  AnnounceNoTray();
}

void TFrmMain::StartUpChange()
{
  switch (Settings->BGChanger()) {
  case chgOnStart:
  case chgTime:
    Pop_ChangeBGClick();
    break;
  case chgDay:
    // In 64 bits: hand-edited values near the integer limit must not wrap into "due".
    if (int64_t(TodayNumber()) >= int64_t(Settings->LastChangeDate()) + Settings->DayInterval())
      Pop_ChangeBGClick();
    else
      ShowLastBackground();
    break;
  default:
    ShowLastBackground(); // a new X session starts with a plain root window
    break;
  }
}

void TFrmMain::HonourAutoExit()
{
  const QStringList Args = QCoreApplication::arguments();
  if (Args.size() != 2 || Args.at(1) != QLatin1String("autoexit"))
    return;
  // The event loop has not started yet: quit once it runs and the change has completely ended
  // (its completion steps need the event loop, so it cannot have ended yet).
  if (ChangeUnderWay())
    FEndWhenDone = true;
  else
    EndProgram(); // ends the main loop as soon as it runs
}

void TFrmMain::ApplyTimerInterval()
{
  FTimerBG->SetInterval(Settings->BGChanger() == chgTime ? Settings->TimeInterval() * qint64(1000)
                                                         : 0);
  UpdateHint();
}

void TFrmMain::TimerBGTimer()
{
  UpdateHint(); // the next tick's time
  // A desktop that let the last change pass its time limit gets no timed changes until its late
  // call came back; the user's own changes still try it.
  const TChangeRoad* Road = TChangeRoad::Active();
  if (Road && Road->Held())
    return;
  Pop_ChangeBGClick();
}

bool TFrmMain::ChangeUnderWay() const
{
  const TChangeRoad* Road = TChangeRoad::Active();
  return FScanning || (Road && !Road->Idle());
}

void TFrmMain::ChangeStepEnded()
{
  UpdateHint(); // the picture now shown
  if (ChangeUnderWay())
    return;
  if (FChangeAgain) {
    FChangeAgain = false;
    Pop_ChangeBGClick();
  } else if (FEndWhenDone) {
    EndProgram();
  }
}

void TFrmMain::TimerCalTimer()
{
  if (Settings->LastChangeDate() != TodayNumber() && !Settings->CurBGFile().empty() &&
      !Settings->CalStyle().empty())
    ChangeBackground(Settings->CurBGFile());
}

void TFrmMain::Pop_ChangeBGClick()
{
  // Two changes never run at once: one asked for meanwhile follows, however often it was asked.
  if (ChangeUnderWay()) {
    FChangeAgain = true;
    return;
  }
  FScanning = true;
  FChangeThread = TThdAutoChange::Create();
  connect(FChangeThread.data(), &TThdAutoChange::Done, this, [this] {
    FScanning = false;
    ChangeStepEnded();
  });
}

void TFrmMain::Pop_PauseClick()
{
  FTimerBG->SetEnabled(false);
  FUi->Pop_Pause->setVisible(false);
  FUi->Pop_Resume->setVisible(true);
  UpdateHint();
}

void TFrmMain::Pop_ResumeClick()
{
  FTimerBG->SetEnabled(true);
  FUi->Pop_Pause->setVisible(true);
  FUi->Pop_Resume->setVisible(false);
  UpdateHint();
}

void TFrmMain::UpdateHint()
{
  QString Hint = QString::fromLatin1(AppTitle);
  if (Paused())
    Hint += QLatin1Char(' ') + QString::fromStdString(LangText("S_PAUSED"));
  // The picture shown, and when a timed change comes next.
  if (Settings && !Settings->CurBGFile().empty()) {
    const std::string& Current = Settings->CurBGFile();
    Hint += QLatin1Char('\n') + QString::fromStdString(Current.substr(Current.rfind('/') + 1));
  }
  const qint64 Left = FTimerBG->RemainingTime();
  if (Settings && Settings->BGChanger() == chgTime && !Paused() && Left >= 0) {
    const QDateTime Next = QDateTime::currentDateTime().addMSecs(Left);
    const QString At =
        QLocale().toString(Next.time(), Left < 60000 ? QLocale::LongFormat : QLocale::ShortFormat);
    const std::string Line = Format(LangText("S_HINT_NEXT"), {At.toStdString()});
    if (!Line.empty()) // an older language file without the text
      Hint += QLatin1Char('\n') + QString::fromStdString(Line);
  }
  FTrayIcon->setToolTip(Hint);
  FTrayIcon->setIcon(TrayIconPicture(Paused()));
}

void TFrmMain::Pop_ClearBGClick()
{
  Settings->SetCurBGFile({});
  Settings->SetMonitorBGFiles({});
  ClearBackground();
}

void TFrmMain::Pop_FavBGClick()
{
  if (!Settings->FavBG().empty())
    ChangeBackground(Settings->FavBG());
  else
    ShowNotice(LangText("S_BLN_FAVBG_0"), LangText("S_BLN_FAVBG_1"), {}, biInfo);
}

// Back through the history, one picture a click; not a change (ShowEarlierBackground).
void TFrmMain::Pop_PreviousBGClick()
{
  const std::string Previous = PreviousBackgroundFile();
  if (!Previous.empty())
    ShowEarlierBackground(Previous);
}

void TFrmMain::Pop_ClearRecentClick()
{
  Settings->SetRecentBGList({});
}

// The current picture itself (with a picture on each monitor, the primary monitor's).
void TFrmMain::Pop_OpenPictureClick()
{
  if (!Settings->CurBGFile().empty())
    OpenDocument(Settings->CurBGFile());
}

void TFrmMain::Pop_ShowInFolderClick()
{
  const std::string Picture = Settings->CurBGFile();
  if (Picture.empty())
    return;
  const std::string Folder = std::filesystem::path(Picture).parent_path().string();
  const auto OpenFolder = [Folder] { OpenDocument(Folder); };
  if (PlatformInstalled() && Platform().FileManager)
    Platform().FileManager->ShowItem(Picture, OpenFolder);
  else
    OpenFolder();
}

void TFrmMain::Pop_SetFavoriteClick()
{
  if (Settings->CurBGFile().empty())
    return;
  Settings->SetFavBG(Settings->CurBGFile());
  SaveSharedState(sfSettings);
}

// Left out of every later scan; the history forgets it too, so that Previous Background does
// not bring it back. Then the next picture, unless another came while the question was open.
void TFrmMain::Pop_NeverShowClick()
{
  const std::string Picture = Settings->CurBGFile();
  if (Picture.empty() || !AskYesNo(S_QUERY_NEVER_SHOW(), {Picture}, true))
    return;
  NeverList->Add(Picture);
  std::vector<std::string> Recent = Settings->RecentBGList();
  std::erase_if(Recent, [&Picture](const std::string& Name) { return SameTextAZ(Name, Picture); });
  Settings->SetRecentBGList(Recent);
  SaveSharedState(sfSettings | sfNeverList);
  if (SameTextAZ(Settings->CurBGFile(), Picture))
    Pop_ChangeBGClick();
}

// The dialogs are not part of the program yet; their menu items open nothing.
void TFrmMain::OpenSettings()
{
  ShowTopForm<TFrmSettings>();
  // "Add or Remove Folders" goes straight to the folders, even in a dialog that was open.
  if (sender() != FUi->Pop_AddRemoveFolders)
    return;
  for (QWidget* Window : QApplication::topLevelWidgets())
    if (auto* Form = qobject_cast<TFrmSettings*>(Window); Form && Form->isVisible())
      Form->ShowPage(TFrmSettings::pgFolders);
}
void TFrmMain::Pop_SetupClick()
{
  ShowTopForm<TFrmSetup>();
}

void TFrmMain::Pop_AboutClick()
{
  ShowTopForm<TFrmAbout>();
}

void TFrmMain::Pop_UserManualClick()
{
  ShowHelpTopic("::/index.htm");
}

void TFrmMain::Pop_WebClick()
{
  OpenDocument(ProductLinks().Website);
}

void TFrmMain::Pop_SupportClick()
{
  OpenDocument(SupportMailUrl());
}

void TFrmMain::Pop_ExitClick()
{
  EndProgram();
}

void TFrmMain::OnTrayActivated(QSystemTrayIcon::ActivationReason Reason)
{
  // A StatusNotifierItem host never reports a double click and opens the menu itself on the
  // right button: its click (the primary activation) and its middle click change the
  // background, the one gesture the double click is elsewhere.
  if (FStatusNotifierTray) {
    if (Reason == QSystemTrayIcon::Trigger || Reason == QSystemTrayIcon::MiddleClick)
      FUi->Pop->defaultAction()->trigger();
    return;
  }
  if (Reason == QSystemTrayIcon::Trigger) {
    // A single click counts only when no second click follows within the double-click time.
    FClickDelay->start(QApplication::doubleClickInterval());
  } else if (Reason == QSystemTrayIcon::DoubleClick) {
    FClickDelay->stop();
    TrayIconDblClick();
    FUi->Pop->defaultAction()->trigger();
  }
}

void TFrmMain::TrayIconClick()
{
  activateWindow();
  QCoreApplication::processEvents();
  FUi->Pop->popup(QCursor::pos());
}

void TFrmMain::TrayIconDblClick() {}

void TFrmMain::Retranslate()
{
  if (MultiLan)
    MultiLan->TranslateForm(this);
  setWindowTitle(QString::fromLatin1(InstanceCaption));
  UpdateHint();
}

void TFrmMain::HandleSettingsChanged(intptr_t WParam)
{
  ApplyTimerInterval();
  RegisterHotKeys();
  if ((WParam & ChangeNowFlag) != 0) {
    Pop_ChangeBGClick();
    return;
  }
  if ((WParam & MonitorModeChangedFlag) != 0 && !Settings->CurBGFile().empty()) {
    ApplyMonitorMode();
    return;
  }
  if (!Settings->CurBGFile().empty() && (WParam & 0xFF) != 0)
    ChangeBackground(Settings->CurBGFile());
}

bool TFrmMain::event(QEvent* Event)
{
  switch (static_cast<int>(Event->type())) {
  case UM_NOTICE: {
    const auto* Message = static_cast<TMessageEvent*>(Event);
    const auto* Detail = reinterpret_cast<const std::string*>(Message->LParam);
    HandleNotice(static_cast<int>(Message->WParam), Detail ? *Detail : std::string());
  }
    return true;
  case UM_SETTINGS_CHANGED:
    HandleSettingsChanged(static_cast<TMessageEvent*>(Event)->WParam);
    return true;
  case UM_RETRANSLATE:
    Retranslate();
    return true;
  default:
    return QMainWindow::event(Event);
  }
}
