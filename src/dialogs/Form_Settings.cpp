#include "dialogs/Form_Settings.h"

#include "calendar/Class_Calendar.h"
#include "core/Common.h"
#include "core/Messages.h"
#include "core/ProductLinks.h"
#include "core/ProgramEnd.h"
#include "data/Class_BGList.h"
#include "data/Class_FolderList.h"
#include "data/Class_Settings.h"
#include "data/TextUtil.h"
#include "dialogs/Class_HotKeyEdit.h"
#include "dialogs/Class_NeverShownEdit.h"
#include "dialogs/DialogSize.h"
#include "dialogs/Form_CalPos.h"
#include "dialogs/Form_Folder.h"
#include "dialogs/SetupPictures.h"
#include "dialogs/UpdateCheck.h"
#include "dialogs/WinDialogs.h"
#include "engine/AfterChange.h"
#include "lang/Class_MultiLan.h"
#include "lang/StringRes.h"
#include "platform/Platform.h"
#include "shell/Class_ImageList.h"
#include "ui/Class_IdleUpdater.h"
#include "ui/CommonUi.h"
#include "ui_Form_Settings.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QStandardItemModel>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

// The resources live in the static library; referencing their initializers keeps them in the
// program. Q_INIT_RESOURCE must stand outside any namespace.
static void EnsureResources()
{
  static const bool Loaded = [] {
    Q_INIT_RESOURCE(dialogs_settings);
    return true;
  }();
  (void)Loaded;
}

