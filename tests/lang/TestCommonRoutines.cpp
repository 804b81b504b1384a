// The shared routines: program file paths and lists on real folders, picture kinds, language
// switching over open forms, the message boxes (through their seam and as real boxes), the
// search for open forms, and the document and help openers.

#include "common/Files.h"
#include "core/Messages.h"
#include "core/ShellOpen.h"
#include "engine/PictureFormats.h"
#include "lang/Class_MultiLan.h"
#include "ui/CommonUi.h"
#include "ui/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

// A form that retranslates itself on UM_RETRANSLATE, as every form of the program does.
class TFrmLangA : public QWidget {
  Q_OBJECT

public:
  // MultiLan must already hold a language when a form is made, since the constructor translates at
  // once.
  TFrmLangA()
  {
    Button = new QPushButton(this);
    // The object name ties the button to the BitBtnOK.Caption lines of the language files written
    // in initTestCase.
    Button->setObjectName(QStringLiteral("BitBtnOK"));
    MultiLan->TranslateForm(this);
  }
  bool event(QEvent* Event) override
  {
    if (Event->type() == static_cast<QEvent::Type>(UM_RETRANSLATE)) {
      MultiLan->TranslateForm(this);
      return true;
    }
    if (Event->type() == static_cast<QEvent::Type>(UM_SETTINGS_CHANGED)) {
      // The cast relies on the sender: an event with this number must be a TMessageEvent.
      LastWParam = static_cast<TMessageEvent*>(Event)->WParam;
      return true;
    }
    return QWidget::event(Event);
  }

  QPushButton* Button;
  // -1 means that no settings message has arrived; the tests send 1, 2 and 3.
  intptr_t LastWParam = -1;
};

class TFrmLangB : public TFrmLangA {
  Q_OBJECT

public:
  // While the base constructor runs, the object still counts as a TFrmLangA and gets "OK". This
  // second call finds the section of TFrmLangB and makes it "Fine".
  TFrmLangB() { MultiLan->TranslateForm(this); } // its own section, once it is itself
};

namespace {
QString Q(const std::string& S)
{
  return QString::fromStdString(S);
}

QStringList Q(const std::vector<std::string>& V)
{
  QStringList L;
  for (const std::string& S : V)
    L << Q(S);
  return L;
}

// Presses a key on the message box once it is up, and tells what the box looked like.
struct TBoxPresser {
  Qt::Key Key;
  QString Caption;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;

  // Call this before opening the box. The box blocks its caller in an event loop of its own, and
  // the timer fires inside that loop. The presser must outlive the box, as the lambda holds this.
  void Arm()
  {
    QTimer::singleShot(0, [this] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(Box);
      // The looks are copied before the key is pressed, because the key closes the box.
      Caption = Box->windowTitle();
      Text = Box->text();
      Icon = Box->icon();
      QTest::keyClick(Box, Key);
    });
  }
};
} // namespace

// The tests share two globals set up once, ShareDir on a temporary folder and MultiLan with
// English loaded. A test that changes either must put it back, since later ones expect English
// texts and the files written here. The hooks are cleared after each test by cleanup.
class TestCommonRoutines : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;

  QString Path(const QString& Relative) const { return Dir.filePath(Relative); }

