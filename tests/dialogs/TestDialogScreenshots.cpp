// Every dialog in every shipped language, on a real X server: no text is cut off or empty, and a
// screenshot of each (each page of the wizard) is kept for people to look at.
// Usage: test_dialog_screenshots [QtTest options]; pictures go to $WENDELO_SCREENSHOTS.

#include "common/SharedObjects.h"
#include "core/Common.h"
#include "core/ProductLinks.h"
#include "core/ShellOpen.h"
#include "data/Class_NeverList.h"
#include "data/Class_Settings.h"
#include "dialogs/Form_About.h"
#include "dialogs/Form_CalPos.h"
#include "dialogs/Form_Folder.h"
#include "dialogs/Form_Help.h"
#include "dialogs/Form_Settings.h"
#include "dialogs/Form_Setup.h"
#include "shell/Form_Main.h"
#include "ui/CommonUi.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {
struct TDialogMaker {
  const char* Name;
  std::function<std::unique_ptr<QWidget>()> Make;
};

const TDialogMaker Dialogs[] = {
    {"About", [] { return std::make_unique<TFrmAbout>(); }},
    // With both links, as a build with a web site and a support address shows it.
    {"AboutLinks",
     []() -> std::unique_ptr<QWidget> {
       SetProductLinks({"https://www.wendelo.test/", "support@wendelo.test", {}});
       auto Form = std::make_unique<TFrmAbout>();
       ResetProductLinks();
       return Form;
     }},
    {"Help",
     []() -> std::unique_ptr<QWidget> {
       auto Form = std::make_unique<TFrmHelp>();
       Form->ShowPage(HelpTopicUrl("::/index.htm"));
       return Form;
     }},
    {"Setup", [] { return std::make_unique<TFrmSetup>(); }},
    {"Folder", [] { return std::make_unique<TFrmFolder>(); }},
    {"CalPos", [] { return std::make_unique<TFrmCalPos>(); }},
    {"Settings", [] { return std::make_unique<TFrmSettings>(); }},
};

QString Described(const QWidget* W)
{
  return W->window()->metaObject()->className() + QStringLiteral("::") + W->objectName();
}

// A widget that its parents or overlapping siblings cut: a text there is not seen whole even
// when the widget itself has room for it (a page laid out wider than the window shows).
bool HiddenInPart(const QWidget* W)
{
  return W->visibleRegion() != QRegion(W->rect());
}

// A text that does not fit the room its widget has, or that is not all in sight. Word-wrapped
// labels may grow downwards only. Check boxes, radio buttons, push buttons and link labels alike.
QStringList ClippedTexts(const QWidget* Page)
{
  QStringList Clipped;
  for (const QLabel* L : Page->findChildren<QLabel*>()) {
    if (!L->isVisible() || L->text().isEmpty())
      continue;
    const bool Fits = L->wordWrap() ? L->height() >= L->heightForWidth(L->width())
                                    : L->width() >= L->minimumSizeHint().width();
    if (!Fits || HiddenInPart(L))
      Clipped << Described(L) + QStringLiteral(" \"") + L->text() + QLatin1Char('"');
  }
  for (const QAbstractButton* B : Page->findChildren<QAbstractButton*>()) {
    if (!B->isVisible() || B->text().isEmpty())
      continue;
    if (B->width() < B->sizeHint().width() || B->height() < B->minimumSizeHint().height() ||
        HiddenInPart(B))
      Clipped << Described(B) + QStringLiteral(" \"") + B->text() + QLatin1Char('"');
  }
  for (const QGroupBox* G : Page->findChildren<QGroupBox*>())
    if (G->isVisible() && G->width() < G->minimumSizeHint().width())
      Clipped << Described(G) + QStringLiteral(" \"") + G->title() + QLatin1Char('"');
  return Clipped;
}

// The pages a dialog shows one at a time (the wizard); one "page" for the others.
int PageCount(QWidget* Form)
{
  if (auto* Tabs = Form->findChild<QTabWidget*>(QStringLiteral("PgCtrl")))
    return Tabs->count();
  if (auto* Stack = Form->findChild<QStackedWidget*>(QStringLiteral("PgCtrl")))
    return Stack->count();
  return 1;
}

void ShowPage(QWidget* Form, int Page)
{
  if (auto* Tabs = Form->findChild<QTabWidget*>(QStringLiteral("PgCtrl")))
    Tabs->setCurrentIndex(Page);
  else if (auto* Stack = Form->findChild<QStackedWidget*>(QStringLiteral("PgCtrl")))
    Stack->setCurrentIndex(Page);
}
} // namespace

class TestDialogScreenshots : public QObject {
  Q_OBJECT

private slots:
  void everyDialogInEveryLanguage_data()
  {
    QTest::addColumn<QString>("Language");
    QTest::addColumn<int>("Dialog");
    for (const char* Language : {"English", "French", "German"})
      for (int D = 0; D < int(std::size(Dialogs)); ++D)
        QTest::addRow("%s-%s", Dialogs[D].Name, Language) << QString::fromLatin1(Language) << D;
  }

