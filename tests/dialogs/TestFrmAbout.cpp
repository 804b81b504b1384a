// The about box with the shipped language files: the version, copyright and licence lines
// formatted again after a language switch, the two links only where the build has them, and OK,
// Enter and Esc closing and freeing it.

#include "BuildConfig.h"
#include "common/Files.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "core/ProductLinks.h"
#include "core/ShellOpen.h"
#include "dialogs/Form_About.h"
#include "lang/Class_MultiLan.h"
#include "ui/CommonUi.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QtTest>
#include <memory>

namespace {
// Drives the about box against copies of the shipped language files, with URL opening replaced by
// a recorder. Before each test row init() builds fresh shared objects and loads English, and
// afterwards cleanup() frees the forms and restores the process-wide links and opener. The tests
// set the product links before they create a form, then switch language, click or press keys and
// compare labels, recorded URLs or the form's lifetime. Labels are looked up by object name, and a
// missing one yields a text naming it, so that the comparison fails readably instead of on a null
// pointer.
QString TextOf(QWidget* Form, const char* Name)
{
  auto* Label = Form->findChild<QLabel*>(QLatin1String(Name));
  return Label ? Label->text() : QStringLiteral("<no %1>").arg(QLatin1String(Name));
}
} // namespace

class TestFrmAbout : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void linesFollowTheLanguage_data();
  void linesFollowTheLanguage();
  void linksAreThoseOfTheBuild_data();
  void linksAreThoseOfTheBuild();
  void closesAndFreesItself_data();
  void closesAndFreesItself();
  void opensOnce();
  void wrappedTextsAreNotCut_data();
  void wrappedTextsAreNotCut();

private:
  // Rebuilt for each row, so no language or setting carries over from one row to the next.
  std::unique_ptr<TSharedObjects> FShared;
  // The URLs the form asked to open, in order, filled by the opener that init() installs.
  std::vector<QUrl> FOpened;
};

void TestFrmAbout::init()
{
  FShared = std::make_unique<TSharedObjects>(TSharedParts{{QStringLiteral("languages")}});
  const QString Source = qEnvironmentVariable("WENDELO_SOURCE_DIR") + "/languages/";
  // The tests load these copies, so a further language file can be written beside them without
  // touching the source tree.
  for (const char* Name : {"English.lan", "French.lan", "German.lan"})
    WriteBytes(FShared->Folders.App("languages/") + Name, ReadBytes(Source + Name));
  MultiLan->AddMacro("$APP$", ProductName);
  MultiLan->AddMacro("$B$", "  ");
  MultiLan->AddMacro("$N$", "\r\n");
  MultiLan->LoadLanguage(LanguageFilePath("English"));
  FOpened.clear();
  // Takes the place of the real opener: a click is recorded and reported as a success, and no
  // browser or mail program starts. The lambda holds this, so cleanup() has to remove it.
  SetUrlOpener([this](const QUrl& Url) {
    FOpened.push_back(Url);
    return true;
  });
}

// The order matters: forms are closed and their deferred deletes delivered while the shared
// objects still exist, and those are released last.
void TestFrmAbout::cleanup()
{
  for (QWidget* W : QApplication::topLevelWidgets())
    W->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetUrlOpener({});
  ResetProductLinks();
  FShared.reset();
}

void TestFrmAbout::linesFollowTheLanguage_data()
{
  QTest::addColumn<QString>("Language");
  QTest::addColumn<QString>("Caption");
  QTest::addColumn<QString>("Version");
  QTest::addColumn<QString>("Website");
  QTest::addColumn<QString>("Licence");
  QTest::addColumn<QString>("NoWarranty");
  // Taken from the build configuration, so the expected version lines follow the build's date.
  const QString Date = QString::fromLatin1(BuildReleaseDate);
  QTest::newRow("French") << "French" << QStringLiteral("À propos de Wendelo")
                          << "Version 2.00, parue le " + Date + "."
                          << "Site web"
                          << QStringLiteral("licence publique générale GNU, version 3 ou "
                                            "ultérieure")
                          << "sans aucune garantie";
  QTest::newRow("German") << "German" << QStringLiteral("Über Wendelo")
                          << "Version 2.00, erschienen am " + Date + "."
                          << "Website"
                          << "GNU General Public License, Version 3 oder später"
                          << QStringLiteral("ohne jede Gewährleistung");
  // init() has already loaded English, so this row shows that the texts come back after another
  // language was in use.
  QTest::newRow("English again") << "English"
                                 << "About Wendelo"
                                 << "Version 2.00, released on " + Date + "."
                                 << "Website"
                                 << "GNU General Public License, version 3 or later"
                                 << "no warranty";
}

