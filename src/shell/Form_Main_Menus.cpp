// The tray menu's run-time parts: the submenus rebuilt on every opening and their clicks.

#include "shell/Form_Main.h"

#include "core/Common.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"
#include "data/TextUtil.h"
#include "engine/ChangeBG.h"
#include "lang/StringRes.h"
#include "platform/Platform.h"
#include "platform/ScreenModes.h"
#include "shell/Class_ImageList.h"
#include "ui/CommonUi.h"
#include "ui/FormTexts.h"
#include "ui_Form_Main.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <algorithm>

namespace {
// The row of the clicked item in the first menu that holds it, or -1 when the sender is no action
// or sits in no menu. The click handlers use the row as an index into the list behind the submenu,
// which works because run-time items stand above the fixed ones.
int IndexInMenu(QObject* Sender)
{
  auto* Item = qobject_cast<QAction*>(Sender);
  if (!Item)
    return -1;
  for (QObject* W : Item->associatedObjects()) {
    if (auto* Menu = qobject_cast<QMenu*>(W))
      return static_cast<int>(Menu->actions().indexOf(Item));
  }
  return -1;
}

// "/a/b.jpg" gives "b.jpg"; a name without a slash comes back whole.
std::string FileNameOnly(const std::string& Path)
{
  const auto Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}
} // namespace

namespace {
// One choice of several: radio items. "Optional" because none is checked when nothing fits (no
// current picture, an unknown screen mode).
void MakeRadioItems(QMenu* Menu)
{
  // The group is a child of the menu, so the next opening finds it again instead of making
  // another; only items that are not yet in it are added, such as those just rebuilt.
  auto* Group = Menu->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
  if (!Group) {
    Group = new QActionGroup(Menu);
    Group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  }
  for (QAction* A : Menu->actions())
    if (A->isCheckable() && A->actionGroup() != Group)
      Group->addAction(A);
}
} // namespace

// Runs each time the tray menu is about to show. The submenus are built before anything is
// checked: CheckCurrentScreenMode compares against FScreenModes, which BuildScreenMenu fills.
void TFrmMain::PopPopup()
{
  BuildRecentMenu();
  BuildFoldersMenu();
  BuildCalStylesMenu();
  BuildScreenMenu();
  UpdatePreviousItem();
  const bool HaveCurrent = !Settings->CurBGFile().empty();
  FUi->Pop_BGPos->setEnabled(HaveCurrent);
  FUi->Pop_CalStyles->setEnabled(HaveCurrent);
  FUi->Pop_CurrentBG->setEnabled(HaveCurrent);
  FUi->Pop_CurrentBG->setIcon(
      PictureKindIcon(HaveCurrent ? PictureKind(Settings->CurBGFile()) : 3));
  MakeRadioItems(FUi->Pop_BGPos);
  const QList<QAction*> Positions = FUi->Pop_BGPos->actions();
  // Without a current picture the position is -1, which equals no row, so the loop below unchecks
  // them all.
  const int Pos = HaveCurrent ? BGList->GetBGPos(Settings->CurBGFile()) : -1;
  for (int I = 0; I < Positions.size(); ++I)
    Positions[I]->setChecked(I == Pos);
  CheckCurrentScreenMode();
  CheckMonitorMode();
}

void TFrmMain::UpdatePreviousItem()
{
  FUi->Pop_PreviousBG->setEnabled(!PreviousBackgroundFile().empty());
}

void TFrmMain::CheckMonitorMode()
{
  // With one monitor there is nothing to choose.
  const bool Several =
      PlatformInstalled() && Platform().Desktop && Platform().Desktop->Monitors().size() > 1;
  FUi->Pop_Monitors->menuAction()->setVisible(Several);
  MakeRadioItems(FUi->Pop_Monitors);
  FUi->Pop_MonSpan->setChecked(Settings->MonitorMode() == mmSpan);
  FUi->Pop_MonEach->setChecked(Settings->MonitorMode() == mmEach);
}

void TFrmMain::Pop_MonitorModeClick()
{
  // Clicking the checked item again unchecks it, as its group is optional; the setting then stays
  // as it was and the next opening restores the mark.
  const TMonitorMode Mode = sender() == FUi->Pop_MonEach ? mmEach : mmSpan;
  if (Mode == Settings->MonitorMode())
    return;
  Settings->SetMonitorMode(Mode);
  SaveSharedState(sfSettings);
  ApplyMonitorMode();
}

// Reads the mode from the settings, so the new one must be stored before the call.
void TFrmMain::ApplyMonitorMode()
{
  // Each monitor gets pictures of its own at once; back to one picture, the current one spans
  // them again, which is no change (a calendar changed at the same time is drawn with it).
  if (Settings->MonitorMode() == mmEach)
    Pop_ChangeBGClick();
  else if (!Settings->CurBGFile().empty())
    RecomposeBackground();
}

