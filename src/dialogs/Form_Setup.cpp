#include "dialogs/Form_Setup.h"

#include "core/Messages.h"
#include "core/ProgramEnd.h"
#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"
#include "data/TextUtil.h"
#include "dialogs/Form_Folder.h"
#include "dialogs/SetupPictures.h"
#include "lang/Class_MultiLan.h"
#include "lang/StringRes.h"
#include "ui/Class_IdleUpdater.h"
#include "ui_Form_Setup.h"

#include <QCloseEvent>
#include <QPointer>
#include <algorithm>

namespace {
constexpr int MinSeconds = 5; // the shortest interval the wizard lets through

QString ToQt(const std::string& Text)
{
  return QString::fromStdString(Text);
}

void RetainPlace(QWidget* Widget)
{
  // The time and the day group share one place: hiding one must not move what follows.
  QSizePolicy Policy = Widget->sizePolicy();
  Policy.setRetainSizeWhenHidden(true);
  Widget->setSizePolicy(Policy);
}
} // namespace

TFrmSetup::TFrmSetup() : FUi(std::make_unique<Ui::TFrmSetup>())
{
  FUi->setupUi(this);
  QLabel* const Steps[] = {FUi->ImgStep1, FUi->ImgStep2, FUi->ImgStep3, FUi->ImgStep4};
  for (int N = 0; N < 4; ++N)
    Steps[N]->setPixmap(SetupPicture(QStringLiteral("step%1").arg(N + 1), Steps[N]->minimumSize()));
  QLabel* const Tips[] = {FUi->LblTip1, FUi->LblTip2, FUi->LblTip3};
  for (int N = 0; N < 3; ++N) {
    SetTextColor(Tips[N], QColor(0, 0, 128)); // navy
    FTipIcons[N] = AddNoteIcon(Tips[N], QStringLiteral("ImgTip%1").arg(N + 1));
  }
  FUi->ImgLanguage->setPixmap(
      SetupPicture(QStringLiteral("language"), FUi->ImgLanguage->minimumSize()));
  FUi->ImgTray->setPixmap(SetupPicture(QStringLiteral("tray"), FUi->ImgTray->size()));
  SetTextColor(FUi->Lbl7, Qt::white);
  FUi->Lbl7->raise();
  const QSize Glyph(16, 16);
  FUi->BitBtnPrev->setIcon(SetupPicture(QStringLiteral("go-previous"), Glyph));
  FUi->BitBtnNext->setIcon(SetupPicture(QStringLiteral("go-next"), Glyph));
  FUi->BitBtnNext->setLayoutDirection(Qt::RightToLeft); // the arrow after the caption
  FUi->BitBtnFinish->setIcon(SetupPicture(QStringLiteral("finish"), Glyph));
  RetainPlace(FUi->GpTime);
  RetainPlace(FUi->GpDay);

  connect(FUi->ListBoxLanguage, &QListWidget::itemSelectionChanged, this,
          &TFrmSetup::ListBoxLanguageClick);
  connect(FUi->BtnAdd, &QPushButton::clicked, this, &TFrmSetup::BtnAddClick);
  connect(FUi->CmbBGChanger, &QComboBox::currentIndexChanged, this, &TFrmSetup::CmbBGChangerChange);
  connect(FUi->SpinMin, &QSpinBox::valueChanged, this, &TFrmSetup::SpinMinChange);
  connect(FUi->SpinSec, &QSpinBox::valueChanged, this, &TFrmSetup::SpinSecChange);
  connect(FUi->SpinDay, &QSpinBox::valueChanged, this, &TFrmSetup::SpinDayChange);
  connect(FUi->BitBtnPrev, &QPushButton::clicked, this, &TFrmSetup::BitBtnPrevClick);
  connect(FUi->BitBtnNext, &QPushButton::clicked, this, &TFrmSetup::BitBtnNextClick);
  connect(FUi->BitBtnFinish, &QPushButton::clicked, this, &TFrmSetup::BitBtnFinishClick);

  TFrmSetup::Retranslate(); // this class's own: no virtual call while constructing
  FReachedLastPage = false;
  AttachIdleUpdater(this, [this] { UpdateControls(); });

  // Filling the controls is no choice of the user: nothing is written back.
  {
    const QSignalBlocker Blocker(FUi->ListBoxLanguage);
    // Each language by its own name; the file's name is what the settings keep.
    for (const std::string& Name : ListLanguages()) {
      auto* Item = new QListWidgetItem(ToQt(TMultiLan::ReadInfo(LanguageFilePath(Name)).Title),
                                       FUi->ListBoxLanguage);
      Item->setData(Qt::UserRole, ToQt(Name));
      if (SameTextAZ(Name, Settings->Language()))
        FUi->ListBoxLanguage->setCurrentRow(FUi->ListBoxLanguage->count() - 1);
    }
  }
  {
    const QSignalBlocker Blocker(FUi->CmbBGChanger);
    FUi->CmbBGChanger->setCurrentIndex(static_cast<int>(Settings->BGChanger()));
  }
  {
    const QSignalBlocker BlockMin(FUi->SpinMin);
    const QSignalBlocker BlockSec(FUi->SpinSec);
    const QSignalBlocker BlockDay(FUi->SpinDay);
    const int Interval = Settings->TimeInterval();
    FUi->SpinMin->setValue(Interval / 60);
    FUi->SpinSec->setValue(Interval % 60);
    // The rule of SpinMinChange, as far as it does not hide a shorter stored interval.
    if (FUi->SpinMin->value() == 0 && FUi->SpinSec->value() >= MinSeconds)
      FUi->SpinSec->setMinimum(MinSeconds);
    FUi->SpinDay->setValue(Settings->DayInterval());
  }
  FToldChanger = static_cast<int>(Settings->BGChanger());
  FToldInterval = Settings->TimeInterval();
  FUi->PgCtrl->setCurrentIndex(0);
  UpdateControls();
}

