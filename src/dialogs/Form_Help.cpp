#include "dialogs/Form_Help.h"

#include "core/Common.h"
#include "core/ShellOpen.h"
#include "lang/StringRes.h"
#include "ui_Form_Help.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

namespace {
const QSize DesignSize(760, 560);

// A page of the manual is a file on disk; a missing one (the manual not installed, a broken link)
// is named in a message rather than shown as an empty page.
bool PageExists(const QUrl& Page)
{
  return Page.isLocalFile() && QFileInfo(Page.toLocalFile()).isFile();
}

void ShowMissingPage(const QUrl& Page)
{
  const QString Name = Page.isLocalFile() ? Page.toLocalFile() : Page.toString();
  ShowError(S_HELP_MISSING(), {Name.toStdString()});
}

bool IsWebOrMail(const QUrl& Url)
{
  const QString Scheme = Url.scheme().toLower();
  return Scheme == QLatin1String("http") || Scheme == QLatin1String("https") ||
         Scheme == QLatin1String("mailto");
}

TFrmHelp* OpenHelpForm()
{
  for (QWidget* Window : QApplication::topLevelWidgets())
    // A closed one waits hidden for its deletion.
    if (auto* Form = qobject_cast<TFrmHelp*>(Window); Form && Form->isVisible())
      return Form;
  return nullptr;
}
} // namespace

TFrmHelp::TFrmHelp() : FUi(std::make_unique<Ui::TFrmHelp>())
{
  FUi->setupUi(this);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);
  // Every link comes to LinkClicked: the browser itself would try to show a web page as a file.
  FUi->Browser->setOpenLinks(false);
  connect(FUi->Browser, &QTextBrowser::anchorClicked, this, &TFrmHelp::LinkClicked);
  connect(FUi->Browser, &QTextBrowser::backwardAvailable, FUi->BtnBack, &QWidget::setEnabled);
  connect(FUi->Browser, &QTextBrowser::forwardAvailable, FUi->BtnForward, &QWidget::setEnabled);
  connect(FUi->BtnBack, &QPushButton::clicked, FUi->Browser, &QTextBrowser::backward);
  connect(FUi->BtnForward, &QPushButton::clicked, FUi->Browser, &QTextBrowser::forward);
  connect(FUi->BtnContents, &QPushButton::clicked, this,
          [this] { ShowPage(HelpTopicUrl("::/index.htm")); });
  TTopForm::Retranslate(); // no virtual call while constructing

  QSize Size = DesignSize;
  if (const QScreen* Screen = QGuiApplication::primaryScreen())
    Size = Size.boundedTo(Screen->availableGeometry().size() * 9 / 10);
  resize(Size);
  FUi->Browser->setFocus();
}

TFrmHelp::~TFrmHelp() = default;

void TFrmHelp::ShowPage(const QUrl& Page)
{
  if (PageExists(Page))
    FUi->Browser->setSource(Page, QTextDocument::HtmlResource);
  else
    ShowMissingPage(Page);
}

QUrl TFrmHelp::Page() const
{
  return FUi->Browser->source();
}

void TFrmHelp::LinkClicked(const QUrl& Link)
{
  const QUrl Target = FUi->Browser->source().resolved(Link);
  if (Target.isLocalFile())
    ShowPage(Target);
  else if (IsWebOrMail(Target))
    OpenDocument(Target.toString().toStdString());
}

void ShowHelpPage(const QUrl& Page)
{
  if (!PageExists(Page)) {
    ShowMissingPage(Page);
    return;
  }
  TFrmHelp* Form = OpenHelpForm();
  if (!Form) {
    auto New = std::make_unique<TFrmHelp>();
    Form = New.get();
    // From here on the form owns itself: it is freed when closed (Qt::WA_DeleteOnClose).
    New.release()->show();
  }
  Form->ShowPage(Page);
  ActivateOpenForm(TFrmHelp::staticMetaObject, true, 0, 0);
}
