#include "dialogs/Form_About.h"

#include "BuildConfig.h"
#include "core/Common.h"
#include "core/Format.h"
#include "core/ProductLinks.h"
#include "dialogs/DialogSize.h"
#include "ui_Form_About.h"

#include <QIcon>
#include <QMouseEvent>

static void EnsureResources()
{
  // Q_INIT_RESOURCE keeps the static library's resources in the program; outside any namespace.
  static const bool Loaded = [] {
    Q_INIT_RESOURCE(dialogs_about);
    return true;
  }();
  (void)Loaded;
}

namespace {
const char* const MakerName = "The Wendelo Authors";
const char* const LogoPicture = ":/icons/about/logo.svg";
const QSize DesignSize(325, 359);

// The label's own (translated) text used as the format of its arguments.
void FormatLabel(QLabel* Label, const std::vector<TFormatArg>& Args)
{
  Label->setText(QString::fromStdString(Format(Label->text().toStdString(), Args)));
}

void StyleAsLink(QLabel* Label)
{
  QPalette Palette = Label->palette();
  Palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  Label->setPalette(Palette);
}
} // namespace

TFrmAbout::TFrmAbout() : FUi(std::make_unique<Ui::TFrmAbout>())
{
  EnsureResources();
  FUi->setupUi(this);
  QPalette White = palette();
  White.setColor(QPalette::Window, Qt::white);
  setPalette(White);
  setAutoFillBackground(true);
  FUi->ImgLogo->setPixmap(QIcon(QString::fromLatin1(LogoPicture)).pixmap(FUi->ImgLogo->size()));
  StyleAsLink(FUi->LblUrl);
  StyleAsLink(FUi->LblEmail);
  FUi->LblUrl->installEventFilter(this);
  FUi->LblEmail->installEventFilter(this);
  connect(FUi->BitBtnOk, &QPushButton::clicked, this, &TFrmAbout::BitBtnOkClick);
  // A link the build does not have is left out with its caption, not shown empty.
  const TProductLinks& Links = ProductLinks();
  FUi->LblUrl->setText(QString::fromStdString(Links.Website));
  FUi->LblEmail->setText(QString::fromStdString(Links.SupportEmail));
  for (auto [Caption, Link] : {std::pair{FUi->Lbl0, FUi->LblUrl}, {FUi->Lbl1, FUi->LblEmail}})
    if (Link->text().isEmpty()) {
      Caption->hide();
      Link->hide();
    }
  if (Links.Website.empty() && Links.SupportEmail.empty())
    FUi->SpacerLinks->changeSize(0, 0);
  TFrmAbout::Retranslate(); // this class's own: no virtual call while constructing
}

TFrmAbout::~TFrmAbout() = default;

void TFrmAbout::Retranslate()
{
  TTopForm::Retranslate();
  FormatLabel(FUi->LblVer, {std::string(ProgramVersion), std::string(BuildReleaseDate)});
  FormatLabel(FUi->LblCopyRight, {std::string(BuildYear), std::string(MakerName)});
  FitDialogSize(this, DesignSize);
}

void TFrmAbout::LblUrlClick()
{
  OpenDocument(ProductLinks().Website);
}

void TFrmAbout::LblEmailClick()
{
  OpenDocument(SupportMailUrl());
}

void TFrmAbout::BitBtnOkClick()
{
  close();
}

bool TFrmAbout::eventFilter(QObject* Watched, QEvent* Event)
{
  // A link opens on the release of a left click that stayed on it, as a button would.
  if (Event->type() == QEvent::MouseButtonRelease) {
    const auto* Mouse = static_cast<QMouseEvent*>(Event);
    const auto* Label = qobject_cast<QLabel*>(Watched);
    if (Label && Mouse->button() == Qt::LeftButton &&
        Label->rect().contains(Mouse->position().toPoint())) {
      if (Label == FUi->LblUrl)
        LblUrlClick();
      else if (Label == FUi->LblEmail)
        LblEmailClick();
      return true;
    }
  }
  return TTopForm::eventFilter(Watched, Event);
}
