#include "dialogs/Form_Folder.h"

#include "data/Class_FolderList.h"

#include "dialogs/DialogSize.h"
#include "dialogs/WinDialogs.h"
#include "lang/StringRes.h"
#include "ui/CommonUi.h"
#include "ui/FormTexts.h"
#include "ui_Form_Folder.h"

#include <QDir>
#include <QIcon>
#include <QPointer>
#include <QStandardPaths>
#include <string_view>

// The program's resources live in the static library; naming their initializer keeps them in.
// Q_INIT_RESOURCE must stand outside any namespace.
static void EnsureResources()
{
  static const bool Loaded = [] {
    Q_INIT_RESOURCE(wendelo);
    return true;
  }();
  (void)Loaded;
}

namespace {
// folderlist.cfg keeps one record per line in "<fd>...</fd>" fields: a path with a tag's angle
// bracket or a line break would not read back as the same folder.
constexpr std::string_view UnstorableChars = "<>\r\n";

// The folder last chosen in the picker, where the next one starts, for this run of the program.
std::string& LastBrowsed()
{
  static std::string Folder;
  return Folder;
}
// The small information picture of the tray menu's "About" item.
const char* const InfoIcon = ":/icons/menu/07.svg";
const char* const FolderIcon = ":/icons/menu/14.svg";
const QSize DesignSize(370, 239);
} // namespace

bool EditFolder(std::string& Folder, bool& SubFolders)
{
  auto Form = std::make_unique<TFrmFolder>();
  const QPointer<TFrmFolder> Alive(Form.get());
  const bool Result = Form->Execute(Folder, SubFolders);
  if (!Alive)
    (void)Form.release(); // its owner was destroyed while it ran, and took it along
  return Result;
}

TFrmFolder::TFrmFolder() : FUi(std::make_unique<Ui::TFrmFolder>())
{
  EnsureResources();
  FUi->setupUi(this);
  FUi->SpdBtnBrowse->setIcon(QIcon(QString::fromLatin1(FolderIcon)));
  QPalette Note = FUi->Lbl1->palette();
  Note.setColor(QPalette::WindowText, QColor(0, 0, 128)); // navy
  FUi->Lbl1->setPalette(Note);
  // The icon sits in the blanks that start the note's text; made here, it keeps out of the
  // translation (Tag -1), which would otherwise give it an empty text in place of its picture.
  FImage1 = new QLabel(FUi->Lbl1);
  FImage1->setObjectName(QStringLiteral("Image1"));
  FormTexts::SetTagMinusOne(FImage1);
  connect(FUi->SpdBtnBrowse, &QToolButton::clicked, this, &TFrmFolder::SpdBtnBrowseClick);
  connect(FUi->BitBtnOK, &QPushButton::clicked, this, &TFrmFolder::BitBtnOKClick);
  connect(FUi->BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  TFrmFolder::Retranslate(); // this class's own: no virtual call while constructing
}

TFrmFolder::~TFrmFolder() = default;

bool TFrmFolder::Execute(std::string& Folder, bool& SubFolders)
{
  FUi->EdtFolder->setText(QString::fromStdString(Folder));
  FUi->ChkSubfolder->setChecked(SubFolders);
  // The path comes only from the picker, so its button is where the keyboard starts.
  FUi->SpdBtnBrowse->setFocus();
  const QPointer<TFrmFolder> Alive(this);
  const int Result = exec();
  if (!Alive || Result != QDialog::Accepted)
    return false;
  Folder = TypedFolder();
  SubFolders = FUi->ChkSubfolder->isChecked();
  return true;
}

void TFrmFolder::SpdBtnBrowseClick()
{
  std::string Folder = TypedFolder();
  // With no folder yet: the last one chosen, else the user's pictures.
  if (Folder.empty())
    Folder = LastBrowsed();
  const QString Pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (BrowseForFolder(this, S_SELECT_FOLDER(),
                      Pictures.isEmpty() ? QDir::homePath().toStdString() : Pictures.toStdString(),
                      Folder)) {
    FUi->EdtFolder->setText(QString::fromStdString(Folder));
    LastBrowsed() = Folder;
  }
}

// What the field holds, without the spaces a paste may bring around it and without a trailing
// separator (but the root's own).
std::string TFrmFolder::TypedFolder() const
{
  QString Text = FUi->EdtFolder->text().trimmed();
  while (Text.size() > 1 && (Text.endsWith(QLatin1Char('/')) || Text.endsWith(QLatin1Char('\\'))) &&
         !Text.endsWith(QLatin1String(":\\")))
    Text.chop(1);
  return Text.toStdString();
}

void TFrmFolder::BitBtnOKClick()
{
  const std::string Folder = TypedFolder();
  if (Folder.empty()) {
    ShowError(S_ERROR_NO_FOLDER());
    return;
  }
  if (Folder.find_first_of(UnstorableChars) != std::string::npos) {
    ShowError(S_ERROR_FOLDER_CHARS(), {Folder});
    return;
  }
  accept();
}

void TFrmFolder::Retranslate()
{
  TModalForm::Retranslate();
  PlaceNoteIcon();
  FitDialogSize(this, DesignSize);
}

void TFrmFolder::PlaceNoteIcon()
{
  // As tall as a line of the note, and no wider than the blanks left for it.
  const QFontMetrics Metrics(FUi->Lbl1->font());
  const QString Text = FUi->Lbl1->text();
  qsizetype Blanks = 0;
  while (Blanks < Text.size() && Text[Blanks] == QLatin1Char(' '))
    ++Blanks;
  const int Room = Metrics.horizontalAdvance(Text.left(Blanks)) - 2;
  const int Size = std::min({16, Metrics.height(), Room});
  FImage1->setVisible(Size >= 8);
  if (Size < 8)
    return;
  FImage1->setPixmap(QIcon(QString::fromLatin1(InfoIcon)).pixmap(Size, Size));
  FImage1->setGeometry(0, (Metrics.height() - Size) / 2, Size, Size);
}

bool AddNewFolder(TFolderList& List, const std::string& Folder, bool SubFolders)
{
  if (List.IndexOfFolder(Folder) >= 0) {
    ShowError(S_ERROR_FOLDER_EXISTS(), {Folder});
    return false;
  }
  auto Item = std::make_unique<TFolderItem>();
  Item->Folder = Folder;
  Item->SubFolders = SubFolders;
  Item->InUse = true;
  List.Add(std::move(Item));
  return true;
}