void TestFrmAbout::linesFollowTheLanguage()
{
  QFETCH(QString, Language);
  QFETCH(QString, Caption);
  QFETCH(QString, Version);
  QFETCH(QString, Website);
  QFETCH(QString, Licence);
  QFETCH(QString, NoWarranty);
  // Set before the form is created, so that both links are there when their captions and addresses
  // are compared.
  SetProductLinks({"https://wendelo.test/", "help@wendelo.test", {}});
  TFrmAbout Form;
  Form.show();
  // Through another language first, so that each line is formatted from a fresh text and not
  // from what the last switch left.
  SwitchLanguage(Language == QLatin1String("German") ? "French" : "German");
  // The row for German goes through French first, the other two through German, so the language
  // does change at this call in every row.
  SwitchLanguage(Language.toStdString());
  QCOMPARE(Form.windowTitle(), Caption);
  QCOMPARE(TextOf(&Form, "LblVer"), Version);
  // This build's year, not a range copied from somewhere.
  QVERIFY(QString::fromLatin1(BuildYear).toInt() >= 2024);
  QCOMPARE(TextOf(&Form, "LblCopyRight"),
           QStringLiteral("Copyright © %1 The Wendelo Authors.").arg(BuildYear));
  QCOMPARE(TextOf(&Form, "Lbl0"), Website);
  // Only a phrase is looked for in these two labels, so the sentence around it may differ.
  QVERIFY2(TextOf(&Form, "Lbl2").contains(Licence), qPrintable(TextOf(&Form, "Lbl2")));
  QVERIFY2(TextOf(&Form, "Lbl3").contains(NoWarranty), qPrintable(TextOf(&Form, "Lbl3")));
  // The links keep the addresses the form gave them.
  QCOMPARE(TextOf(&Form, "LblUrl"), QStringLiteral("https://wendelo.test/"));
  QCOMPARE(TextOf(&Form, "LblEmail"), QStringLiteral("help@wendelo.test"));
}

void TestFrmAbout::linksAreThoseOfTheBuild_data()
{
  QTest::addColumn<QString>("Website");
  QTest::addColumn<QString>("Email");
  QTest::newRow("none configured") << ""
                                   << "";
  QTest::newRow("web site only") << "https://wendelo.test/"
                                 << "";
  QTest::newRow("support address only") << ""
                                        << "help@wendelo.test";
  QTest::newRow("both") << "https://wendelo.test/"
                        << "help@wendelo.test";
}

void TestFrmAbout::linksAreThoseOfTheBuild()
{
  QFETCH(QString, Website);
  QFETCH(QString, Email);
  SetProductLinks({Website.toStdString(), Email.toStdString(), {}});
  TFrmAbout Form;
  Form.show();
  // The form must be on screen before isVisible() and the mouse clicks below mean anything.
  QVERIFY(QTest::qWaitForWindowExposed(&Form));
  struct TRow {
    const char* Caption;
    const char* Link;
    QString Text;
    QUrl Target;
  };
  // With an empty address the mailto target is a bare scheme, but it is never compared, because
  // the loop leaves such a row after the visibility checks.
  const TRow Rows[] = {{"Lbl0", "LblUrl", Website, QUrl(Website)},
                       {"Lbl1", "LblEmail", Email, QUrl("mailto:" + Email)}};
  for (const TRow& Row : Rows) {
    auto* Caption = Form.findChild<QLabel*>(QLatin1String(Row.Caption));
    auto* Link = Form.findChild<QLabel*>(QLatin1String(Row.Link));
    QVERIFY(Caption && Link);
    // A link the build lacks is not there at all, its caption neither.
    QCOMPARE(Link->isVisible(), !Row.Text.isEmpty());
    QCOMPARE(Caption->isVisible(), !Row.Text.isEmpty());
    if (Row.Text.isEmpty())
      continue;
    QCOMPARE(Link->text(), Row.Text);
    // Emptied for each link, so the counts below belong to this row alone.
    FOpened.clear();
    // Only the left button opens a link; the right one must leave the record empty.
    QTest::mouseClick(Link, Qt::RightButton);
    QVERIFY(FOpened.empty());
    QTest::mouseClick(Link, Qt::LeftButton);
    QCOMPARE(FOpened, std::vector<QUrl>{Row.Target});
    // The neighbouring caption is no link.
    QTest::mouseClick(Caption, Qt::LeftButton);
    // Still the one entry from the left click on the link, so the click on the caption added
    // nothing.
    QCOMPARE(FOpened.size(), size_t(1));
  }
}