namespace {
// Room for the longest of the shipped languages, so the window keeps its size when one is chosen.
const QSize DesignSize(640, 371);
// Pictures of the main window's image list: the six tabs, and the folders of the list.
constexpr std::array<int, 6> TabImages = {14, 23, 13, 8, 4, 5};
constexpr int FolderImage = 14;
constexpr std::array<int, 3> ColumnWidths = {120, 65, 160};
constexpr int RefreshImage = 20;
constexpr int AboutImage = 7;
constexpr int BrowseImage = 14;
constexpr int ResetImage = 10;
// The list's use box (state image) and the folder picture, side by side in the first column.
constexpr int StateSize = 16;
constexpr int RowPictureGap = 2;
const char* const HelpTopic = "::/settings.htm";
// The calendar preview: a strip of sample desktop, the style placed at fixed fractions of it.
const char* const SampleDesktopPicture = ":/icons/settings/calbg.svg";
const char* const PreviewText = "Test Background";
constexpr int CustomTextLength = 30;
const QSize FavPreviewSize(196, 147);

QString Qt8(const std::string& S)
{
  return QString::fromStdString(S);
}

std::string Std(const QString& S)
{
  return S.toStdString();
}

QIcon StateImage(bool InUse)
{
  return QIcon(InUse ? QStringLiteral(":/icons/settings/ticked.svg")
                     : QStringLiteral(":/icons/settings/unticked.svg"));
}

// The use box followed by the folder picture, drawn for the list's screen.
QPixmap RowPicture(bool InUse, qreal Ratio)
{
  const QSize Size(StateSize * 2 + RowPictureGap, StateSize);
  QPixmap Picture(Size * Ratio);
  Picture.setDevicePixelRatio(Ratio);
  Picture.fill(Qt::transparent);
  QPainter Painter(&Picture);
  StateImage(InUse).paint(&Painter, QRect(0, 0, StateSize, StateSize));
  MenuPicture(FolderImage)
      .paint(&Painter, QRect(StateSize + RowPictureGap, 0, StateSize, StateSize));
  return Picture;
}

// The item of a radio group that is checked, -1 for none; and the reverse.
QList<QRadioButton*> RadioItems(QGroupBox* Group)
{
  return Group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

int RadioIndex(QGroupBox* Group)
{
  const QList<QRadioButton*> Items = RadioItems(Group);
  for (qsizetype N = 0; N < Items.size(); ++N)
    if (Items[N]->isChecked())
      return static_cast<int>(N);
  return -1;
}

void SetRadioIndex(QGroupBox* Group, int Index)
{
  const QList<QRadioButton*> Items = RadioItems(Group);
  if (Index >= 0 && Index < Items.size()) {
    Items[Index]->setChecked(true);
    return;
  }
  // A value the group has no item for (a damaged settings file): nothing checked.
  for (QRadioButton* Item : Items) {
    Item->setAutoExclusive(false);
    Item->setChecked(false);
    Item->setAutoExclusive(true);
  }
}

void SetChildrenEnabled(QWidget* Parent, bool Enabled)
{
  for (QWidget* Child : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    Child->setEnabled(Enabled);
}

// The number a spin edit shows, taken in the way leaving the field takes it (into the range).
int SpinValue(QSpinBox* Spin)
{
  Spin->interpretText();
  return Spin->value();
}

void StyleAsLink(QLabel* Label)
{
  SetTextColor(Label, QColor(0, 0, 255));
}

std::string TrimBlanks(const std::string& S)
{
  const auto Blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  size_t First = 0;
  size_t Last = S.size();
  while (First < Last && Blank(S[First]))
    ++First;
  while (Last > First && Blank(S[Last - 1]))
    --Last;
  return S.substr(First, Last - First);
}

// mm/dd/yyyy, with "/" whatever the locale.
std::string DateText(int DayNumber)
{
  int Year = 0;
  int Month = 0;
  int Day = 0;
  DateOfDayNumber(DayNumber, Year, Month, Day);
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%02d/%02d/%04d", Month, Day, Year);
  return Buffer;
}

// The sample desktop drawn at the size asked for (it is a vector picture).
QImage SampleDesktop(QSize Size)
{
  QImageReader Reader(QString::fromLatin1(SampleDesktopPicture));
  Reader.setScaledSize(Size);
  QImage Desk = Reader.read();
  if (Desk.size() != Size) {
    Desk = QImage(Size, QImage::Format_RGB32);
    Desk.fill(QColor(0x3a, 0x6e, 0xa5));
  }
  return Desk.convertToFormat(QImage::Format_RGB32);
}

// A desktop of the preview's proportions that holds the whole style with a margin around it:
// the preview is that desktop scaled down to its room.
QSize PreviewDesktopSize(QSize Room, QSize Style)
{
  const double Scale =
      std::max({1.0, Style.width() * 1.2 / Room.width(), Style.height() * 1.2 / Room.height()});
  return {int(std::lround(Room.width() * Scale)), int(std::lround(Room.height() * Scale))};
}
} // namespace

TFrmSettings::TFrmSettings() : FUi(std::make_unique<Ui::TFrmSettings>())
{
  EnsureResources();
  FUi->setupUi(this);

  for (int N = 0; N < static_cast<int>(TabImages.size()); ++N)
    FUi->PgCtrl->setTabIcon(N, MenuPicture(TabImages[static_cast<size_t>(N)]));

  FListModel = new QStandardItemModel(0, 3, this);
  FUi->LV->setModel(FListModel);
  FUi->LV->setIconSize(QSize(StateSize * 2 + RowPictureGap, StateSize));
  FUi->LV->verticalHeader()->setDefaultSectionSize(
      std::max(StateSize + 4, FUi->LV->fontMetrics().height() + 6));
  FUi->LV->viewport()->installEventFilter(this);

  FUi->SpdBtnBrowse->setIcon(MenuPicture(BrowseImage));
  FUi->SpdBtnReset->setIcon(MenuPicture(ResetImage));
  FUi->SpdBtnRefresh->setIcon(MenuPicture(RefreshImage));
  FUi->SpdBtnAboutCal->setIcon(MenuPicture(AboutImage));
  StyleAsLink(FUi->LblLinkToHotkey);
  StyleAsLink(FUi->LblDownloadStyle);
  SetTextColor(FUi->Lbl17, QColor(0, 0, 128)); // navy
  FImage17 = AddNoteIcon(FUi->Lbl17, QStringLiteral("Image17"));
  FUi->LblLinkToHotkey->installEventFilter(this);
  FUi->LblDownloadStyle->installEventFilter(this);
  // A build without a web site or update address has no style page or update.ini to point to.
  if (CalStylesUrl().empty())
    FUi->LblDownloadStyle->hide();
  if (!UpdateCheckOffered())
    FUi->BitBtnUpdates->hide();
  FUi->EdtCustomText->installEventFilter(this);

  // Key preview: the form sees every key before the control that has the focus.
  installEventFilter(this);
  for (QWidget* Child : findChildren<QWidget*>())
    Child->installEventFilter(this);

  const auto Clicked = [this](QAbstractButton* Button, void (TFrmSettings::*Handler)()) {
    connect(Button, &QAbstractButton::clicked, this, Handler);
  };
  Clicked(FUi->BtnAdd, &TFrmSettings::BtnAddClick);
  Clicked(FUi->BtnRemove, &TFrmSettings::BtnRemoveClick);
  Clicked(FUi->BtnEdit, &TFrmSettings::BtnEditClick);
  Clicked(FUi->BtnOpenFolder, &TFrmSettings::BtnOpenFolderClick);
  Clicked(FUi->BtnAfterChangeBrowse, &TFrmSettings::BtnAfterChangeBrowseClick);
  Clicked(FUi->SpdBtnBrowse, &TFrmSettings::SpdBtnBrowseClick);
  Clicked(FUi->SpdBtnReset, &TFrmSettings::SpdBtnResetClick);
  Clicked(FUi->SpdBtnRefresh, &TFrmSettings::ChangeCalPreview);
  Clicked(FUi->SpdBtnAboutCal, &TFrmSettings::SpdBtnAboutCalClick);
  Clicked(FUi->BitBtnCalPos, &TFrmSettings::BitBtnCalPosClick);
  Clicked(FUi->ChkAutoRun, &TFrmSettings::ChkAutoRunClick);
  Clicked(FUi->BitBtnUpdates, &TFrmSettings::BitBtnUpdatesClick);
  Clicked(FUi->BitBtnStats, &TFrmSettings::BitBtnStatsClick);
  Clicked(FUi->BitBtnHelp, &TFrmSettings::BitBtnHelpClick);
  Clicked(FUi->BitBtnApply, &TFrmSettings::BitBtnApplyClick);
  Clicked(FUi->BitBtnOK, &TFrmSettings::BitBtnOKClick);
  Clicked(FUi->BitBtnCancel, &TFrmSettings::BitBtnCancelClick);
  connect(FUi->SpinMin, &QSpinBox::valueChanged, this, &TFrmSettings::SpinMinChange);
  connect(FUi->TrackOpacity, &QSlider::valueChanged, this, &TFrmSettings::TrackOpacityChange);
  // Only the user's choice counts as a change of these lists, as with the design's lists:
  // filling and translating them select entries without a preview or a language switch.
  connect(FUi->CmbCalStyle, &QComboBox::activated, this, [this] {
    FSavedCalStyle.clear(); // the user's pick replaces a saved style that had no file
    ChangeCalPreview();
  });
  connect(FUi->CmbLanguage, &QComboBox::activated, this, &TFrmSettings::CmbLanguageChange);

  FormCreate();
}

TFrmSettings::~TFrmSettings()
{
  // FormDestroy: the calendar renderer and the working copy of the folders go with the form.
  FPreviewCalendar.reset();
  if (FWorkFolders)
    FWorkFolders->ClearRecords();
}

void TFrmSettings::FormCreate()
{
  // Before the first layout, which must see the list at its fixed height.
  FNeverShown = new TNeverShownEdit(FUi->LstNeverShown, FUi->BtnShowAgain, this);
  TFrmSettings::Retranslate(); // this class's own: no virtual call while constructing
  FAskOnClose = true;
  FIdleAction = AttachIdleUpdater(this, [this] { UpdateControls(); });
  FPreviewCalendar = std::make_unique<TCalendar>();
  FWorkFolders = std::make_unique<TFolderList>();
  FWorkFolders->Assign(*FolderList);
  FBaseFolders = std::make_unique<TFolderList>();
  FBaseFolders->Assign(*FolderList);
  FWorkCalX = Settings->CalX();
  FWorkCalY = Settings->CalY();

  {
    const QSignalBlocker Styles(FUi->CmbCalStyle);
    for (const std::string& Style : ListCalStyles())
      FUi->CmbCalStyle->addItem(Qt8(Style));
    const QSignalBlocker Languages(FUi->CmbLanguage);
    // Each language by its own name; the file's name is what the settings keep.
    for (const std::string& Language : ListLanguages())
      FUi->CmbLanguage->addItem(Qt8(TMultiLan::ReadInfo(LanguageFilePath(Language)).Title),
                                Qt8(Language));
  }

  SetRowCount(FWorkFolders->Count());
  RepaintList();

  FUi->SpinSkipSize->setValue(Settings->SkipSize() / 1024);
  SetRadioIndex(FUi->RdChanger, Settings->BGChanger());
  FUi->SpinDay->setValue(Settings->DayInterval());
  FUi->SpinMin->setValue(Settings->TimeInterval() / 60);
  SpinMinChange(); // also when the minutes were already the form's value
  FUi->SpinSec->setValue(Settings->TimeInterval() % 60);
  SetRadioIndex(FUi->RdSequence, Settings->Sequence());
  FUi->ChkNoRepeat->setChecked(Settings->ShuffleNoRepeat());
  SetRadioIndex(FUi->RdMonitors, Settings->MonitorMode());
  FUi->ChkMatchOrientation->setChecked(Settings->MatchOrientation());
  ShowLockScreenOption();

  FUi->EdtFavBG->setText(Qt8(Settings->FavBG()));
  UpdateFavPreview();

  {
    const QSignalBlocker Styles(FUi->CmbCalStyle);
    int Style = 0;
    for (int N = 1; N < FUi->CmbCalStyle->count() && Style == 0; ++N)
      if (SameTextAZ(Std(FUi->CmbCalStyle->itemText(N)), Settings->CalStyle()))
        Style = N;
    // As with the language: a saved style whose file is gone is shown by name and kept.
    if (Style == 0 && !Settings->CalStyle().empty()) {
      FSavedCalStyle = Qt8(Settings->CalStyle());
      FUi->CmbCalStyle->setPlaceholderText(FSavedCalStyle);
      Style = -1;
    }
    FUi->CmbCalStyle->setCurrentIndex(Style);
  }
  FUi->TrackOpacity->setValue(Settings->CalOpacity());
  TrackOpacityChange();
  if (Settings->CalTextOptn() == ctBGName)
    FUi->RdBGName->setChecked(true);
  else
    FUi->RdCustomText->setChecked(true);
  // The field holds what the user may type; a longer text from the settings file stays whole,
  // so that applying unchanged settings does not shorten it.
  const QString CustomText = Qt8(Settings->CalCustomText());
  FUi->EdtCustomText->setMaxLength(
      static_cast<int>(std::max<qsizetype>(CustomTextLength, CustomText.size())));
  FUi->EdtCustomText->setText(CustomText);
  ChangeCalPreview();

  FUi->HotKeyChange->SetShortCut(Settings->HotChangeBG());
  FUi->HotKeyClear->SetShortCut(Settings->HotClearBG());
  FUi->HotKeyFav->SetShortCut(Settings->HotFavBG());
  FUi->HotKeyPrevious->SetShortCut(Settings->HotPreviousBG());

  FUi->ChkAutoRun->setChecked(Settings->AutoRun());
  // A copy started from its build folder never writes a log-on entry: the box says so.
  if (RunningFromBuildTree()) {
    FUi->ChkAutoRun->setEnabled(false);
    FUi->LblAutoRunNote->setVisible(true);
  }
  FUi->ChkAutoExit->setChecked(Settings->AutoExit());
  FUi->SpinRecent->setValue(Settings->RecentListMax());
  FUi->EdtAfterChange->setText(Qt8(Settings->AfterChangeCommand()));

  {
    const QSignalBlocker Languages(FUi->CmbLanguage);
    int Language = -1;
    for (int N = 0; N < FUi->CmbLanguage->count() && Language < 0; ++N)
      if (SameTextAZ(Std(FUi->CmbLanguage->itemData(N).toString()), Settings->Language()))
        Language = N;
    FUi->CmbLanguage->setCurrentIndex(Language);
    // A saved language whose file is gone stays the choice, shown by name, until another one
    // is picked: applying then keeps it rather than storing no language at all.
    if (Language < 0) {
      FSavedLanguage = Qt8(Settings->Language());
      FUi->CmbLanguage->setPlaceholderText(FSavedLanguage);
    }
  }
  FAppliedState = ControlState();
}

// What the controls hold, as one text: equal texts, equal choices. Captions are left out (they
// follow the language), so are a spin box's and a combo box's own editor and the list's
// scroll bars.
QString TFrmSettings::ControlState() const
{
  QString State;
  for (const QWidget* W : findChildren<QWidget*>()) {
    QString Value;
    if (const auto* B = qobject_cast<const QAbstractButton*>(W); B && B->isCheckable())
      Value = B->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    else if (const auto* S = qobject_cast<const QAbstractSpinBox*>(W))
      Value = S->text();
    else if (const auto* C = qobject_cast<const QComboBox*>(W))
      Value = QString::number(C->currentIndex());
    else if (const auto* L = qobject_cast<const QLineEdit*>(W);
             L && !qobject_cast<const QAbstractSpinBox*>(W->parentWidget()) &&
             !qobject_cast<const QComboBox*>(W->parentWidget()))
      Value = L->text();
    else if (const auto* T = qobject_cast<const QSlider*>(W))
      Value = QString::number(T->value());
    else if (const auto* H = qobject_cast<const THotKeyEdit*>(W))
      Value = QString::number(H->ShortCut());
    else
      continue;
    State += W->objectName() + QLatin1Char('=') + Value + QLatin1Char('\n');
  }
  return State + QStringLiteral("cal=%1,%2").arg(FWorkCalX).arg(FWorkCalY);
}

bool TFrmSettings::HasUnappliedEdits() const
{
  return ControlState() != FAppliedState || !FWorkFolders->SameRecords(*FBaseFolders) ||
         FNeverShown->HasEdits();
}

void TFrmSettings::ShowPage(int Page)
{
  if (Page >= 0 && Page < FUi->PgCtrl->count())
    FUi->PgCtrl->setCurrentIndex(Page);
}

bool TFrmSettings::CalPreviewShown() const
{
  return FUi->LblCal->isHidden();
}

void TFrmSettings::Retranslate()
{
  TTopForm::Retranslate();
  {
    const QSignalBlocker Styles(FUi->CmbCalStyle);
    const int Selected = FUi->CmbCalStyle->currentIndex();
    if (FUi->CmbCalStyle->count() == 0)
      FUi->CmbCalStyle->addItem(Qt8(S_NONE()));
    else
      FUi->CmbCalStyle->setItemText(0, Qt8(S_NONE()));
    FUi->CmbCalStyle->setCurrentIndex(Selected);
  }
  const QString None = Qt8(S_NONE());
  FUi->HotKeyChange->SetNoneText(None);
  FUi->HotKeyClear->SetNoneText(None);
  FUi->HotKeyFav->SetNoneText(None);
  FUi->HotKeyPrevious->SetNoneText(None);
  if (FWorkFolders)
    RepaintList(); // the Yes and No of the subfolder column
  // The design's column widths, widened where a language's title would be cut.
  const QFontMetrics Header(FUi->LV->horizontalHeader()->font());
  for (int Column = 0; Column < static_cast<int>(ColumnWidths.size()); ++Column) {
    const QString Title = FListModel->headerData(Column, Qt::Horizontal).toString();
    FUi->LV->setColumnWidth(Column, std::max(ColumnWidths[static_cast<size_t>(Column)],
                                             Header.horizontalAdvance(Title) + 16));
  }
  PlaceNoteIcon(FUi->Lbl17, FImage17);
  FitDialogSize(this, DesignSize);
}

// --- Folders page -----------------------------------------------------------------------------

void TFrmSettings::FollowFolderList()
{
  if (FolderList->SameRecords(*FBaseFolders))
    return;
  TFolderList Merged;
  Merged.Assign(*FolderList);
  Merged.MergeEdits(*FBaseFolders, *FWorkFolders);
  FBaseFolders->Assign(*FolderList);
  if (Merged.SameRecords(*FWorkFolders))
    return;
  FWorkFolders->Assign(Merged);
  SetRowCount(FWorkFolders->Count());
  RepaintList();
}

int TFrmSettings::RowOfFolder(int Row, const std::string& Folder) const
{
  // The rows may have followed FolderList while a question or the folder dialog was open.
  if (Row < FWorkFolders->Count() && FWorkFolders->Items(Row).Folder == Folder)
    return Row;
  return FWorkFolders->IndexOfFolder(Folder);
}

void TFrmSettings::SetRowCount(int Count)
{
  FListModel->setRowCount(Count);
}

void TFrmSettings::RepaintList()
{
  for (int Row = 0; Row < FListModel->rowCount(); ++Row)
    LVData(Row);
}

void TFrmSettings::LVData(int Row)
{
  if (Row < 0 || Row >= FWorkFolders->Count() || Row >= FListModel->rowCount())
    return;
  const TFolderItem& Item = FWorkFolders->Items(Row);
  auto* Name = new QStandardItem(Qt8(FWorkFolders->DisplayName(Row)));
  Name->setData(RowPicture(Item.InUse, FUi->LV->devicePixelRatioF()), Qt::DecorationRole);
  auto* Sub = new QStandardItem(Qt8(Item.SubFolders ? S_YES() : S_NO()));
  auto* Path = new QStandardItem(Qt8(Item.Folder));
  Path->setToolTip(Path->text());
  FListModel->setItem(Row, 0, Name); // the model owns the items
  FListModel->setItem(Row, 1, Sub);
  FListModel->setItem(Row, 2, Path);
}

int TFrmSettings::SelectedRow() const
{
  const QModelIndexList Rows = FUi->LV->selectionModel()->selectedRows();
  return Rows.size() == 1 ? Rows.first().row() : -1;
}

bool TFrmSettings::IsOnStateIcon(const QPoint& Pos, int* Row) const
{
  const QModelIndex Index = FUi->LV->indexAt(Pos);
  if (!Index.isValid() || Index.column() != 0)
    return false;
  // Where the item's picture is drawn, as the style places it; the use box is its left part.
  QStyleOptionViewItem Option;
  Option.initFrom(FUi->LV);
  Option.rect = FUi->LV->visualRect(Index);
  Option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  Option.decorationSize = FUi->LV->iconSize();
  Option.decorationPosition = QStyleOptionViewItem::Left;
  Option.decorationAlignment = Qt::AlignCenter;
  Option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  Option.text = Index.data().toString();
  Option.font = FUi->LV->font();
  Option.fontMetrics = FUi->LV->fontMetrics();
  Option.index = Index;
  Option.widget = FUi->LV;
  const QRect Picture =
      FUi->LV->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &Option, FUi->LV);
  const QRect Box(Picture.left(), Picture.top() + (Picture.height() - StateSize) / 2, StateSize,
                  StateSize);
  if (!Box.contains(Pos))
    return false;
  if (Row)
    *Row = Index.row();
  return true;
}

void TFrmSettings::LVMouseDown(Qt::MouseButton Button, const QPoint& Pos)
{
  int Row = -1;
  if (Button != Qt::LeftButton || !IsOnStateIcon(Pos, &Row))
    return;
  TFolderItem& Item = FWorkFolders->Items(Row);
  Item.InUse = !Item.InUse;
  LVData(Row);
}

void TFrmSettings::BtnAddClick()
{
  std::string Folder;
  bool SubFolders = true;
  const QPointer<TFrmSettings> Alive(this);
  if (!EditFolder(Folder, SubFolders) || !Alive)
    return;
  if (!AddNewFolder(*FWorkFolders, Folder, SubFolders))
    return;
  SetRowCount(FListModel->rowCount() + 1);
  RepaintList();
}

void TFrmSettings::BtnRemoveClick()
{
  const int Row = SelectedRow();
  if (Row < 0)
    return;
  const std::string Folder = FWorkFolders->Items(Row).Folder;
  const QPointer<TFrmSettings> Alive(this);
  if (!AskYesNo(S_QUERY_REMOVE_FOLDER(), {Folder}, true) || !Alive)
    return;
  const int Now = RowOfFolder(Row, Folder);
  if (Now < 0)
    return;
  FListModel->removeRow(Now);
  FWorkFolders->DeleteRecord(Now);
  RepaintList();
}

void TFrmSettings::BtnEditClick()
{
  const int Row = SelectedRow();
  if (Row < 0)
    return;
  const std::string Was = FWorkFolders->Items(Row).Folder;
  std::string Folder = Was;
  bool SubFolders = FWorkFolders->Items(Row).SubFolders;
  const QPointer<TFrmSettings> Alive(this);
  if (!EditFolder(Folder, SubFolders) || !Alive)
    return;
  const int Now = RowOfFolder(Row, Was);
  if (Now < 0)
    return;
  TFolderItem& Item = FWorkFolders->Items(Now);
  if (!SameTextAZ(Folder, Item.Folder) && FWorkFolders->IndexOfFolder(Folder) >= 0) {
    ShowError(S_ERROR_FOLDER_EXISTS(), {Folder});
    return;
  }
  Item.Folder = Folder;
  Item.SubFolders = SubFolders;
  RepaintList();
}

void TFrmSettings::BtnOpenFolderClick()
{
  const int Row = SelectedRow();
  if (Row >= 0)
    OpenDocument(FWorkFolders->Items(Row).Folder);
}

// --- Options page -----------------------------------------------------------------------------

// Where the desktop's lock screen has no picture to set, the box is off and says why; the
// setting itself is kept for a desktop that has one.
void TFrmSettings::ShowLockScreenOption()
{
  const bool Possible =
      PlatformInstalled() && Platform().Wallpaper && Platform().Wallpaper->HasLockScreenPicture();
  FUi->ChkLockScreen->setEnabled(Possible);
  FUi->ChkLockScreen->setChecked(Possible && Settings->SetLockScreen());
  FUi->LblLockScreen->setVisible(!Possible);
}

void TFrmSettings::SpinMinChange()
{
  if (FUi->SpinMin->value() != 0) {
    FUi->SpinSec->setMinimum(0);
    return;
  }
  if (FUi->SpinSec->value() < 5)
    FUi->SpinSec->setValue(5);
  FUi->SpinSec->setMinimum(5);
}

// --- Favorite page ----------------------------------------------------------------------------

void TFrmSettings::SpdBtnBrowseClick()
{
  const std::string Current = Std(FUi->EdtFavBG->text());
  const std::string Folder =
      Current.empty() ? std::string() : Std(QFileInfo(FUi->EdtFavBG->text()).path());
  TFileNames Names;
  const QPointer<TFrmSettings> Alive(this);
  if (!OpenFileDialog(this, S_BG_FILTER(), Current, Folder, S_CHOOSE_FAVBG(), "", 1, false,
                      Names) ||
      !Alive || Names.empty())
    return;
  FUi->EdtFavBG->setText(Qt8(Names.front()));
  if (!UpdateFavPreview())
    ShowError(S_ERROR_INVALID_FAVBG(), {Names.front()});
}

// A program chosen in the file dialog starts the command, quoted where its path needs it; the
// arguments already typed after the program are kept (a new command gets %f).
void TFrmSettings::BtnAfterChangeBrowseClick()
{
  const std::vector<std::string> Words = SplitCommandWords(Std(FUi->EdtAfterChange->text()));
  const std::string Current = Words.empty() ? std::string() : Words.front();
  TFileNames Names;
  const QPointer<TFrmSettings> Alive(this);
  if (!OpenFileDialog(this, S_PROGRAM_FILTER(), Current,
                      Current.empty() ? std::string() : Std(QFileInfo(Qt8(Current)).path()),
                      S_CHOOSE_PROGRAM(), "", 1, false, Names) ||
      !Alive || Names.empty())
    return;
  std::string Command = QuotedCommandWord(Names.front());
  if (Words.empty())
    Command += " %f";
  for (size_t I = 1; I < Words.size(); ++I)
    Command += " " + QuotedCommandWord(Words[I]);
  FUi->EdtAfterChange->setText(Qt8(Command));
}

void TFrmSettings::SpdBtnResetClick()
{
  FUi->EdtFavBG->clear();
  UpdateFavPreview();
}

bool TFrmSettings::UpdateFavPreview()
{
  const std::string FileName = Std(FUi->EdtFavBG->text());
  QImage Preview;
  const bool Loaded =
      LoadPreview(FavPreviewSize.width(), FavPreviewSize.height(), FileName, false, Preview);
  if (Loaded)
    FUi->ImgFav->setPixmap(QPixmap::fromImage(Preview));
  else
    FUi->ImgFav->clear();
  FUi->LblFav->setHidden(Loaded);
  const bool HasFavorite = !FileName.empty();
  FUi->LblBGPos->setEnabled(HasFavorite);
  FUi->CmbBGPos->setEnabled(HasFavorite);
  const QSignalBlocker Blocker(FUi->CmbBGPos);
  FUi->CmbBGPos->setCurrentIndex(HasFavorite ? static_cast<int>(BGList->GetBGPos(FileName)) : -1);
  return Loaded;
}

void TFrmSettings::LblLinkToHotkeyClick()
{
  ShowPage(pgHotkeys);
  FUi->HotKeyFav->setFocus();
}

// --- Calendar page ----------------------------------------------------------------------------

void TFrmSettings::TrackOpacityChange()
{
  FUi->LblOpacity->setText(QString::asprintf("%.1f%%", FUi->TrackOpacity->value() * 100.0 / 255));
  if (CalPreviewShown()) {
    try {
      DrawCalPreview();
    } catch (const std::exception&) {
      ShowNoCalPreview(false, {});
    }
  }
}

void TFrmSettings::EdtCustomTextEnter()
{
  FUi->RdCustomText->setChecked(true);
}

void TFrmSettings::ShowNoCalPreview(bool Message, const std::string& Path)
{
  FUi->LblCal->show();
  FUi->SpdBtnAboutCal->setEnabled(false);
  FUi->ImgCal->clear();
  if (Message)
    ShowError(S_ERROR_INVALID_CAL(), {Path});
}

void TFrmSettings::ChangeCalPreview()
{
  if (FUi->CmbCalStyle->currentIndex() <= 0) {
    ShowNoCalPreview(false, {});
    return;
  }
  FUi->LblCal->hide();
  FUi->SpdBtnAboutCal->setEnabled(true);
  std::string Path;
  try {
    const std::string Text =
        FUi->RdCustomText->isChecked() ? Std(FUi->EdtCustomText->text()) : PreviewText;
    Path = CalStylePath(Std(FUi->CmbCalStyle->currentText()));
    FPreviewCalendar->LoadFromFile(Path);
    FPreviewText = Text;
    DrawCalPreview();
  } catch (const std::exception&) {
    // During the filling the dialog is not shown yet: a bad saved style says nothing.
    ShowNoCalPreview(isVisible(), Path);
  }
}

// The whole style, centred on the sample desktop, at the opacity the slider gives now.
void TFrmSettings::DrawCalPreview()
{
  const QSize Room = FUi->ImgCal->size();
  const QSize Style = FPreviewCalendar->StyleImage().size();
  QImage Desk = SampleDesktop(PreviewDesktopSize(Room, Style));
  const double X = (Desk.width() - Style.width()) / 2.0 / Desk.width();
  const double Y = (Desk.height() - Style.height()) / 2.0 / Desk.height();
  FPreviewCalendar->Draw(Desk, FPreviewText, X, Y, FUi->TrackOpacity->value());
  if (Desk.size() != Room)
    Desk = Desk.scaled(Room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  FUi->ImgCal->setPixmap(QPixmap::fromImage(Desk));
}

void TFrmSettings::SpdBtnAboutCalClick()
{
  std::string Remark = TrimBlanks(FPreviewCalendar->Header().InfoRemark);
  if (Remark.empty())
    Remark = S_NONE();
  ShowInfo(S_INFO_ABOUT_CAL(), {FPreviewCalendar->Name(), FPreviewCalendar->Header().InfoText,
                                DateText(FPreviewCalendar->Header().InfoDate), Remark});
}

void TFrmSettings::LblDownloadStyleClick()
{
  OpenDocument(CalStylesUrl());
}

void TFrmSettings::BitBtnCalPosClick()
{
  auto Form = std::make_unique<TFrmCalPos>();
  const QPointer<TFrmCalPos> FormAlive(Form.get());
  const QPointer<TFrmSettings> Alive(this);
  double X = FWorkCalX;
  double Y = FWorkCalY;
  const bool Ok = Form->EditCalPosition(X, Y);
  if (!FormAlive)
    (void)Form.release(); // its owner was destroyed while it ran, and took it along
  if (Ok && Alive) {
    FWorkCalX = X;
    FWorkCalY = Y;
  }
}

// --- Miscellaneous page -----------------------------------------------------------------------

void TFrmSettings::ChkAutoRunClick()
{
  if (FUi->ChkAutoRun->isChecked())
    return;
  const QPointer<TFrmSettings> Alive(this);
  if (!AskYesNo(S_QUERY_AUTO_RUN(), {}, true) && Alive)
    FUi->ChkAutoRun->setChecked(true);
}

void TFrmSettings::CmbLanguageChange()
{
  SwitchLanguage(Std(FUi->CmbLanguage->currentData().toString()));
}

void TFrmSettings::BitBtnUpdatesClick()
{
  CheckForUpdates();
}

void TFrmSettings::BitBtnStatsClick()
{
  ShowUsageStatistics();
}

// --- The dialog -------------------------------------------------------------------------------

void TFrmSettings::UpdateControls()
{
  const bool OneRow = SelectedRow() >= 0;
  FUi->BtnRemove->setEnabled(OneRow);
  FUi->BtnEdit->setEnabled(OneRow);
  FUi->BtnOpenFolder->setEnabled(OneRow);
  const int Changer = RadioIndex(FUi->RdChanger);
  SetChildrenEnabled(FUi->GpDay, Changer == chgDay);
  SetChildrenEnabled(FUi->GpTime, Changer == chgTime);
  FUi->ChkAutoExit->setEnabled(FUi->ChkAutoRun->isChecked() && FUi->ChkAutoRun->isEnabled());
  FUi->ChkNoRepeat->setEnabled(RadioIndex(FUi->RdSequence) == sqShuffle);
}

void TFrmSettings::BitBtnHelpClick()
{
  ShowHelpTopic(HelpTopic);
}

void TFrmSettings::BitBtnApplyClick()
{
  // Only the dialog's own edits: a folder switched in the tray menu or added by the wizard
  // meanwhile stays as it was made.
  FollowFolderList();
  FolderList->Assign(*FWorkFolders);
  FBaseFolders->Assign(*FolderList);
  Settings->SetSkipSize(SpinValue(FUi->SpinSkipSize) * 1024);
  if (const int Changer = RadioIndex(FUi->RdChanger); Changer >= 0)
    Settings->SetBGChanger(static_cast<TBGChanger>(Changer));
  Settings->SetDayInterval(SpinValue(FUi->SpinDay));
  const int Minutes = SpinValue(FUi->SpinMin); // may raise the seconds' lowest value
  Settings->SetTimeInterval(Minutes * 60 + SpinValue(FUi->SpinSec));
  Settings->SetShuffleNoRepeat(FUi->ChkNoRepeat->isChecked());
  if (const int Sequence = RadioIndex(FUi->RdSequence); Sequence >= 0)
    Settings->SetSequence(static_cast<TBGSequence>(Sequence));
  const TMonitorMode OldMonitorMode = Settings->MonitorMode();
  if (const int Monitors = RadioIndex(FUi->RdMonitors); Monitors >= 0)
    Settings->SetMonitorMode(static_cast<TMonitorMode>(Monitors));
  const bool MonitorModeChanged = Settings->MonitorMode() != OldMonitorMode;
  Settings->SetMatchOrientation(FUi->ChkMatchOrientation->isChecked());
  if (FUi->ChkLockScreen->isEnabled())
    Settings->SetSetLockScreen(FUi->ChkLockScreen->isChecked());
  Settings->SetFavBG(Std(FUi->EdtFavBG->text()));
  if (const int Position = FUi->CmbBGPos->currentIndex(); Position >= 0) {
    auto Item = std::make_unique<TBGItem>();
    Item->BGFile = Settings->FavBG();
    Item->Position = static_cast<TBGPos>(Position);
    BGList->SetBGPos(std::move(Item));
  }

  // A saved style whose file is missing stays the choice until another entry is picked.
  const std::string Style = FUi->CmbCalStyle->currentIndex() > 0
                                ? Std(FUi->CmbCalStyle->currentText())
                                : Std(FSavedCalStyle);
  const TCalTextOptn TextOption = FUi->RdCustomText->isChecked() ? ctCustom : ctBGName;
  const std::string CustomText = Std(FUi->EdtCustomText->text());
  const int Opacity = FUi->TrackOpacity->value();
  const bool CalendarChanged =
      !(SameTextAZ(Settings->CalStyle(), Style) && Settings->CalX() == FWorkCalX &&
        Settings->CalY() == FWorkCalY && Settings->CalOpacity() == Opacity &&
        Settings->CalTextOptn() == TextOption && Settings->CalCustomText() == CustomText);
  if (CalendarChanged) {
    Settings->SetCalStyle(Style);
    Settings->SetCalX(FWorkCalX);
    Settings->SetCalY(FWorkCalY);
    Settings->SetCalOpacity(Opacity);
    Settings->SetCalTextOptn(TextOption);
    Settings->SetCalCustomText(CustomText);
  }

  Settings->SetHotChangeBG(FUi->HotKeyChange->ShortCut());
  Settings->SetHotClearBG(FUi->HotKeyClear->ShortCut());
  Settings->SetHotFavBG(FUi->HotKeyFav->ShortCut());
  Settings->SetHotPreviousBG(FUi->HotKeyPrevious->ShortCut());
  Settings->SetAutoRun(FUi->ChkAutoRun->isChecked());
  Settings->SetAutoExit(FUi->ChkAutoExit->isChecked());
  Settings->SetRecentListMax(SpinValue(FUi->SpinRecent));
  Settings->SetAfterChangeCommand(Std(FUi->EdtAfterChange->text().trimmed()));
  Settings->SetLanguage(FUi->CmbLanguage->currentIndex() >= 0
                            ? Std(FUi->CmbLanguage->currentData().toString())
                            : Std(FSavedLanguage));

  FNeverShown->Apply();

  // Applied is kept: on disk at once, whatever ends the program later.
  SaveSharedState(sfAll);
  FAppliedState = ControlState();
  SendMessageTo(MainForm(), UM_SETTINGS_CHANGED,
                (CalendarChanged ? 1 : 0) | (MonitorModeChanged ? MonitorModeChangedFlag : 0), 0);
}

void TFrmSettings::BitBtnOKClick()
{
  BitBtnApplyClick();
  FAskOnClose = false;
  close();
}

void TFrmSettings::BitBtnCancelClick()
{
  close();
}

void TFrmSettings::reject()
{
  close();
}

void TFrmSettings::closeEvent(QCloseEvent* Event)
{
  // Closing is always allowed; the question only decides whether the changes are applied.
  Event->accept();
  if (FClosing)
    return;
  FClosing = true;
  FormCloseQuery();
  FormClose();
}

bool TFrmSettings::FormCloseQuery()
{
  // On the program's way out what was not applied is dropped, unasked (as Cancel, then No).
  if (FAskOnClose && !ProgramEnding() && HasUnappliedEdits() &&
      AskYesNo(S_QUERY_SAVE_CHANGES(), {}, false))
    BitBtnApplyClick();
  return true;
}

void TFrmSettings::FormClose()
{
  hide();
  if (MultiLan && !SameTextAZ(Settings->Language(), MultiLan->LanguageName()))
    SwitchLanguage(Settings->Language());
}

bool TFrmSettings::FormKeyDown(const QKeyEvent* Event)
{
  const Qt::KeyboardModifiers Mods =
      Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (Event->key() != Qt::Key_F1 || Mods != Qt::NoModifier)
    return false;
  ShowHelpTopic(HelpTopic);
  return true;
}

bool TFrmSettings::event(QEvent* Event)
{
  if (Event->type() == QEvent::WindowActivate && FWorkFolders) {
    FollowFolderList(); // the user comes back, maybe from the tray menu
    FNeverShown->Fill();
  }
  return TTopForm::event(Event);
}

bool TFrmSettings::eventFilter(QObject* Watched, QEvent* Event)
{
  switch (Event->type()) {
  case QEvent::KeyPress: {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    if (FormKeyDown(Key))
      return true;
    // The use box of the selected row answers the space bar as a check box does.
    if (Watched == FUi->LV && Key->key() == Qt::Key_Space && Key->modifiers() == Qt::NoModifier) {
      if (const int Row = SelectedRow(); Row >= 0) {
        TFolderItem& Item = FWorkFolders->Items(Row);
        Item.InUse = !Item.InUse;
        LVData(Row);
        return true;
      }
    }
    break;
  }
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    // Each press on a use box flips it, a double click's second press too; the list still
    // selects the row.
    if (Watched == FUi->LV->viewport()) {
      const auto* Mouse = static_cast<QMouseEvent*>(Event);
      LVMouseDown(Mouse->button(), Mouse->position().toPoint());
    }
    break;
  case QEvent::MouseButtonRelease: {
    // A link opens on the release of a left click that stayed on it, as a button would.
    const auto* Mouse = static_cast<QMouseEvent*>(Event);
    const auto* Label = qobject_cast<QLabel*>(Watched);
    if (Label && Mouse->button() == Qt::LeftButton &&
        Label->rect().contains(Mouse->position().toPoint())) {
      if (Label == FUi->LblLinkToHotkey) {
        LblLinkToHotkeyClick();
        return true;
      }
      if (Label == FUi->LblDownloadStyle) {
        LblDownloadStyleClick();
        return true;
      }
    }
    break;
  }
  case QEvent::FocusIn:
    if (Watched == FUi->EdtCustomText)
      EdtCustomTextEnter();
    break;
  default:
    break;
  }
  return TTopForm::eventFilter(Watched, Event);
}
