// Reading language files, the macros and the translation of a form built like the program's.

#include "common/Files.h"
#include "lang/Class_MultiLan.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

// A form as the .ui files build them: named controls, Tag -1 where the program sets texts itself.
class TFrmSample : public QWidget {
  Q_OBJECT

public:
  TFrmSample()
  {
    auto* Layout = new QVBoxLayout(this);
    // Names the control, puts it into the layout and returns it with its own type. The layout
    // makes the form its parent, so the form deletes it and findChild can reach it.
    auto Add = [&](auto* W, const char* Name) {
      W->setObjectName(QLatin1String(Name));
      Layout->addWidget(W);
      return W;
    };
    // "built-in" marks the texts that a translation has to replace; "kept" marks those it must
    // leave alone.
    setWindowTitle(QStringLiteral("built-in"));
    Add(new QLabel(QStringLiteral("built-in")), "Lbl0");
    auto* Note = Add(new QLabel(QStringLiteral("kept")), "LblNote");
    // Tag -1 keeps both text and hint from being translated. The font is a separate matter, which
    // is why this label also gets a bold style of its own for the font test.
    Note->setProperty("Tag", -1);
    Note->setToolTip(QStringLiteral("kept hint"));
    QFont Bold = Note->font();
    Bold.setBold(true);
    Note->setFont(Bold);
    Add(new QPushButton(QStringLiteral("built-in")), "BtnAdd");
    Add(new QCheckBox(QStringLiteral("built-in")), "ChkAutoRun");

    // The buttons of this group are named after the group plus "Item" and a number. The file has
    // no lines for the buttons themselves: RdChanger.Item1 is the text of RdChangerItem1. Their
    // own Tag -1 does not stop the group from supplying it.
    auto* Radio = Add(new QGroupBox(QStringLiteral("built-in")), "RdChanger");
    auto* RadioLayout = new QVBoxLayout(Radio);
    for (int N = 0; N < 3; ++N) {
      auto* Item = new QRadioButton(QStringLiteral("built-in"), Radio);
      Item->setObjectName(QStringLiteral("RdChangerItem%1").arg(N));
      Item->setProperty("Tag", -1);
      RadioLayout->addWidget(Item);
    }
    // The counterpart to RdChanger: a plain group box whose button has a name of its own and is
    // translated through RdCustomText.Caption.
    auto* Group = Add(new QGroupBox(QStringLiteral("built-in")), "GpCalText");
    auto* Custom = new QRadioButton(QStringLiteral("built-in"), Group);
    Custom->setObjectName(QStringLiteral("RdCustomText"));

    auto* Positions = Add(new QComboBox, "CmbBGPos");
    Positions->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // A selection other than the first shows whether translating the items moves it.
    Positions->setCurrentIndex(2);
    auto* Styles = Add(new QComboBox, "CmbCalStyle");
    Styles->setProperty("Tag", -1);
    Styles->addItems({QStringLiteral("Blue")});

    // The label and the edit form a pair through the buddy link. The caption is stored under the
    // name of the edit, EdtFavBG, but appears in LblFavBG.
    auto* Edit = Add(new QLineEdit, "EdtFavBG");
    auto* EditLabel = Add(new QLabel(QStringLiteral("built-in")), "LblFavBG");
    EditLabel->setBuddy(Edit);

    // A tab text is stored under the object name of its page, while the text itself is held by the
    // tab widget.
    auto* Pages = Add(new QTabWidget, "PgCtrl");
    for (const char* Name : {"TabSheet0", "TabSheet1"}) {
      auto* Page = new QWidget;
      Page->setObjectName(QLatin1String(Name));
      Pages->addTab(Page, QStringLiteral("built-in"));
    }
    auto* List = Add(new QTreeWidget, "LV");
    List->setColumnCount(3);
    // The view takes no ownership of a model, so the model gets the view as its parent and is
    // deleted with it.
    auto* View = Add(new QTreeView, "TV");
    View->setModel(new QStandardItemModel(0, 2, View));

    // As a child of the form the menu is found by the same search as the controls.
    auto* Pop = new QMenu(this);
    Pop->setObjectName(QStringLiteral("Pop"));
    Pop->addAction(QStringLiteral("built-in"))->setObjectName(QStringLiteral("Pop_ChangeBG"));
    auto* Recent = Pop->addMenu(QStringLiteral("built-in"));
    Recent->setObjectName(QStringLiteral("Pop_Recent"));
    // Stands for an entry added while the program runs: its file name must survive a translation
    // even though the sample has a line for RecentItem.
    QAction* RunTime = Recent->addAction(QStringLiteral("photo.jpg"));
    RunTime->setObjectName(QStringLiteral("RecentItem"));
    RunTime->setProperty("Tag", -1);
    Pop->addSeparator()->setProperty("Tag", -1);
  }