TFrmSetup::~TFrmSetup() = default;

void TFrmSetup::Retranslate()
{
  TTopForm::Retranslate();
  PlaceNoteIcon(FUi->LblTip1, FTipIcons[0]);
  PlaceNoteIcon(FUi->LblTip2, FTipIcons[1]);
  PlaceNoteIcon(FUi->LblTip3, FTipIcons[2]);
  FillFolders(); // the "with subfolders" text belongs to the language
  PlaceTrayCaption();
  FitToContents();
}

QString TFrmSetup::ListBoxFoldersData(int Index) const
{
  if (!FolderList || Index < 0 || Index >= FolderList->Count())
    return {};
  std::string Text = FolderList->DisplayName(Index);
  if (FolderList->Items(Index).SubFolders)
    Text += " " + S_WITH_SUB_FOLDER();
  return ToQt(Text);
}

void TFrmSetup::FillFolders()
{
  // Built from FolderList each time, so that a list the settings dialog has changed meanwhile
  // never shows rows that are gone.
  QListWidget* List = FUi->ListBoxFolders;
  const int Current = List->currentRow();
  List->clear();
  const int Count = FolderList ? FolderList->Count() : 0;
  for (int I = 0; I < Count; ++I) {
    List->addItem(ListBoxFoldersData(I));
    List->item(I)->setToolTip(ToQt(FolderList->Items(I).Folder));
  }
  if (Current >= 0 && Current < Count)
    List->setCurrentRow(Current);
}

void TFrmSetup::ListBoxLanguageClick()
{
  const QListWidgetItem* Item = FUi->ListBoxLanguage->currentItem();
  if (!Item || !Item->isSelected())
    return;
  const std::string Name = Item->data(Qt::UserRole).toString().toStdString();
  if (SameTextAZ(Name, Settings->Language()))
    return;
  Settings->SetLanguage(Name);
  SwitchLanguage(Settings->Language());
}

