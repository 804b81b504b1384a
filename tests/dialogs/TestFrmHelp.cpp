// The manual's own window over the shipped manual, with no opener that works: a topic opens its
// page at its fragment in one window that later topics reuse; links between pages stay in it,
// web and mail addresses go to the opener; a page that is not there is named in a message.

#include "common/Files.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "core/ShellOpen.h"
#include "dialogs/Form_Help.h"
#include "ui/CommonUi.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

namespace {
// A page of links of every kind, beside the shipped pages.
const QByteArray LinksPage = "<html><head><title>Links</title></head><body>"
                             "<p><a href=\"settings.htm#hotkeys\">hot keys</a></p>"
                             "<p><a href=\"#end\">end</a></p>"
                             "<p><a href=\"https://wendelo.test/more\">web</a></p>"
                             "<p><a href=\"mailto:help@wendelo.test\">mail</a></p>"
                             "<p><a href=\"javascript:alert(1)\">script</a></p>"
                             "<p><a href=\"gone.htm\">gone</a></p>" +
                             QByteArray("<p>.</p>").repeated(200) +
                             "<h2 id=\"end\">End</h2></body></html>";

// From must have no trailing slash: the part cut off behind it then starts with one. With From
// "/src/manual" the file "/src/manual/img/a.png" gives "/img/a.png", which is appended to To. A
// missing source folder yields no files and no error here.
void CopyTree(const QString& From, const QString& To)
{
  QDirIterator It(From, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QString File = It.next();
    WriteBytes(To + File.mid(From.size()), ReadBytes(File));
  }
}

// Windows that are closed but not yet deleted are hidden and therefore left out. A minimized
// window still counts as visible to Qt and is included.
std::vector<TFrmHelp*> OpenForms()
{
  std::vector<TFrmHelp*> Forms;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* Form = qobject_cast<TFrmHelp*>(W); Form && Form->isVisible())
      Forms.push_back(Form);
  return Forms;
}

QTextBrowser* BrowserOf(QWidget* Form)
{
  return Form->findChild<QTextBrowser*>(QStringLiteral("Browser"));
}

// Where the text of the link to Href is shown, in the browser's viewport.
QPoint LinkPoint(QTextBrowser* Browser, const QString& Href)
{
  // Walks the text fragments of the document in order and takes the first whose link equals Href
  // exactly, as written in the page.
  for (QTextBlock Block = Browser->document()->begin(); Block.isValid(); Block = Block.next())
    for (auto It = Block.begin(); !It.atEnd(); ++It)
      if (const QTextFragment F = It.fragment(); F.charFormat().anchorHref() == Href) {
        QTextCursor Cursor(Browser->document());
        // The middle of the link text keeps the point off its edges: for the 8 letters of "hot
        // keys" the cursor stands 4 behind the start.
        Cursor.setPosition(F.position() + F.length() / 2);
        return Browser->cursorRect(Cursor).center();
      }
  // A point outside the viewport, so the caller's check on its rectangle also catches a link that
  // was not found.
  return {-1, -1};
}
} // namespace

// Each test works on a private copy of the manual, opens it through ShowHelpTopic and finds the
// window among the top-level widgets. Addresses given to the desktop opener and requested message
// boxes are recorded by hooks, so a test can tell where a link went: to another page, to the
// opener, to an error, or nowhere.
class TestFrmHelp : public QObject {
  Q_OBJECT

  std::unique_ptr<TSharedObjects> FShared;
  // Addresses handed to the opener, which reports failure for each of them.
  std::vector<QUrl> FOpened;
  std::vector<TMessageBoxRequest> FShown;

  // The URL expected from TFrmHelp::Page for a page of the copied manual.
  QUrl ManualPage(const QString& Page, const QString& Fragment = {}) const
  {
    QUrl Url = QUrl::fromLocalFile(FShared->Folders.App("manual/" + Page));
    // An empty QString that is not null would add a bare "#", and the result would no longer equal
    // the URL of the page alone. The data rows pass such strings.
    if (!Fragment.isEmpty())
      Url.setFragment(Fragment);
    return Url;
  }

private slots:
  void init()
  {
    FShared = std::make_unique<TSharedObjects>(TSharedParts{{QStringLiteral("languages")}});
    const QString Source = qEnvironmentVariable("WENDELO_SOURCE_DIR");
    // Copies, because one test deletes the manual folder and init itself adds a page to it.
    CopyTree(Source + "/languages", FShared->Folders.App("languages"));
    CopyTree(Source + "/manual", FShared->Folders.App("manual"));
    // Lies in the manual folder so that its relative links, such as settings.htm#hotkeys, resolve
    // against the copied pages.
    WriteBytes(FShared->Folders.App("manual/links.htm"), LinksPage);
    // Comes after the copy, when the language files are in the program folder.
    SwitchLanguage("English");
    FOpened.clear();
    FShown.clear();
    // No desktop opener works here; the manual needs none.
    SetUrlOpener([this](const QUrl& Url) {
      FOpened.push_back(Url);
      return false;
    });
    SetMessageBoxHook([this](const TMessageBoxRequest& R) {
      FShown.push_back(R);
      return false;
    });
    SetHelpViewer(ShowHelpPage); // as the main window sets it
  }