void TestFrmAbout::closesAndFreesItself_data()
{
  QTest::addColumn<int>("Key"); // 0 for a click on OK
  QTest::newRow("OK") << 0;
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestFrmAbout::closesAndFreesItself()
{
  QFETCH(int, Key);
  ShowTopForm<TFrmAbout>();
  QPointer<TFrmAbout> Form;
  // The form is found among the top-level widgets, since this test keeps no pointer from opening
  // it.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = qobject_cast<TFrmAbout*>(W))
      Form = F;
  QVERIFY(Form);
  QVERIFY(QTest::qWaitForWindowExposed(Form.data()));
  // Row OK has key 0 and clicks the button; the other rows send their key to the form itself.
  if (Key == 0)
    QTest::mouseClick(Form->findChild<QPushButton*>(QStringLiteral("BitBtnOk")), Qt::LeftButton);
  else
    QTest::keyClick(Form.data(), static_cast<Qt::Key>(Key));
  // Closing only schedules the deletion. Without this call the pointer below would still be set.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!Form);
}

void TestFrmAbout::opensOnce()
{
  ShowTopForm<TFrmAbout>();
  ShowTopForm<TFrmAbout>();
  int Open = 0;
  // Each visible about box adds 1, so a second instance would give 2.
  for (QWidget* W : QApplication::topLevelWidgets())
    Open += qobject_cast<TFrmAbout*>(W) && W->isVisible();
  QCOMPARE(Open, 1);
}

void TestFrmAbout::wrappedTextsAreNotCut_data()
{
  QTest::addColumn<int>("PointSize");
  QTest::newRow("German, 9 points") << 9;
  QTest::newRow("German, 16 points") << 16;
}

void TestFrmAbout::wrappedTextsAreNotCut()
{
  // Switched while the box is open, so the box has to grow after it is shown; with both links.
  QFETCH(int, PointSize);
  SetProductLinks({"https://wendelo.test/", "help@wendelo.test", {}});
  QByteArray German = ReadBytes(FShared->Folders.App("languages/German.lan"));
  // The line break in front ties the match to the start of a line. In the 16-point row Size=9
  // becomes Size=16; in the 9-point row the file stays as it is.
  German.replace("\nSize=9", "\nSize=" + QByteArray::number(PointSize));
  WriteBytes(FShared->Folders.App("languages/Sized.lan"), German);
  TFrmAbout Form;
  Form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Form));
  SwitchLanguage("Sized");
  // Confirms that the edited size reached the form; without it the 16-point row could pass at the
  // old size.
  QCOMPARE(Form.font().pointSize(), PointSize);
  // A longer text or larger font may enlarge the box, but it must not fall below 325 by 359.
  QVERIFY(Form.width() >= 325 && Form.height() >= 359);
  for (QLabel* Label : Form.findChildren<QLabel*>()) {
    const QString Name = Label->objectName();
    // A label on one line needs its full width. A wrapped one may be narrower, but must then be
    // tall enough for its text at that width.
    QVERIFY2(Label->width() >= Label->sizeHint().width() || Label->wordWrap(), qPrintable(Name));
    if (Label->wordWrap())
      QVERIFY2(Label->height() >= Label->heightForWidth(Label->width()), qPrintable(Name));
  }
}

QTEST_MAIN(TestFrmAbout)
#include "TestFrmAbout.moc"