private slots:
  void initTestCase()
  {
    // Paths are made by appending to ShareDir, so it must end in a slash. It is set first because
    // LanguageFilePath below reads it.
    ShareDir = Dir.path().toStdString() + "/";
    QDir(Dir.path()).mkpath(QStringLiteral("languages"));
    // A folder with a calendar's extension, which the list of calendars must leave out.
    QDir(Dir.path()).mkpath(QStringLiteral("calendars/old.cal"));
    QDir(Dir.path()).mkpath(QStringLiteral("manual"));
    // A section is named after the form's class. A key such as BitBtnOK.Caption names a control,
    // and a bare .Caption is the title of the form itself.
    WriteBytes(Path(QStringLiteral("languages/English.lan")),
               "[Strings]\nS_INFO=Information\nS_ERROR=Error\nS_QUERY=Question\n"
               "[TFrmLangA]\nBitBtnOK.Caption=OK\n.Caption=Form A\n"
               "[TFrmLangB]\nBitBtnOK.Caption=Fine\n");
    WriteBytes(Path(QStringLiteral("languages/German.lan")),
               "[Strings]\nS_INFO=Hinweis\n"
               "[TFrmLangA]\nBitBtnOK.Caption=Gut\n.Caption=Formular A\n"
               "[TFrmLangB]\nBitBtnOK.Caption=Schön\n");
    WriteBytes(Path(QStringLiteral("languages/notes.txt")), "");
    // Three calendars, two of them equal but for case, and two names that do not end in .cal.
    for (const char* Name : {"Blue.cal", "apple.cal", "APPLE.CAL", "readme.txt", "x.cal.bak"})
      WriteBytes(Path(QStringLiteral("calendars/") + QLatin1String(Name)), "");
    MultiLan = std::make_unique<TMultiLan>();
    MultiLan->AddMacro("$APP$", "Wendelo");
    MultiLan->LoadLanguage(LanguageFilePath("English"));
  }

  void cleanupTestCase()
  {
    // Both globals outlive this object and its temporary folder, so they are emptied here.
    MultiLan.reset();
    ShareDir.clear();
  }

  // Qt Test runs this after each test function and each data row, also after a failed one. The
  // hooks refer to local variables of the test, and the main form often is one, so none may stay
  // set once the test returns.
  void cleanup()
  {
    SetMessageBoxHook({});
    SetUrlOpener({});
    SetHelpViewer({});
    SetOpenFailureHandler({});
    SetMainForm(nullptr);
  }

  void PictureKinds_data()
  {
    QTest::addColumn<QString>("Name");
    // The number of the TPictureFormat, or -1 for a name that is no picture.
    QTest::addColumn<int>("Kind");
    QTest::newRow("jpg") << "/p/a.jpg" << 0;
    QTest::newRow("JPEG upper case") << "PHOTO.JPEG" << 0;
    QTest::newRow("bmp") << "a.Bmp" << 1;
    QTest::newRow("gif") << "a.gif" << 2;
    QTest::newRow("png mixed case") << "a.Png" << 3;
    // A dot and an extension are enough, while "webp" and "jpg" without a dot below are not.
    QTest::newRow("extension only") << ".png" << 3;
    // Only the last extension counts, so this is a text file.
    QTest::newRow("double extension") << "a.jpg.txt" << -1;
    QTest::newRow("webp") << "a.webp" << 4;
    QTest::newRow("webp then text") << "a.webp.txt" << -1;
    QTest::newRow("heic") << "IMG_0001.HEIC" << 5;
    QTest::newRow("heif") << "a.heif" << 5;
    QTest::newRow("avif") << "a.avif" << 6;
    QTest::newRow("jxl") << "a.jxl" << 7;
    QTest::newRow("tif") << "scan.tif" << 8;
    QTest::newRow("tiff") << "scan.Tiff" << 8;
    QTest::newRow("svg") << "/usr/share/backgrounds/gnome/adwaita-l.svg" << 9;
    QTest::newRow("compressed svg") << "a.svgz" << -1;
    QTest::newRow("no name before a new extension") << "webp" << -1;
    // The dot belongs to the folder, and the file itself has no extension.
    QTest::newRow("folder named like a picture") << "/p/x.jpg/readme" << -1;
    QTest::newRow("no extension") << "jpg" << -1;
    QTest::newRow("empty") << "" << -1;
  }

  void PictureKinds()
  {
    QFETCH(QString, Name);
    QFETCH(int, Kind);
    // Formats after PNG depend on the build, so their rows are skipped where the reader is absent.
    // Kinds 0 to 3 and the -1 rows are tested in every build.
    if (Kind > pfPng && !PictureFormatBuilt(TPictureFormat(Kind)))
      QSKIP("this build reads no such pictures");
    QCOMPARE(PictureKind(Name.toStdString()), Kind);
  }

  void ProgramFilePaths()
  {
    const std::string Root = ShareDir;
    QCOMPARE(LanguageFilePath("English"), Root + "languages/English.lan");
    // There is no such file, yet the path is given with the name as asked. The caller finds out
    // only on opening it.
    QCOMPARE(LanguageFilePath("Klingon"), Root + "languages/Klingon.lan");
    QCOMPARE(CalStylePath("Blue"), Root + "calendars/Blue.cal");
    QCOMPARE(CalStylePath(""), std::string()); // no calendar, not "calendars/.cal"
    // Names match without regard to case, as stored settings may spell them differently.
    QCOMPARE(LanguageFilePath("english"), Root + "languages/English.lan");
    QCOMPARE(CalStylePath("BLUE"), Root + "calendars/Blue.cal");
  }

  void ListsAreSortedAndSkipFolders()
  {
    // Of names equal but for case, the one first in byte order stands, on every machine.
    QCOMPARE(Q(ListCalStyles()), QStringList({"APPLE", "Blue"}));
    QCOMPARE(Q(ListLanguages()), QStringList({"English", "German"}));
    const std::string Saved = ShareDir;
    // A missing folder gives empty lists, not an error.
    ShareDir = Saved + "nowhere/";
    QVERIFY(ListCalStyles().empty());
    QVERIFY(ListLanguages().empty());
    ShareDir = Saved;
  }

  void SwitchLanguageRetranslatesEveryOpenForm()
  {
    TFrmLangA Shown;
    // Never shown, so the switch has to reach forms that are open but hidden.
    TFrmLangB Hidden;
    TFrmLangA Main; // the hidden main window
    // Main is a local variable; cleanup takes the pointer back after the test.
    SetMainForm(&Main);
    Shown.show();
    QCOMPARE(Shown.Button->text(), QStringLiteral("OK"));
    QCOMPARE(Hidden.Button->text(), QStringLiteral("Fine"));

    SwitchLanguage("German");
    QCOMPARE(MultiLan->LanguageName(), std::string("German"));
    // Keys are found without regard to case, as the file spells this one S_INFO.
    QCOMPARE(LangText("s_info"), std::string("Hinweis"));
    QCOMPARE(Shown.windowTitle(), QStringLiteral("Formular A"));
    QCOMPARE(Shown.Button->text(), QStringLiteral("Gut"));
    QCOMPARE(Hidden.Button->text(), QString::fromUtf8("Schön"));
    QCOMPARE(Main.Button->text(), QStringLiteral("Gut"));

    SwitchLanguage("Missing"); // no file: the built-in English, which knows no test form
    // A form the new language does not know loses its texts; the German ones do not linger.
    QVERIFY(Shown.Button->text().isEmpty());
    QCOMPARE(LangText("S_INFO"), std::string("Information"));

    // Shows that emptied forms get their texts back, and leaves English loaded for the tests that
    // follow.
    SwitchLanguage("English");
    QCOMPARE(Shown.Button->text(), QStringLiteral("OK"));
    QCOMPARE(Main.Button->text(), QStringLiteral("OK"));
  }

  void LangTextWithoutLanguage()
  {
    // Moving the global out leaves it null, as it is before a language is set up. LangText must
    // then give an empty string.
    auto Saved = std::move(MultiLan);
    QCOMPARE(LangText("S_INFO"), std::string());
    SwitchLanguage("English"); // nothing to switch
    // The later tests need the loaded language again.
    MultiLan = std::move(Saved);
  }

  void MessageBoxesThroughTheSeam_data()
  {
    QTest::addColumn<int>("Kind");
    QTest::addColumn<QString>("Caption");
    QTest::addColumn<bool>("Answer");
    QTest::addColumn<bool>("Result");
    // The hook answers true here too, but ShowInfo gives no result, so Got keeps its false.
    QTest::newRow("info") << int(TMessageBoxKind::Info) << "Information" << true << false;
    QTest::newRow("error") << int(TMessageBoxKind::Error) << "Error" << true << false;
    QTest::newRow("query yes") << int(TMessageBoxKind::Query) << "Question" << true << true;
    QTest::newRow("query no") << int(TMessageBoxKind::Query) << "Question" << false << false;
  }

  void MessageBoxesThroughTheSeam()
  {
    QFETCH(int, Kind);
    QFETCH(QString, Caption);
    QFETCH(bool, Answer);
    QFETCH(bool, Result);
    std::vector<TMessageBoxRequest> Seen;
    // The hook stands in for the box: it records the request, and what it returns is the user's
    // answer.
    SetMessageBoxHook([&](const TMessageBoxRequest& R) {
      Seen.push_back(R);
      return Answer;
    });
    const std::vector<TFormatArg> Args{std::string("/p/a b"), int64_t(3)};
    bool Got = false;
    switch (static_cast<TMessageBoxKind>(Kind)) {
    case TMessageBoxKind::Info:
      ShowInfo("Folder %s has %d pictures, 100%%", Args);
      break;
    case TMessageBoxKind::Error:
      ShowError("Folder %s has %d pictures, 100%%", Args);
      break;
    case TMessageBoxKind::Query:
      // The last argument makes No the default button. The hook's answer decides here, so the
      // default must not show in the result.
      Got = AskYesNo("Folder %s has %d pictures, 100%%", Args, true);
      break;
    }
    QCOMPARE(Got, Result);
    // Checked before Seen[0] is read, since a failed comparison leaves the test.
    QCOMPARE(Seen.size(), size_t(1));
    QCOMPARE(int(Seen[0].Kind), Kind);
    QCOMPARE(Q(Seen[0].Caption), Caption);
    QCOMPARE(Q(Seen[0].Text), QStringLiteral("Folder /p/a b has 3 pictures, 100%"));
  }

  void RealQueryBoxDefaultButton_data()
  {
    QTest::addColumn<bool>("DefaultNo");
    QTest::addColumn<int>("Key");
    QTest::addColumn<bool>("Expected");
    QTest::newRow("Enter with default No") << true << int(Qt::Key_Return) << false;
    QTest::newRow("Enter with default Yes") << false << int(Qt::Key_Return) << true;
    // Escape answers No even where Yes is the default, so closing the box never counts as consent.
    QTest::newRow("Escape") << false << int(Qt::Key_Escape) << false;
  }

  void RealQueryBoxDefaultButton()
  {
    QFETCH(bool, DefaultNo);
    QFETCH(int, Key);
    QFETCH(bool, Expected);
    TBoxPresser Presser{static_cast<Qt::Key>(Key), {}, {}};
    // Armed first, because AskYesNo returns only once the box is closed.
    Presser.Arm();
    QCOMPARE(AskYesNo("Remove <b>%s</b>?", {std::string("/p")}, DefaultNo), Expected);
    QCOMPARE(Presser.Caption, QStringLiteral("Question"));
    // The markup reaches the box unchanged; only %s is filled in.
    QCOMPARE(Presser.Text, QStringLiteral("Remove <b>/p</b>?"));
    QCOMPARE(Presser.Icon, QMessageBox::Warning);
  }

  void RealInfoAndErrorBoxes()
  {
    TBoxPresser Info{Qt::Key_Return, {}, {}};
    Info.Arm();
    ShowInfo("Done$N$", {});
    QCOMPARE(Info.Caption, QStringLiteral("Information"));
    QCOMPARE(Info.Icon, QMessageBox::Information);
    // A second presser, since each Arm presses just one key.
    TBoxPresser Error{Qt::Key_Escape, {}, {}};
    Error.Arm();
    ShowError("Broken: %s", {}); // a missing argument is written as it stands
    QCOMPARE(Error.Caption, QStringLiteral("Error"));
    QCOMPARE(Error.Text, QStringLiteral("Broken: %s"));
    QCOMPARE(Error.Icon, QMessageBox::Critical);
  }

  void ActivateOpenFormFindsByClass()
  {
    // No form exists yet, so nothing is found even though no main form is set.
    QVERIFY(!ActivateOpenForm(TFrmLangB::staticMetaObject, true, UM_SETTINGS_CHANGED, 1));
    TFrmLangA Main;
    SetMainForm(&Main);
    {
      // Lives only in this block, so the search for TFrmLangB further down cannot find it.
      TFrmLangB Dialog;
      Dialog.showMinimized();
      QVERIFY(!ActivateOpenForm(QMessageBox::staticMetaObject, true, UM_SETTINGS_CHANGED, 1));
      QCOMPARE(Main.LastWParam, intptr_t(-1)); // nothing was sent on the way

      // Dialog is a TFrmLangA too, by inheritance, so both forms fit and the order of the search
      // decides.
      QVERIFY(ActivateOpenForm(TFrmLangA::staticMetaObject, false, UM_SETTINGS_CHANGED, 1));
      QCOMPARE(Main.LastWParam, intptr_t(1)); // the main window comes first
      QCOMPARE(Dialog.LastWParam, intptr_t(-1));

      QVERIFY(ActivateOpenForm(TFrmLangB::staticMetaObject, true, UM_SETTINGS_CHANGED, 2));
      // Read straight after the call, so the message has to be delivered before ActivateOpenForm
      // returns.
      QCOMPARE(Dialog.LastWParam, intptr_t(2));
      // Activating a form also brings it back from being minimized.
      QVERIFY(!Dialog.isMinimized());
    }
    // A top-level dialog that closed waits hidden for its deletion: it is no longer open.
    auto Closing = std::make_unique<TFrmLangB>();
    // A hidden form with this attribute stands for a dialog that was closed. Nothing calls close()
    // here, so Qt does not delete it and the unique_ptr stays its sole owner.
    Closing->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(!ActivateOpenForm(TFrmLangB::staticMetaObject, true, UM_SETTINGS_CHANGED, 3));
    QCOMPARE(Closing->LastWParam, intptr_t(-1));
  }

  void DocumentsAndHelpGoToTheOpener_data()
  {
    QTest::addColumn<QString>("Target");
    QTest::addColumn<QString>("Url");
    const QString Root = Dir.path();
    QTest::newRow("web site") << "https://wendelo.example.org/calstyles.htm"
                              << "https://wendelo.example.org/calstyles.htm";
    QTest::newRow("mail") << "mailto:support@wendelo.example.org"
                          << "mailto:support@wendelo.example.org";
    QTest::newRow("folder with blanks")
        << Root + "/My Pictures" << QUrl::fromLocalFile(Root + "/My Pictures").toString();
    // The part before a colon is not taken for a scheme just because the colon is there.
    QTest::newRow("path with a colon")
        << Root + "/a:b" << QUrl::fromLocalFile(Root + "/a:b").toString();
    // This scheme is not handed on as an address. The text becomes a relative path, resolved
    // against the current folder.
    QTest::newRow("other scheme is a path")
        << "javascript:alert(1)"
        << QUrl::fromLocalFile(QDir::current().absoluteFilePath("javascript:alert(1)")).toString();
    QTest::newRow("help index") << "::/index.htm"
                                << QUrl::fromLocalFile(Root + "/manual/index.htm").toString();
    QTest::newRow("help settings")
        << "::/settings.htm" << QUrl::fromLocalFile(Root + "/manual/settings.htm").toString();
    // The anchor is added after the URL is made, because fromLocalFile would treat '#' as part of
    // the file name.
    QTest::newRow("help with anchor")
        << "::/settings.htm#hotkeys"
        << QUrl::fromLocalFile(Root + "/manual/settings.htm").toString() + "#hotkeys";
  }

  void DocumentsAndHelpGoToTheOpener()
  {
    QFETCH(QString, Target);
    QFETCH(QString, Url);
    std::vector<QUrl> Opened;
    SetUrlOpener([&](const QUrl& U) {
      Opened.push_back(U);
      return true;
    });
    // Manual pages are written with a leading "::" and have their own entry point.
    if (Target.startsWith(QLatin1String("::")))
      ShowHelpTopic(Target.toStdString());
    else
      OpenDocument(Target.toStdString());
    QCOMPARE(Opened.size(), size_t(1));
    QCOMPARE(Opened[0].toString(), Url);
    // An empty target opens nothing, so the count stays at one.
    OpenDocument("");
    QCOMPARE(Opened.size(), size_t(1));
  }

  // The manual goes to its own viewer once the widget layer has set one; addresses still go to
  // the opener.
  void HelpPagesGoToTheViewer()
  {
    std::vector<QUrl> Opened, Viewed;
    SetUrlOpener([&](const QUrl& U) {
      Opened.push_back(U);
      return true;
    });
    SetHelpViewer([&](const QUrl& U) { Viewed.push_back(U); });
    ShowHelpTopic("::/settings.htm#hotkeys");
    OpenDocument("https://wendelo.test/");
    QUrl Page = QUrl::fromLocalFile(Dir.path() + "/manual/settings.htm");
    // The anchor has to arrive as the URL's fragment, as the comparison with Viewed is exact.
    Page.setFragment(QStringLiteral("hotkeys"));
    // Each list holds just its own target, so nothing went to both places.
    QCOMPARE(Viewed, std::vector<QUrl>{Page});
    QCOMPARE(Opened, std::vector<QUrl>{QUrl(QStringLiteral("https://wendelo.test/"))});
  }

  void AddressesNothingOpenedGoToTheFailureHandler_data()
  {
    QTest::addColumn<bool>("Opens");
    QTest::newRow("opened") << true;
    QTest::newRow("no opener works") << false;
  }

  void AddressesNothingOpenedGoToTheFailureHandler()
  {
    QFETCH(bool, Opens);
    std::vector<QUrl> Failed;
    // The opener's return value tells whether the address was opened, and false is what sends it
    // on to the failure handler.
    SetUrlOpener([Opens](const QUrl&) { return Opens; });
    SetOpenFailureHandler([&](const QUrl& U) { Failed.push_back(U); });
    OpenDocument("mailto:help@wendelo.test");
    const QUrl Mail(QStringLiteral("mailto:help@wendelo.test"));
    QCOMPARE(Failed, Opens ? std::vector<QUrl>{} : std::vector<QUrl>{Mail});
  }
};

// Widgets and real message boxes need a full QApplication.
QTEST_MAIN(TestCommonRoutines)
#include "TestCommonRoutines.moc"