  void cleanup()
  {
    // Closes windows that a failed test left open, so the next test's count of forms starts from
    // none.
    for (QWidget* W : QApplication::topLevelWidgets())
      W->close();
    // A window that deletes itself on close only posts a deferred delete. Sending those events
    // here destroys it while the hooks and the shared objects still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetHelpViewer({});
    SetUrlOpener({});
    SetMessageBoxHook({});
    FShared.reset();
  }

  void topicOpensItsPage_data()
  {
    QTest::addColumn<QString>("Topic");
    QTest::addColumn<QString>("Page");
    QTest::addColumn<QString>("Fragment");
    QTest::addColumn<QString>("Title");
    QTest::newRow("contents") << "::/index.htm"
                              << "index.htm"
                              << ""
                              << "Wendelo User Manual";
    // A topic that names no page has to lead to the contents page.
    QTest::newRow("no page named") << "::/"
                                   << "index.htm"
                                   << ""
                                   << "Wendelo User Manual";
    QTest::newRow("settings at a section") << "::/settings.htm#misc"
                                           << "settings.htm"
                                           << "misc"
                                           << "Wendelo Settings";
  }

  // Traces a topic to its page: "::/settings.htm#misc" must end at the file URL of
  // manual/settings.htm with the fragment misc, scrolled down from the top, with neither the
  // opener nor a message box used.
  void topicOpensItsPage()
  {
    QFETCH(QString, Topic);
    QFETCH(QString, Page);
    QFETCH(QString, Fragment);
    QFETCH(QString, Title);
    ShowHelpTopic(Topic.toStdString());
    const std::vector<TFrmHelp*> Forms = OpenForms();
    QCOMPARE(Forms.size(), size_t(1));
    TFrmHelp* Form = Forms[0];
    // Waits until the window is laid out; the scroll position checked below depends on it.
    QVERIFY(QTest::qWaitForWindowExposed(Form));
    QCOMPARE(Form->Page(), ManualPage(Page, Fragment));
    QTextBrowser* Browser = BrowserOf(Form);
    QCOMPARE(Browser->documentTitle(), Title); // the page itself was read
    // A section is scrolled to; a page alone shows its top.
    QCOMPARE(Browser->verticalScrollBar()->value() > 0, !Fragment.isEmpty());
    QVERIFY(FOpened.empty());
    QVERIFY(FShown.empty());
    QCOMPARE(Form->windowTitle(), QStringLiteral("Wendelo Help"));
    // Switched while the window is open, to show that it takes over new texts without being opened
    // again.
    SwitchLanguage("German");
    QCOMPARE(Form->windowTitle(), QStringLiteral("Wendelo-Hilfe"));
  }

  // Follows one window through topics and its history buttons. Comparing the list of forms with
  // the first pointer proves that it is the same window and that no second one was opened.
  void oneWindowFollowsEachTopic()
  {
    ShowHelpTopic("::/index.htm");
    QCOMPARE(OpenForms().size(), size_t(1));
    TFrmHelp* Form = OpenForms()[0];
    auto* Back = Form->findChild<QPushButton*>(QStringLiteral("BtnBack"));
    auto* Forward = Form->findChild<QPushButton*>(QStringLiteral("BtnForward"));
    // The first page has nothing before it in the history.
    QVERIFY(!Back->isEnabled());
    // Minimized on purpose, so that the next topic has to restore the window as well as change its
    // page.
    Form->showMinimized();
    ShowHelpTopic("::/settings.htm#hotkeys");
    QCOMPARE(OpenForms(), std::vector<TFrmHelp*>{Form});
    QVERIFY(!Form->isMinimized()); // brought forward
    QCOMPARE(Form->Page(), ManualPage("settings.htm", "hotkeys"));
    QTest::mouseClick(Back, Qt::LeftButton);
    QCOMPARE(Form->Page(), ManualPage("index.htm"));
    QVERIFY(Forward->isEnabled());
    QTest::mouseClick(Forward, Qt::LeftButton);
    // Going forward has to restore the fragment too, not just the page.
    QCOMPARE(Form->Page(), ManualPage("settings.htm", "hotkeys"));
    QTest::mouseClick(Form->findChild<QPushButton*>(QStringLiteral("BtnContents")), Qt::LeftButton);
    QCOMPARE(Form->Page(), ManualPage("index.htm"));
  }