  // Searches the children at any depth and returns null when no object has both this name and this
  // type. TextAt uses the null to try the next type.
  template <class T> T* Get(const char* Name) const { return findChild<T*>(QLatin1String(Name)); }
};

namespace {
// The form's section bears its class name, and a key is the object name, a dot and the property.
// Values that begin with "not" are traps: the form has such an object, but the text must not
// appear on it. The macros are written in both letter cases on purpose, since both have to be
// expanded.
const char* const SampleFile = R"([Info]
Font=DejaVu Serif
Size=11

[TFrmSample]
.Caption=$APP$ Settings
Lbl0.Caption=Use the buttons$N$to manage folders
Lbl0.Hint=label hint
LblNote.Caption=not for this label
BtnAdd.Caption=Add
BtnAdd.Hint=Add a folder
ChkAutoRun.Caption=Run $app$ on startup
RdChanger.Caption=Background Changer
RdChanger.Item0=Disabled
RdChanger.Item1=On startup
RdChanger.Item2=At intervals
GpCalText.Caption=Calendar Text
GpCalText.Item0=not an item
RdCustomText.Caption=Use custom text
CmbBGPos.Item0=Auto
CmbBGPos.Item1=Auto-fit
CmbBGPos.Item2=Fit-to-height
CmbCalStyle.Item0=not for this list
EdtFavBG.Caption=Favorite background file:
EdtFavBG.Hint=Click Browse
LblFavBG.Caption=not for the labelled edit
TabSheet0.Caption=Folders
TabSheet1.Caption=$B$$B$$B$Options
LV.Column0=Folder name
LV.Column1=Subfolder
LV.Column2=Full folder path
TV.Column0=First
TV.Column1=Second
Pop_ChangeBG.Caption=Change Background Now
Pop_Recent.Caption=Recently Used Backgrounds
RecentItem.Caption=not for run-time items
)";

// Reads one text from the form by a short address, so that the data tables can hold the place as a
// string. The parts are kind, object name and, for items and columns, an index: "item:CmbBGPos:2"
// is the third entry of that combo box.
QString TextAt(const TFrmSample& Form, const QString& Where)
{
  const QStringList P = Where.split(QLatin1Char(':'));
  // value(1) gives an empty string where there is no second part, as with "title"; P[1] would be
  // out of range there.
  const QByteArray Name = P.value(1).toLatin1();
  if (P[0] == QLatin1String("title"))
    return Form.windowTitle();
  if (P[0] == QLatin1String("text")) {
    // Labels come first, then buttons of any sort, then menu actions. QAbstractButton covers push
    // buttons, check boxes and radio buttons in one lookup.
    if (auto* Label = Form.Get<QLabel>(Name))
      return Label->text();
    if (auto* Button = Form.Get<QAbstractButton>(Name))
      return Button->text();
    return Form.Get<QAction>(Name)->text();
  }
  // A submenu keeps its text as the title of the QMenu, so a name that is no group box is looked
  // up as a menu.
  if (P[0] == QLatin1String("title-of"))
    return Form.Get<QGroupBox>(Name) ? Form.Get<QGroupBox>(Name)->title()
                                     : Form.Get<QMenu>(Name)->title();
  if (P[0] == QLatin1String("hint"))
    return Form.Get<QWidget>(Name) ? Form.Get<QWidget>(Name)->toolTip()
                                   : Form.Get<QAction>(Name)->toolTip();
  if (P[0] == QLatin1String("item"))
    return Form.Get<QComboBox>(Name)->itemText(P[2].toInt());
  // Tabs have no object name in the address: the second part is the index, as in "tab:1".
  if (P[0] == QLatin1String("tab"))
    return Form.Get<QTabWidget>("PgCtrl")->tabText(P[1].toInt());
  if (P[0] == QLatin1String("column"))
    return Form.Get<QTreeWidget>(Name)->headerItem()->text(P[2].toInt());
  // A plain view has no header item, so the column title is read from its model.
  if (P[0] == QLatin1String("header"))
    return Form.Get<QTreeView>(Name)->model()->headerData(P[2].toInt(), Qt::Horizontal).toString();
  // An unknown kind gives a text that no row expects and that is not empty, so a mistyped address
  // fails in both sorts of test.
  return QStringLiteral("?");
}