void TFrmSetup::BtnAddClick()
{
  std::string Folder;
  bool SubFolders = true;
  const QPointer<TFrmSetup> Self(this);
  if (!EditFolder(Folder, SubFolders) || !Self || !FolderList)
    return;
  // The same folder twice would only be scanned twice; the settings dialog refuses it too.
  if (!AddNewFolder(*FolderList, Folder, SubFolders))
    return;
  SaveSharedState(sfFolderList);
  FillFolders();
  FUi->ListBoxFolders->setCurrentRow(FolderList->Count() - 1);
  // A folder is what this page wanted: Enter now goes on.
  FUi->BitBtnNext->setFocus();
}

void TFrmSetup::CmbBGChangerChange(int Index)
{
  if (Index >= chgDisabled && Index <= chgDay)
    Settings->SetBGChanger(static_cast<TBGChanger>(Index));
}

void TFrmSetup::SpinMinChange(int Value)
{
  if (Value != 0) {
    FUi->SpinSec->setMinimum(0);
  } else {
    if (FUi->SpinSec->value() < MinSeconds)
      FUi->SpinSec->setValue(MinSeconds);
    FUi->SpinSec->setMinimum(MinSeconds);
  }
  StoreTimeInterval();
}

void TFrmSetup::SpinSecChange(int Value)
{
  // Only a stored interval below the minimum leaves the seconds able to go there; the first
  // edit closes that gap.
  if (FUi->SpinMin->value() == 0 && Value < MinSeconds) {
    FUi->SpinSec->setMinimum(MinSeconds); // raises the value, which comes back here
    return;
  }
  StoreTimeInterval();
}

void TFrmSetup::SpinDayChange(int Value)
{
  Settings->SetDayInterval(Value);
}

void TFrmSetup::StoreTimeInterval()
{
  Settings->SetTimeInterval(FUi->SpinMin->value() * 60 + FUi->SpinSec->value());
}

void TFrmSetup::BitBtnPrevClick()
{
  const int Page = FUi->PgCtrl->currentIndex();
  if (Page > 0)
    FUi->PgCtrl->setCurrentIndex(Page - 1);
  FocusPage();
  Commit();
}

void TFrmSetup::BitBtnNextClick()
{
  const int Page = FUi->PgCtrl->currentIndex() + 1;
  if (Page >= FUi->PgCtrl->count())
    return;
  // Leaving the folder page with no folder in use: the user is asked once.
  if (FUi->PgCtrl->currentWidget() == FUi->TabSheet2 && !AnyFolderInUse() && !FAskedNoFolder) {
    FAskedNoFolder = true;
    if (!AskYesNo(S_QUERY_NO_FOLDER(), {}, true)) {
      FocusPage();
      return;
    }
  }
  FUi->PgCtrl->setCurrentIndex(Page);
  if (Page == FUi->PgCtrl->count() - 1)
    FReachedLastPage = true;
  FocusPage();
  Commit();
}

// The keyboard follows the page: its first choice gets the focus. Enter clicks a button that has
// the focus (Add on the folder page) and otherwise means Next, so the wizard can be walked
// without the mouse.
void TFrmSetup::FocusPage()
{
  QWidget* const First[] = {FUi->ListBoxLanguage, FUi->BtnAdd, FUi->CmbBGChanger,
                            FUi->BitBtnFinish};
  UpdateControls(); // the Finish button shows before it can take the focus
  const int Page = FUi->PgCtrl->currentIndex();
  if (Page >= 0 && Page < int(std::size(First)))
    First[Page]->setFocus();
}

void TFrmSetup::BitBtnFinishClick()
{
  FFinished = true;
  close();
}

bool TFrmSetup::AnyFolderInUse() const
{
  for (int I = 0; FolderList && I < FolderList->Count(); ++I)
    if (FolderList->Items(I).InUse)
      return true;
  return false;
}