// Puts the new item at the top of the menu, so callers add their entries from last to first:
// adding B and then A shows A above B, with the fixed entries below. The item belongs to the
// window and not to the menu, which is why ClearMenuExceptLast has to delete it. A null Click
// makes an entry that does nothing.
QAction* TFrmMain::AddMenuItem(QMenu* Parent, const QString& Caption, void (TFrmMain::*Click)())
{
  auto* Item = new QAction(Caption, this);
  // Run-time items keep their captions through every translation pass.
  FormTexts::SetTagMinusOne(Item);
  if (Click)
    connect(Item, &QAction::triggered, this, Click);
  const QList<QAction*> Items = Parent->actions();
  // A null "before" action makes Qt append, which covers the empty menu.
  Parent->insertAction(Items.isEmpty() ? nullptr : Items.first(), Item);
  return Item;
}

// Keep counts the fixed entries at the end: of five entries with Keep 2, the first three go. A
// menu with no more than Keep entries is left alone.
void TFrmMain::ClearMenuExceptLast(QMenu* Menu, int Keep)
{
  const QList<QAction*> Items = Menu->actions();
  for (int I = 0; I < Items.size() - Keep; ++I) {
    Menu->removeAction(Items[I]);
    // Only items made by AddMenuItem are deleted, known by this parent and an empty object name; a
    // named action is merely taken out of the menu and stays valid.
    if (Items[I]->parent() == this && Items[I]->objectName().isEmpty())
      delete Items[I];
  }
}

void TFrmMain::BuildRecentMenu()
{
  ClearMenuExceptLast(FUi->Pop_Recent, 2);
  const std::vector<std::string>& Recent = Settings->RecentBGList();
  // Walked backwards so that row 0 shows Recent[0]; RecentItemClick relies on this match.
  for (auto It = Recent.rbegin(); It != Recent.rend(); ++It) {
    QAction* Item = AddMenuItem(FUi->Pop_Recent, QString::fromStdString(FileNameOnly(*It)),
                                &TFrmMain::RecentItemClick);
    Item->setIcon(PictureKindIcon(PictureKind(*It)));
  }
  if (Recent.empty())
    AddMenuItem(FUi->Pop_Recent, QString::fromStdString(LangText("S_NONE")), nullptr)
        ->setEnabled(false);
  FUi->Pop_ClearRecent->setVisible(!Recent.empty());
}

// The row is looked up in the list as it is at the click, so a row past its end does nothing.
void TFrmMain::RecentItemClick()
{
  const int Index = IndexInMenu(sender());
  const std::vector<std::string>& Recent = Settings->RecentBGList();
  if (Index >= 0 && Index < static_cast<int>(Recent.size())) {
    const std::string File = Recent[Index]; // ChangeBackground reorders the list
    ChangeBackground(File);
  }
}

void TFrmMain::BuildFoldersMenu()
{
  ClearMenuExceptLast(FUi->Pop_Folders, 2);
  for (int I = FolderList->Count() - 1; I >= 0; --I) {
    QAction* Item =
        AddMenuItem(FUi->Pop_Folders, QString::fromStdString(FolderList->DisplayName(I)),
                    &TFrmMain::FolderItemClick);
    Item->setCheckable(true);
    Item->setChecked(FolderList->Items(I).InUse);
  }
  if (FolderList->Count() == 0)
    AddMenuItem(FUi->Pop_Folders, QString::fromStdString(LangText("S_NONE")), nullptr)
        ->setEnabled(false);
}

void TFrmMain::FolderItemClick()
{
  const int Index = IndexInMenu(sender());
  if (Index < 0 || Index >= FolderList->Count())
    return;
  // Flips the stored flag rather than reading the item's check mark. No change of background is
  // started here.
  FolderList->Items(Index).InUse = !FolderList->Items(Index).InUse;
  SaveSharedState(sfFolderList);
}

void TFrmMain::BuildCalStylesMenu()
{
  ClearMenuExceptLast(FUi->Pop_CalStyles, 0);
  const std::vector<std::string> Names = ListCalStyles();
  for (auto It = Names.rbegin(); It != Names.rend(); ++It)
    AddMenuItem(FUi->Pop_CalStyles, QString::fromStdString(*It), &TFrmMain::CalStyleItemClick);
  // Added last, so "none" lands in row 0 and the styles follow from row 1.
  AddMenuItem(FUi->Pop_CalStyles, QString::fromStdString(LangText("S_NONE")),
              &TFrmMain::CalStyleItemClick);
  int Checked = 0;
  for (size_t I = 0; I < Names.size(); ++I) {
    if (SameTextAZ(Names[I], Settings->CalStyle())) {
      Checked = static_cast<int>(I) + 1;
      break;
    }
  }
  const QList<QAction*> Items = FUi->Pop_CalStyles->actions();
  for (int I = 0; I < Items.size(); ++I) {
    Items[I]->setCheckable(true);
    Items[I]->setChecked(I == Checked);
  }
  MakeRadioItems(FUi->Pop_CalStyles);
}