// Sets up the macros that the sample file and the data rows use. They are expanded in the order in
// which they are added here.
std::unique_ptr<TMultiLan> NewMultiLan()
{
  auto M = std::make_unique<TMultiLan>();
  M->AddMacro("$APP$", "Wendelo");
  M->AddMacro("$B$", "  ");
  M->AddMacro("$N$", "\r\n");
  // A string of one zero character has to be built by length; the literal "\0" would arrive as an
  // empty string.
  M->AddMacro("$0$", std::string(1, '\0'));
  return M;
}
} // namespace

class TestMultiLan : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;

  // Dir belongs to the test object, so files written by one test stay for the next and are
  // overwritten when the name is used again.
  std::string FilePath(const char* Name) const
  {
    return Dir.filePath(QLatin1String(Name)).toStdString();
  }

private slots:
  // The rows fix how a line becomes a text. Where the file was read but has no usable S_NONE, the
  // expected text is empty: the built-in English steps in for a missing file, not for a missing
  // key.
  void ReadsStringsWithProfileRules_data()
  {
    QTest::addColumn<QByteArray>("Content");
    QTest::addColumn<QString>("Key");
    QTest::addColumn<QString>("Expected");

    QTest::newRow("key in any case")
        << QByteArray("[Strings]\nS_BLN_EMPTY_1=No pictures\n") << "s_bln_empty_1"
        << "No pictures";
    QTest::newRow("section in any case") << QByteArray("[STRINGS]\nS_NONE=(none)\n") << "S_NONE"
                                         << "(none)";
    QTest::newRow("blanks dropped")
        << QByteArray("[Strings]\n  S_NONE \t=  (none)\t \n") << "S_NONE"
        << "(none)";
    // Blanks are dropped outside the quotes, not inside them, so quoting is the way to keep blanks
    // at either end.
    QTest::newRow("quotes removed") << QByteArray("[Strings]\nS_NONE=\"  (none) \"\n") << "S_NONE"
                                    << "  (none) ";
    QTest::newRow("single quotes removed") << QByteArray("[Strings]\nS_NONE='x'\n") << "S_NONE"
                                           << "x";
    // The value is \"\"x\"\"; the outer pair goes and \"x\" remains.
    QTest::newRow("one pair only") << QByteArray("[Strings]\nS_NONE=\"\"x\"\"\n") << "S_NONE"
                                   << "\"x\"";
    QTest::newRow("unmatched quote kept") << QByteArray("[Strings]\nS_NONE=\"x\n") << "S_NONE"
                                          << "\"x";
    QTest::newRow("equals in value") << QByteArray("[Strings]\nS_NONE=a=b\n") << "S_NONE"
                                     << "a=b";
    QTest::newRow("first key wins")
        << QByteArray("[Strings]\nS_NONE=first\ns_none=second\n") << "S_NONE"
        << "first";
    // A second section of the same name is not merged into the first, so S_NO is not found
    // although it stands in the file.
    QTest::newRow("first section wins")
        << QByteArray("[Strings]\nS_NONE=first\n[Strings]\nS_NONE=second\nS_NO=x\n") << "S_NO"
        << "";
    QTest::newRow("first key wins over later keys, any case")
        << QByteArray("[Strings]\nS_NONE=first\nS_YES=y\nS_None=third\n") << "S_NONE"
        << "first";
    QTest::newRow("repeated section in other case, after another")
        << QByteArray("[Strings]\nS_NONE=a\n[Info]\nName=x\n[STRINGS]\nS_NO=x\nS_NONE=b\n")
        << "S_NO"
        << "";
    // The two keys end in É and é. Letter case is ignored for A to Z alone, so these are different
    // keys and the second one is found.
    QTest::newRow("case of non-ASCII letters matters")
        << QByteArray("[Strings]\nS_\xC3\x89=upper\nS_\xC3\xA9=lower\n")
        << QString::fromUtf8("S_\xC3\xA9") << "lower";
    // The three bytes of the byte order mark stand before the bracket; unless they are skipped,
    // the first line is not seen as a section.
    QTest::newRow("CRLF and BOM") << QByteArray("\xEF\xBB\xBF[Strings]\r\nS_NONE=(none)\r\n")
                                  << "S_NONE"
                                  << "(none)";
    // A lone \r ends a line too, and the last line counts without any line end.
    QTest::newRow("CR only") << QByteArray("[Strings]\rS_YES=Yes\rS_NO=No") << "S_NO"
                             << "No";
    QTest::newRow("comment") << QByteArray("[Strings]\n;S_NONE=hidden\n") << "S_NONE"
                             << "";
    QTest::newRow("line without equals") << QByteArray("[Strings]\nS_NONE\nS_YES=Yes\n") << "S_NONE"
                                         << "";
    QTest::newRow("keys before any section") << QByteArray("S_NONE=stray\n[Strings]\n") << "S_NONE"
                                             << "";
    QTest::newRow("other section") << QByteArray("[Info]\nS_NONE=x\n") << "S_NONE"
                                   << "";
    // The section name ends with the line when the closing bracket is absent, so the key below
    // still belongs to Strings.
    QTest::newRow("unclosed section") << QByteArray("[Strings\nS_NONE=x\n") << "S_NONE"
                                      << "x";
    // The blank in the file and the two from $B$ make three between "is" and "paused".
    QTest::newRow("macros expanded")
        << QByteArray("[Strings]\nS_PAUSED=$app$ is $B$paused$n$.\n") << "S_PAUSED"
        << "Wendelo is   paused\r\n.";
    // The blanks after the equals sign are dropped before the macros are expanded. Three times $B$
    // then gives six blanks that stay, which is how a file indents a text without quotes.
    QTest::newRow("leading blanks from macros")
        << QByteArray("[Strings]\nS_NONE=  $B$$B$$B$tip\n") << "S_NONE"
        << "      tip";
    QTest::newRow("cut to 2047") << QByteArray("[Strings]\nS_NONE=" + QByteArray(3000, 'x') + "\n")
                                 << "S_NONE" << QString(2047, QLatin1Char('x'));
    // The limit counts bytes, not characters. The x takes one byte and each é two, so 1 + 1023 * 2
    // = 2047 bytes hold 1023 of the 1500 letters.
    QTest::newRow("cut keeps characters whole")
        << QByteArray("[Strings]\nS_NONE=x" + QByteArray("\xC3\xA9").repeated(1500) + "\n")
        << "S_NONE" << QLatin1Char('x') + QString(1023, QChar(0xE9));
    // The length 22 is given because the content has zero bytes; without it the array would end at
    // the first one, before any of the junk.
    QTest::newRow("binary junk") << QByteArray("\0\xFF[\x01]\n=\n[Strings]\n\0=\x80\n", 22)
                                 << "S_NONE"
                                 << "";
  }

  void ReadsStringsWithProfileRules()
  {
    QFETCH(QByteArray, Content);
    QFETCH(QString, Key);
    QFETCH(QString, Expected);
    const QString Path = Dir.filePath(QStringLiteral("Test.lan"));
    WriteBytes(Path, Content);
    auto M = NewMultiLan();
    M->LoadLanguage(Path.toStdString());
    QCOMPARE(QString::fromStdString(M->GetString(Key.toStdString())), Expected);
    // The name comes from the file name without folder and extension, so it holds even for the
    // rows whose content is unusable.
    QCOMPARE(M->LanguageName(), std::string("Test"));
  }

  void MissingFileGivesTheBuiltInEnglish()
  {
    auto M = NewMultiLan();
    // A good file is loaded first, so that "(None)" below proves that the old text \"x\" was
    // replaced and not just left over.
    WriteBytes(Dir.filePath(QStringLiteral("Full.lan")), "[Strings]\nS_NONE=x\n");
    M->LoadLanguage(FilePath("Full.lan"));
    QVERIFY(M->MissingFile().empty());
    for (const std::string& Missing : {FilePath("Missing.lan"), Dir.path().toStdString()}) {
      M->LoadLanguage(Missing); // a folder is no file either
      // MissingFile keeps the path that was asked for, while FileName reports the fallback in use.
      QCOMPARE(M->MissingFile(), Missing);
      QCOMPARE(M->GetString("S_NONE"), std::string("(None)"));
      QCOMPARE(M->FileName(), TMultiLan::FallbackFileName());
    }
    // The loop ended with the folder, so the missing file is loaded once more before its name is
    // checked.
    M->LoadLanguage(FilePath("Missing.lan"));
    QCOMPARE(M->LanguageName(), std::string("Missing")); // the choice is kept by name
    // A later successful load clears the missing path and brings the texts of the file back.
    M->LoadLanguage(FilePath("Full.lan"));
    QVERIFY(M->MissingFile().empty());
    QCOMPARE(M->GetString("S_NONE"), std::string("x"));
  }

  // The [Info] a language list shows: its own name, and a locale code that may become part of a
  // file name only when it is one.
  void InfoOfAFile_data()
  {
    QTest::addColumn<QByteArray>("Info");
    QTest::addColumn<QString>("Title");
    QTest::addColumn<QString>("Locale");
    QTest::newRow("both") << QByteArray("Name=Français\nLocale=fr") << "Français" << "fr";
    QTest::newRow("region") << QByteArray("Name=Português\nLocale=pt_BR") << "Português"
                            << "pt_BR";
    // Without a Name the title falls back to the file name, here "Info" from Info.lan.
    QTest::newRow("no name") << QByteArray("Locale=de") << "Info" << "de";
    // A value with dots and slashes is no locale code and is read as empty, while the title of the
    // same file is still used.
    QTest::newRow("a path") << QByteArray("Name=X\nLocale=../../tmp/evil") << "X" << "";
    // Eleven letters are too many for a code, so the result is empty.
    QTest::newRow("too long") << QByteArray("Locale=abcdefghijk") << "Info" << "";
  }

  void InfoOfAFile()
  {
    QFETCH(QByteArray, Info);
    QFETCH(QString, Title);
    QFETCH(QString, Locale);
    WriteBytes(Dir.filePath(QStringLiteral("Info.lan")), "[Info]\n" + Info + "\n[Strings]\n");
    // ReadInfo is static and needs no loaded language, so a list can be filled without switching.
    // The full load below must agree with it on the locale.
    const TLanguageInfo Read = TMultiLan::ReadInfo(FilePath("Info.lan"));
    QCOMPARE(QString::fromStdString(Read.Title), Title);
    QCOMPARE(QString::fromStdString(Read.Locale), Locale);
    auto M = NewMultiLan();
    M->LoadLanguage(FilePath("Info.lan"));
    QCOMPARE(QString::fromStdString(M->Locale()), Locale);
  }

  void ExpandsMacrosInOrder_data()
  {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Expected");
    QTest::newRow("any letter case") << "$App$ and $aPp$"
                                     << "Wendelo and Wendelo";
    QTest::newRow("line break") << "a$N$b"
                                << "a\r\nb";
    // arg puts the zero character in place of all three %1, as $0$ stands three times in the text.
    QTest::newRow("zero separators")
        << "Pictures$0$*.jpg$0$$0$" << QStringLiteral("Pictures%1*.jpg%1%1").arg(QChar(0));
    // Without the closing dollar sign this is plain text.
    QTest::newRow("no macro") << "$APP"
                              << "$APP";
    QTest::newRow("adjacent") << "$B$$B$"
                              << "    ";
  }

  void ExpandsMacrosInOrder()
  {
    QFETCH(QString, Text);
    QFETCH(QString, Expected);
    auto M = NewMultiLan();
    const std::string Out = M->ExpandMacros(Text.toStdString());
    // The length is passed along because the text may hold zero characters, which would otherwise
    // end it early.
    QCOMPARE(QString::fromUtf8(Out.data(), static_cast<qsizetype>(Out.size())), Expected);
  }

  void MacroValueIsNotSearchedAgain()
  {
    TMultiLan M;
    // The order of adding decides the result. "$x$ $y$" first becomes "[$X$] $y$" and then "[$X$]
    // $X$". With $Y$ added first, its output would still be there when $X$ runs, and both halves
    // would read "[$X$]".
    M.AddMacro("$X$", "[$X$]");
    M.AddMacro("$Y$", "$X$");
    // $X$ runs first and does not look at its own output; $Y$'s output is seen by no one.
    QCOMPARE(M.ExpandMacros("$x$ $y$"), std::string("[$X$] $X$"));
  }

  // Each row names a place on the form as TextAt reads it, with the text it must show once the
  // sample is loaded.
  void TranslatesEveryKindOfComponent_data()
  {
    QTest::addColumn<QString>("Where");
    QTest::addColumn<QString>("Expected");
    QTest::newRow("window title") << "title"
                                  << "Wendelo Settings";
    // $N$ stands for \r\n, but the label has to hold a plain \n.
    QTest::newRow("label with line break") << "text:Lbl0"
                                           << "Use the buttons\nto manage folders";
    QTest::newRow("label hint") << "hint:Lbl0"
                                << "label hint";
    QTest::newRow("button") << "text:BtnAdd"
                            << "Add";
    QTest::newRow("button hint") << "hint:BtnAdd"
                                 << "Add a folder";
    QTest::newRow("check box, lower-case macro") << "text:ChkAutoRun"
                                                 << "Run Wendelo on startup";
    QTest::newRow("radio group title") << "title-of:RdChanger"
                                       << "Background Changer";
    // Comes from RdChanger.Item1; the button has no key of its own in the sample.
    QTest::newRow("radio group item") << "text:RdChangerItem1"
                                      << "On startup";
    QTest::newRow("radio group last item") << "text:RdChangerItem2"
                                           << "At intervals";
    QTest::newRow("group box") << "title-of:GpCalText"
                               << "Calendar Text";
    QTest::newRow("radio button in group box") << "text:RdCustomText"
                                               << "Use custom text";
    QTest::newRow("combo item") << "item:CmbBGPos:2"
                                << "Fit-to-height";
    // The sample has a line for this list, yet the entry set by the program stays.
    QTest::newRow("combo Tag -1") << "item:CmbCalStyle:0"
                                  << "Blue";
    // Shows the caption of EdtFavBG. The value of LblFavBG.Caption would mean that the label was
    // treated as one standing alone.
    QTest::newRow("labelled edit") << "text:LblFavBG"
                                   << "Favorite background file:";
    QTest::newRow("labelled edit hint") << "hint:EdtFavBG"
                                        << "Click Browse";
    QTest::newRow("tab") << "tab:0"
                         << "Folders";
    // The indent made by three $B$ has to reach the tab without being trimmed on the way.
    QTest::newRow("tab with leading blanks") << "tab:1"
                                             << "      Options";
    QTest::newRow("tree widget column") << "column:LV:2"
                                        << "Full folder path";
    QTest::newRow("view column") << "header:TV:1"
                                 << "Second";
    QTest::newRow("menu item") << "text:Pop_ChangeBG"
                               << "Change Background Now";
    QTest::newRow("submenu") << "title-of:Pop_Recent"
                             << "Recently Used Backgrounds";
    QTest::newRow("run-time item Tag -1") << "text:RecentItem"
                                          << "photo.jpg";
    QTest::newRow("label Tag -1 text") << "text:LblNote"
                                       << "kept";
    QTest::newRow("label Tag -1 hint") << "hint:LblNote"
                                       << "kept hint";
  }

  void TranslatesEveryKindOfComponent()
  {
    QFETCH(QString, Where);
    QFETCH(QString, Expected);
    WriteBytes(Dir.filePath(QStringLiteral("Sample.lan")), SampleFile);
    auto M = NewMultiLan();
    M->LoadLanguage(FilePath("Sample.lan"));
    // A new form for each row, so that the text can come from this one translation and nothing
    // earlier.
    TFrmSample Form;
    M->TranslateForm(&Form);
    QCOMPARE(TextAt(Form, Where), Expected);
  }

  // Tag -1 protects texts and hints but not the font: family and size come from [Info] for those
  // labels too.
  void LabelsTakeTheFontWhateverTheirTag()
  {
    WriteBytes(Dir.filePath(QStringLiteral("Sample.lan")), SampleFile);
    auto M = NewMultiLan();
    M->LoadLanguage(FilePath("Sample.lan"));
    TFrmSample Form;
    M->TranslateForm(&Form);
    QCOMPARE(Form.font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(Form.font().pointSize(), 11);
    // This label was given a font of its own, so it does not simply follow the form; family and
    // size must be set on it without losing the bold style.
    const QFont Note = Form.Get<QLabel>("LblNote")->font();
    QCOMPARE(Note.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(Note.pointSize(), 11);
    QVERIFY(Note.bold()); // its own style stays
    QCOMPARE(Form.Get<QPushButton>("BtnAdd")->font().pointSize(), 11);
  }

  void ComboKeepsSelectionWithoutChangeSignal()
  {
    WriteBytes(Dir.filePath(QStringLiteral("Sample.lan")), SampleFile);
    auto M = NewMultiLan();
    M->LoadLanguage(FilePath("Sample.lan"));
    TFrmSample Form;
    auto* Combo = Form.Get<QComboBox>("CmbBGPos");
    // The spies start after the constructor has selected index 2, so they record the translation
    // alone.
    QSignalSpy Changes(Combo, &QComboBox::currentIndexChanged);
    QSignalSpy TextChanges(Combo, &QComboBox::currentTextChanged);
    M->TranslateForm(&Form);
    QCOMPARE(Combo->currentIndex(), 2);
    // The current text goes from \"c\" to "Fit-to-height", and still neither signal may be sent:
    // connected code would take it for a choice made by the user.
    QCOMPARE(Combo->currentText(), QStringLiteral("Fit-to-height"));
    QVERIFY(Changes.isEmpty());
    QVERIFY(TextChanges.isEmpty());
  }

  void MissingSectionEmptiesTexts()
  {
    WriteBytes(Dir.filePath(QStringLiteral("Sample.lan")), SampleFile);
    // Has a caption for a BtnAdd, but in the section of another form, so it must not show up on
    // this one.
    WriteBytes(Dir.filePath(QStringLiteral("Other.lan")), "[TFrmOther]\nBtnAdd.Caption=x\n");
    auto M = NewMultiLan();
    M->LoadLanguage(FilePath("Sample.lan"));
    TFrmSample Form;
    // The first translation fills the texts, so that empty ones afterwards show that the second
    // load cleared them.
    M->TranslateForm(&Form);
    M->LoadLanguage(FilePath("Other.lan"));
    M->TranslateForm(&Form);
    // One place for each kind of component: a text without a line in the new file becomes empty,
    // and neither the earlier language nor the built-in text comes back.
    for (const char* Where : {"title", "text:Lbl0", "hint:BtnAdd", "text:BtnAdd", "item:CmbBGPos:0",
                              "text:RdChangerItem0", "tab:1", "column:LV:0", "header:TV:0",
                              "text:Pop_ChangeBG", "title-of:Pop_Recent", "text:LblFavBG"})
      QVERIFY2(TextAt(Form, QLatin1String(Where)).isEmpty(), Where);
    QCOMPARE(TextAt(Form, QStringLiteral("text:LblNote")), QStringLiteral("kept"));
    // The entries are emptied, not removed, so the selected index is still valid.
    QCOMPARE(Form.Get<QComboBox>("CmbBGPos")->currentIndex(), 2);
    // Other.lan has no [Info], so the font returns to the defaults, Tahoma in 8 points, and does
    // not stay at the sample's 11.
    QCOMPARE(Form.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(Form.font().pointSize(), 8);
  }

  void FontSizeFromInfo_data()
  {
    QTest::addColumn<QByteArray>("Size");
    QTest::addColumn<int>("Expected");
    QTest::newRow("decimal") << QByteArray("10") << 10;
    // Hexadecimal is accepted with 0x or with $: 0x0C is 12 and $a is 10.
    QTest::newRow("hex 0x") << QByteArray("0x0C") << 12;
    QTest::newRow("hex $") << QByteArray("$a") << 10;
    QTest::newRow("not a number") << QByteArray("ten") << 8;
    QTest::newRow("empty") << QByteArray("") << 8;
    // Zero and negative numbers can be read but are no font size, so they give the default 8, like
    // a value that is no number.
    QTest::newRow("zero") << QByteArray("0") << 8;
    QTest::newRow("negative") << QByteArray("-9") << 8;
    // Eleven digits do not fit a 32-bit int; the result has to be the default and not some wrapped
    // number.
    QTest::newRow("absurd") << QByteArray("99999999999") << 8;
  }

  void FontSizeFromInfo()
  {
    QFETCH(QByteArray, Size);
    QFETCH(int, Expected);
    // The file has nothing but the size, which shows that it is used without a Font line beside
    // it.
    WriteBytes(Dir.filePath(QStringLiteral("Size.lan")), "[Info]\nSize=" + Size + "\n");
    auto M = NewMultiLan();
    M->LoadLanguage(FilePath("Size.lan"));
    TFrmSample Form;
    M->TranslateForm(&Form);
    QCOMPARE(Form.font().pointSize(), Expected);
  }
};

QTEST_MAIN(TestMultiLan)
#include "TestMultiLan.moc"