  void linksStayInTheManualOrGoOut_data()
  {
    QTest::addColumn<QString>("Href");
    QTest::addColumn<QString>("Page");     // of the manual, after the click
    QTest::addColumn<QString>("Fragment"); // of that page
    QTest::addColumn<QString>("Opened");   // by the opener
    QTest::addColumn<bool>("Named");       // in an error message
    QTest::newRow("another page at a section") << "settings.htm#hotkeys"
                                               << "settings.htm"
                                               << "hotkeys"
                                               << "" << false;
    QTest::newRow("a section of the page") << "#end"
                                           << "links.htm"
                                           << "end"
                                           << "" << false;
    QTest::newRow("web address") << "https://wendelo.test/more"
                                 << "links.htm"
                                 << ""
                                 << "https://wendelo.test/more" << false;
    QTest::newRow("mail address") << "mailto:help@wendelo.test"
                                  << "links.htm"
                                  << ""
                                  << "mailto:help@wendelo.test" << false;
    // A scheme that is neither a page nor a web or mail address does nothing: the page stays, the
    // opener is not called and no message appears.
    QTest::newRow("other scheme") << "javascript:alert(1)"
                                  << "links.htm"
                                  << ""
                                  << "" << false;
    // The current page stays shown and the missing one is named in a message.
    QTest::newRow("missing page") << "gone.htm"
                                  << "links.htm"
                                  << ""
                                  << "" << true;
  }

  // Clicks the real link in links.htm and checks all three possible outcomes in every row. For
  // gone.htm the page is still links.htm, nothing is opened and one error is shown.
  void linksStayInTheManualOrGoOut()
  {
    QFETCH(QString, Href);
    QFETCH(QString, Page);
    QFETCH(QString, Fragment);
    QFETCH(QString, Opened);
    QFETCH(bool, Named);
    ShowHelpTopic("::/links.htm");
    QCOMPARE(OpenForms().size(), size_t(1));
    TFrmHelp* Form = OpenForms()[0];
    QVERIFY(QTest::qWaitForWindowExposed(Form));
    QTextBrowser* Browser = BrowserOf(Form);
    const QPoint Point = LinkPoint(Browser, Href);
    // Fails for a link that was not found as well as for one outside the visible part, where a
    // click would miss it.
    QVERIFY(Browser->viewport()->rect().contains(Point));
    // The viewport receives the mouse in a scrolling text widget, and the point is in its
    // coordinates.
    QTest::mouseClick(Browser->viewport(), Qt::LeftButton, {}, Point);
    QCOMPARE(Form->Page(), ManualPage(Page, Fragment));
    QCOMPARE(FOpened, Opened.isEmpty() ? std::vector<QUrl>{} : std::vector<QUrl>{QUrl(Opened)});
    // The flag doubles as the expected number of messages: false is 0, true is 1.
    QCOMPARE(FShown.size(), size_t(Named));
    if (Named) {
      QCOMPARE(FShown[0].Kind, TMessageBoxKind::Error);
      QVERIFY(QString::fromStdString(FShown[0].Text).contains(QLatin1String("gone.htm")));
    }
  }

  // The folder goes before the first topic is asked for, so the window has no earlier page to fall
  // back on.
  void missingManualIsNamed()
  {
    QVERIFY(QDir(FShared->Folders.App("manual")).removeRecursively());
    ShowHelpTopic("::/settings.htm");
    QVERIFY(OpenForms().empty()); // no empty window
    QCOMPARE(FShown.size(), size_t(1));
    QCOMPARE(FShown[0].Kind, TMessageBoxKind::Error);
    const QString Text = QString::fromStdString(FShown[0].Text);
    // The full path is required, not just the page name, so the message tells where the manual was
    // looked for.
    QVERIFY2(Text.contains(FShared->Folders.App("manual/settings.htm")), qPrintable(Text));
    QVERIFY(FOpened.empty());
  }
};

QTEST_MAIN(TestFrmHelp)
#include "TestFrmHelp.moc"