void TFrmMain::CalStyleItemClick()
{
  auto* Item = qobject_cast<QAction*>(sender());
  if (!Item)
    return;
  const std::string Caption = Item->text().toStdString();
  // "None" is stored as an empty name, which TimerCalTimer tests for and which does not depend on
  // the language.
  Settings->SetCalStyle(Caption == LangText("S_NONE") ? std::string() : Caption);
  SaveSharedState(sfSettings);
  ChangeBackground(Settings->CurBGFile());
}

// The row is cast straight to TBGPos, and PopPopup compares GetBGPos with the row in turn, so the
// order of the submenu's entries must stay that of the enum. The position is kept for the current
// picture, not for all pictures.
void TFrmMain::Pop_BGPosSubClick()
{
  const int Index = IndexInMenu(sender());
  if (Index < 0)
    return;
  BGList->SetBGPos(
      std::make_unique<TBGItem>(TBGItem{Settings->CurBGFile(), static_cast<TBGPos>(Index)}));
  SaveSharedState(sfBGList);
  ChangeBackground(Settings->CurBGFile());
}

namespace {
IDisplayModes* DisplayModeService()
{
  return PlatformInstalled() ? Platform().DisplayModes.get() : nullptr;
}

// False when there is no service or it cannot tell the mode; callers must not rely on Mode then.
bool CurrentDisplayMode(TDisplayMode& Mode)
{
  IDisplayModes* Service = DisplayModeService();
  return Service && Service->Current(Mode);
}
} // namespace

// Texts and FScreenModes grow together, so row N of the submenu is FScreenModes[N]. A mode whose
// text is already there is left out of both: three modes of which two read alike give two rows.
void TFrmMain::BuildScreenMenu()
{
  ClearMenuExceptLast(FUi->Pop_Screen, 0);
  FScreenModes.clear();
  std::vector<QString> Texts;
  for (const TDisplayMode& M : ScreenMenuModes()) {
    const QString Text = QString::fromStdString(Format(
        LangText("S_SCREEN_MODE"), {int64_t(M.Width), int64_t(M.Height), int64_t(M.BitsPerPixel)}));
    // Modes that give the same text appear once.
    if (std::find(Texts.begin(), Texts.end(), Text) != Texts.end())
      continue;
    Texts.push_back(Text);
    FScreenModes.push_back(M);
  }
  for (auto It = Texts.rbegin(); It != Texts.rend(); ++It)
    AddMenuItem(FUi->Pop_Screen, *It, &TFrmMain::ScreenModeItemClick)->setCheckable(true);
  MakeRadioItems(FUi->Pop_Screen);
}

void TFrmMain::CheckCurrentScreenMode()
{
  TDisplayMode Current;
  const bool Known = CurrentDisplayMode(Current);
  const QList<QAction*> Items = FUi->Pop_Screen->actions();
  for (int I = 0; I < Items.size() && I < static_cast<int>(FScreenModes.size()); ++I) {
    // With the current mode unknown, no row is checked.
    Items[I]->setChecked(Known && FScreenModes[I] == Current);
  }
}

void TFrmMain::ScreenModeItemClick()
{
  const int Index = IndexInMenu(sender());
  IDisplayModes* Service = DisplayModeService();
  if (!Service || Index < 0 || Index >= static_cast<int>(FScreenModes.size()))
    return;
  TDisplayMode Old;
  // Read before the switch, as it is the mode to return to. If it cannot be read, the question is
  // skipped and the new mode stays.
  const bool Known = CurrentDisplayMode(Old);
  if (!Service->Switch(FScreenModes[Index])) // a refused mode is silently dropped
    return;
  // A mode the monitor cannot show leaves it dark: unless the user confirms, the old one comes
  // back by itself, as the desktops' own display settings do.
  if (Known && !(Old == FScreenModes[Index]) &&
      !AskYesNoTimed(S_QUERY_KEEP_MODE(), KeepModeSeconds, true))
    Service->Switch(Old);
  // The click itself has already moved the check mark, so it is set again from the mode now in
  // force, which may be the old one.
  CheckCurrentScreenMode();
}