void TFrmSetup::UpdateControls()
{
  const int Page = FUi->PgCtrl->currentIndex();
  const bool Last = Page == FUi->PgCtrl->count() - 1;
  FUi->BitBtnPrev->setEnabled(Page > 0);
  const bool NextHadFocus = FUi->BitBtnNext->hasFocus();
  FUi->BitBtnFinish->setVisible(Last);
  FUi->BitBtnNext->setVisible(!Last);
  QPushButton* Shown = Last ? FUi->BitBtnFinish : FUi->BitBtnNext;
  (Last ? FUi->BitBtnNext : FUi->BitBtnFinish)->setDefault(false);
  Shown->setDefault(true);
  if (NextHadFocus && Last)
    Shown->setFocus();
  FUi->GpTime->setVisible(Settings->BGChanger() == chgTime);
  FUi->GpDay->setVisible(Settings->BGChanger() == chgDay);
}

void TFrmSetup::Commit()
{
  // The choices are in Settings and FolderList already; on disk they survive a crash or a kill.
  SaveSharedState(sfSettings | sfFolderList);
  TellMainWindow();
}

void TFrmSetup::TellMainWindow()
{
  // The main window sets its change timer from these; without a word it would keep the old
  // timing until the settings dialog applies or the program starts again.
  const int Changer = static_cast<int>(Settings->BGChanger());
  const int Interval = Settings->TimeInterval();
  if (Changer == FToldChanger && Interval == FToldInterval)
    return;
  FToldChanger = Changer;
  FToldInterval = Interval;
  SendMessageTo(MainForm(), UM_SETTINGS_CHANGED, 0, 0);
}

bool TFrmSetup::event(QEvent* Event)
{
  if (Event->type() == QEvent::WindowActivate)
    FillFolders();
  return TTopForm::event(Event);
}

void TFrmSetup::closeEvent(QCloseEvent* Event)
{
  // The program's ending never waits for the question; the choices are kept all the same.
  if (!FReachedLastPage && !ProgramEnding() && !AskYesNo(S_QUERY_CLOSE_SETUP(), {}, true)) {
    Event->ignore();
    return;
  }
  Commit();
  // "Sit back and enjoy": the first picture comes at once, whatever the mode chosen.
  if (FFinished && !ProgramEnding() && AnyFolderInUse())
    SendMessageTo(MainForm(), UM_SETTINGS_CHANGED, ChangeNowFlag, 0);
  // Not QDialog's handler: it would reject, which comes back here.
  QWidget::closeEvent(Event); // NOLINT(bugprone-parent-virtual-call)
}

void TFrmSetup::reject()
{
  close();
}

void TFrmSetup::PlaceTrayCaption()
{
  // Centred in the sky above the panel of the picture; a text too long for it may run over the
  // panel, which is dark as well, rather than be cut.
  constexpr int Sky = 64;
  QLabel* Caption = FUi->Lbl7;
  const int Width = FUi->ImgTray->width() - 12;
  const int Height = Caption->heightForWidth(Width);
  const int Top = std::max(2, (Sky - Height) / 2);
  Caption->setGeometry(6, Top, Width, std::min(Height, FUi->ImgTray->height() - Top));
}

void TFrmSetup::FitToContents()
{
  // The frame does not resize: the window takes the size its texts need in this language and
  // font, every page counted, not only the one shown, and never less than the designed size.
  QLayout* Layout = layout();
  Layout->activate();
  const int Width = std::max(481, Layout->totalMinimumSize().width());
  const QMargins Outer = Layout->contentsMargins();
  const int Frame = FUi->PgCtrl->frameWidth();
  const int PageWidth = Width - Outer.left() - Outer.right() - 2 * Frame;
  int PageHeight = 0;
  for (int N = 0; N < FUi->PgCtrl->count(); ++N)
    if (QLayout* Page = FUi->PgCtrl->widget(N)->layout())
      PageHeight = std::max(PageHeight, Page->totalMinimumHeightForWidth(PageWidth));
  FUi->PgCtrl->setMinimumHeight(std::max(249, PageHeight + 2 * Frame));
  Layout->activate();
  setFixedSize(Width, std::max(309, Layout->totalMinimumSize().height()));
}