  void everyDialogInEveryLanguage()
  {
    QFETCH(QString, Language);
    QFETCH(int, Dialog);
    TSharedObjects Shared;
    AppDir = ShareDir = qEnvironmentVariable("WENDELO_SOURCE_DIR").toStdString() + "/";
    SwitchLanguage(Language.toStdString());
    Settings->SetCalStyle("Light Leaf"); // the calendar page with its preview
    for (const char* Picture : {"/home/ann/Pictures/Holiday 2025/IMG_0412.jpg",
                                "/home/ann/Pictures/Wallpapers/neon city.png"})
      NeverList->Add(Picture);

    std::unique_ptr<QWidget> Form = Dialogs[Dialog].Make();
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    const QString OutDir = qEnvironmentVariable("WENDELO_SCREENSHOTS");
    for (int Page = 0; Page < PageCount(Form.get()); ++Page) {
      ShowPage(Form.get(), Page);
      QTest::qWait(50); // layouts settle and the page paints
      const QStringList Clipped = ClippedTexts(Form.get());
      QVERIFY2(Clipped.isEmpty(), qPrintable(Clipped.join(QLatin1Char('\n'))));
      QVERIFY(!Form->windowTitle().isEmpty());
      if (!OutDir.isEmpty()) {
        QDir().mkpath(OutDir);
        const QString Suffix =
            PageCount(Form.get()) > 1 ? QStringLiteral("-%1").arg(Page + 1) : QString();
        QVERIFY(Form->grab().save(
            QStringLiteral("%1/%2%3-%4.png")
                .arg(OutDir, QLatin1String(Dialogs[Dialog].Name), Suffix, Language)));
      }
    }
  }

  // The tray menu as it opens, in every language, with a history to go back through.
  void trayMenuInEveryLanguage_data()
  {
    QTest::addColumn<QString>("Language");
    for (const char* Language : {"English", "French", "German"})
      QTest::addRow("%s", Language) << QString::fromLatin1(Language);
  }

  void trayMenuInEveryLanguage()
  {
    QFETCH(QString, Language);
    TSharedObjects Shared;
    AppDir = ShareDir = qEnvironmentVariable("WENDELO_SOURCE_DIR").toStdString() + "/";
    SwitchLanguage(Language.toStdString());
    Settings->SetRecentBGList({"/p/a.jpg", "/p/b.png"});
    Settings->SetCurBGFile("/p/b.png");
    TFrmMain Main;
    QMenu* Menu = Main.Pop();
    Menu->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(Menu));
    QTest::qWait(50);
    QVERIFY(Main.MenuItem("Pop_PreviousBG")->isEnabled());
    const QString OutDir = qEnvironmentVariable("WENDELO_SCREENSHOTS");
    if (!OutDir.isEmpty()) {
      QDir().mkpath(OutDir);
      QVERIFY(Menu->grab().save(QStringLiteral("%1/Tray-%2.png").arg(OutDir, Language)));
    }
    // The submenu of the picture shown.
    auto* Current = Main.findChild<QMenu*>(QStringLiteral("Pop_CurrentBG"));
    QVERIFY(Current && Current->isEnabled());
    Current->popup(Menu->geometry().topRight());
    QVERIFY(QTest::qWaitForWindowExposed(Current));
    QTest::qWait(50);
    if (!OutDir.isEmpty())
      QVERIFY(Current->grab().save(QStringLiteral("%1/TrayCurrent-%2.png").arg(OutDir, Language)));
    Current->hide();
    Menu->hide();
  }

  // The check itself: the French Miscellaneous page in a window too narrow for it names the
  // auto-close check box, which its parent cuts although the box has the width it asks for.
  void cutCheckBoxIsCaught()
  {
    TSharedObjects Shared;
    AppDir = ShareDir = qEnvironmentVariable("WENDELO_SOURCE_DIR").toStdString() + "/";
    SwitchLanguage("French");
    TFrmSettings Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    ShowPage(&Form, PageCount(&Form) - 1);
    Form.setFixedSize(480, Form.height());
    QTest::qWait(50);
    const QStringList Clipped = ClippedTexts(&Form);
    QVERIFY2(Clipped.join(QLatin1Char('\n')).contains(QLatin1String("ChkAutoExit")),
             qPrintable(Clipped.join(QLatin1Char('\n'))));
  }

  // Qt's own texts follow the language: a question's buttons and the names of keys.
  void qtTextsInEveryLanguage_data()
  {
    QTest::addColumn<QString>("Language");
    QTest::addColumn<QString>("Yes");
    QTest::addColumn<QString>("No");
    QTest::addColumn<QString>("Keys");
    QTest::addRow("English") << "English"
                             << "&Yes"
                             << "&No"
                             << "Ctrl+Shift+Q";
    QTest::addRow("French") << "French"
                            << "&Oui"
                            << "&Non"
                            << "Ctrl+Maj+Q";
    QTest::addRow("German") << "German"
                            << "&Ja"
                            << "&Nein"
                            << "Strg+Umschalt+Q";
  }

  void qtTextsInEveryLanguage()
  {
    QFETCH(QString, Language);
    TSharedObjects Shared;
    AppDir = ShareDir = qEnvironmentVariable("WENDELO_SOURCE_DIR").toStdString() + "/";
    SwitchLanguage(Language.toStdString());
    QFETCH(QString, Keys);
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q).toString(QKeySequence::NativeText),
             Keys);
    QStringList Buttons;
    QTimer::singleShot(200, [&] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box)
        return;
      for (QMessageBox::StandardButton B : {QMessageBox::Yes, QMessageBox::No})
        if (QAbstractButton* Button = Box->button(B))
          Buttons << Button->text();
      const QString OutDir = qEnvironmentVariable("WENDELO_SCREENSHOTS");
      if (!OutDir.isEmpty())
        Box->grab().save(QStringLiteral("%1/Question-%2.png").arg(OutDir, Language));
      Box->reject();
    });
    AskYesNo("Keep this resolution?", {}, true);
    QFETCH(QString, Yes);
    QFETCH(QString, No);
    QCOMPARE(Buttons, QStringList({Yes, No}));
  }
};

QTEST_MAIN(TestDialogScreenshots)
#include "TestDialogScreenshots.moc"
