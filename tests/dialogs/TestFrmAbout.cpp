// The about box with the shipped language files: the version and notice lines formatted again
// after a language switch, the two links, and OK, Enter and Esc closing and freeing it.

#include "common/Files.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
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
  void linksGoToTheOpener_data();
  void linksGoToTheOpener();
  void closesAndFreesItself_data();
  void closesAndFreesItself();
  void opensOnce();
  void wrappedTextsAreNotCut_data();
  void wrappedTextsAreNotCut();

private:
  std::unique_ptr<TSharedObjects> FShared;
  std::vector<QUrl> FOpened;
};

void TestFrmAbout::init()
{
  FShared = std::make_unique<TSharedObjects>(TSharedParts{{QStringLiteral("languages")}});
  const QString Source = qEnvironmentVariable("WENDELO_SOURCE_DIR") + "/languages/";
  for (const char* Name : {"English.lan", "French.lan", "German.lan"})
    WriteBytes(FShared->Folders.App("languages/") + Name, ReadBytes(Source + Name));
  MultiLan->AddMacro("$APP$", ProductName);
  MultiLan->AddMacro("$B$", "  ");
  MultiLan->AddMacro("$N$", "\r\n");
  MultiLan->LoadLanguage(LanguageFilePath("English"));
  FOpened.clear();
  SetUrlOpener([this](const QUrl& Url) {
    FOpened.push_back(Url);
    return true;
  });
}

void TestFrmAbout::cleanup()
{
  for (QWidget* W : QApplication::topLevelWidgets())
    W->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetUrlOpener({});
  FShared.reset();
}

void TestFrmAbout::linesFollowTheLanguage_data()
{
  QTest::addColumn<QString>("Language");
  QTest::addColumn<QString>("Caption");
  QTest::addColumn<QString>("Version");
  QTest::addColumn<QString>("Notice");
  QTest::addColumn<QString>("Website");
  QTest::newRow("French") << "French" << QStringLiteral("À propos de Wendelo")
                          << "Version 2.00, parue le 01/01/2006."
                          << QStringLiteral("Copyright © 2004-2006 The Wendelo Authors. Tous "
                                            "droits réservés.")
                          << "Site web";
  QTest::newRow("German") << "German" << QStringLiteral("Über Wendelo")
                          << "Version 2.00, erschienen am 01/01/2006."
                          << QStringLiteral("Copyright © 2004-2006 The Wendelo Authors. Alle "
                                            "Rechte vorbehalten.")
                          << "Website";
  QTest::newRow("English again") << "English"
                                 << "About Wendelo"
                                 << "Version 2.00, Released on 01/01/2006."
                                 << QStringLiteral("Copyright © 2004-2006 The Wendelo Authors. "
                                                   "All rights reserved.")
                                 << "Website";
}

void TestFrmAbout::linesFollowTheLanguage()
{
  QFETCH(QString, Language);
  QFETCH(QString, Caption);
  QFETCH(QString, Version);
  QFETCH(QString, Notice);
  QFETCH(QString, Website);
  TFrmAbout Form;
  Form.show();
  QCOMPARE(TextOf(&Form, "LblVer"), QStringLiteral("Version 2.00, Released on 01/01/2006."));
  // Through another language first, so that each line is formatted from a fresh text and not
  // from what the last switch left.
  SwitchLanguage(Language == QLatin1String("German") ? "French" : "German");
  SwitchLanguage(Language.toStdString());
  QCOMPARE(Form.windowTitle(), Caption);
  QCOMPARE(TextOf(&Form, "LblVer"), Version);
  QCOMPARE(TextOf(&Form, "LblCopyRight"), Notice);
  QCOMPARE(TextOf(&Form, "Lbl0"), Website);
  QVERIFY(TextOf(&Form, "Lbl2").contains(QLatin1String("Wendelo")));
  // The links keep the addresses the form gave them.
  QCOMPARE(TextOf(&Form, "LblUrl"), QStringLiteral(WENDELO_WEBSITE));
  QCOMPARE(TextOf(&Form, "LblEmail"), QStringLiteral(WENDELO_SUPPORT_EMAIL));
}

void TestFrmAbout::linksGoToTheOpener_data()
{
  QTest::addColumn<QString>("Label");
  QTest::addColumn<QUrl>("Expected");
  QTest::newRow("website") << "LblUrl" << QUrl(QStringLiteral(WENDELO_WEBSITE));
  QTest::newRow("email") << "LblEmail" << QUrl(QStringLiteral("mailto:" WENDELO_SUPPORT_EMAIL));
}

void TestFrmAbout::linksGoToTheOpener()
{
  QFETCH(QString, Label);
  QFETCH(QUrl, Expected);
  TFrmAbout Form;
  Form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Form));
  auto* Link = Form.findChild<QLabel*>(Label);
  QVERIFY(Link);
  QTest::mouseClick(Link, Qt::RightButton);
  QVERIFY(FOpened.empty());
  QTest::mouseClick(Link, Qt::LeftButton);
  QCOMPARE(FOpened, std::vector<QUrl>{Expected});
  // The neighbouring caption is no link.
  QTest::mouseClick(Form.findChild<QLabel*>(QStringLiteral("Lbl0")), Qt::LeftButton);
  QCOMPARE(FOpened.size(), size_t(1));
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
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = qobject_cast<TFrmAbout*>(W))
      Form = F;
  QVERIFY(Form);
  QVERIFY(QTest::qWaitForWindowExposed(Form.data()));
  if (Key == 0)
    QTest::mouseClick(Form->findChild<QPushButton*>(QStringLiteral("BitBtnOk")), Qt::LeftButton);
  else
    QTest::keyClick(Form.data(), static_cast<Qt::Key>(Key));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!Form);
}

void TestFrmAbout::opensOnce()
{
  ShowTopForm<TFrmAbout>();
  ShowTopForm<TFrmAbout>();
  int Open = 0;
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
  // Switched while the box is open, so the box has to grow after it is shown.
  QFETCH(int, PointSize);
  QByteArray German = ReadBytes(FShared->Folders.App("languages/German.lan"));
  German.replace("\nSize=9", "\nSize=" + QByteArray::number(PointSize));
  WriteBytes(FShared->Folders.App("languages/Sized.lan"), German);
  TFrmAbout Form;
  Form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Form));
  SwitchLanguage("Sized");
  QCOMPARE(Form.font().pointSize(), PointSize);
  QVERIFY(Form.width() >= 325 && Form.height() >= 359);
  for (QLabel* Label : Form.findChildren<QLabel*>()) {
    const QString Name = Label->objectName();
    QVERIFY2(Label->width() >= Label->sizeHint().width() || Label->wordWrap(), qPrintable(Name));
    if (Label->wordWrap())
      QVERIFY2(Label->height() >= Label->heightForWidth(Label->width()), qPrintable(Name));
  }
}

QTEST_MAIN(TestFrmAbout)
#include "TestFrmAbout.moc"
