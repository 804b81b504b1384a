// Every shipped language file, read as the program reads it: complete against English.lan, the
// same placeholders as English in every text, and English matching what the callers pass.

#include "core/FormatParser.h"
#include "data/TextUtil.h"
#include "lang/Class_MultiLan.h"
#include "lang/Class_ProfileFile.h"
#include "lang/StringRes.h"

#include <QDir>
#include <QStringDecoder>
#include <QTest>
#include <map>
#include <set>

namespace {
// The source folder comes from the environment; with the variable unset the path becomes
// "/languages".
QString LanguagesDir()
{
  return qEnvironmentVariable("WENDELO_SOURCE_DIR") + "/languages";
}

// Takes the language name without folder or extension: "German" gives ".../languages/German.lan".
std::string LanguagePath(const QString& Name)
{
  return (LanguagesDir() + "/" + Name + ".lan").toStdString();
}

// "0s 1i" for the arguments a text reads, by argument number; a number read with two kinds
// shows both.
std::string Signature(const std::string& Text)
{
  // The map sorts by argument number and the set merges repeated uses, so neither the order of the
  // placeholders in a text nor their repetition changes the signature. A translation may therefore
  // move or repeat an argument. Argument 0 read both as text and as integer gives "0is ", which
  // matches no single-kind signature.
  std::map<int, std::set<char>> Kinds;
  for (const TArgUse& U : ArgumentUses(Text))
    Kinds[U.Index].insert(U.Kind == TArgKind::Text ? 's' : U.Kind == TArgKind::Integer ? 'i' : 'f');
  std::string Out;
  for (const auto& [Index, Set] : Kinds) {
    Out += std::to_string(Index);
    Out.append(Set.begin(), Set.end());
    Out += ' ';
  }
  return Out;
}

// The signature the callers' arguments ask for ("sif" -> "0s 1i 2f ").
std::string CallerSignature(const std::string& Args)
{
  std::string Out;
  // The position in Args is the argument number. The blank after each entry matches what Signature
  // writes, so the two strings can be compared directly.
  for (size_t I = 0; I < Args.size(); ++I)
    Out += std::to_string(I) + (Args[I] == 'i' ? 'i' : Args[I]) + ' ';
  return Out;
}

// Key names that occur twice in one section: the reader would silently take the first.
QStringList RepeatedKeys(const std::string& Path)
{
  std::string Text;
  ReadWholeFile(Path, Text);
  QStringList Repeated;
  std::set<std::string> Seen;
  std::string Section;
  // Works on the raw lines, since a lookup by key would show one value and hide the repetition.
  // Trimming also takes off the \r of a CRLF line end.
  for (const QString& Raw : QString::fromStdString(Text).split(QLatin1Char('\n'))) {
    const QString Line = Raw.trimmed();
    if (Line.startsWith(QLatin1Char('['))) {
      // The bracketed, lower-case section name becomes the prefix of the key, as in
      // "[strings]s_none". The same key in two different sections is no repetition, but one in a
      // section that is opened twice is.
      Section = Line.toLower().toStdString();
    } else if (!Line.startsWith(QLatin1Char(';')) && Line.contains(QLatin1Char('='))) {
      const std::string Key =
          Section + LowerAZ(Line.section(QLatin1Char('='), 0, 0).trimmed().toStdString());
      // insert reports false in second when the key was there before.
      if (!Seen.insert(Key).second)
        Repeated << QString::fromStdString(Key);
    }
  }
  return Repeated;
}
} // namespace

class TestLanguageFiles : public QObject {
  Q_OBJECT

  TProfileFile English;

private slots:
  // Qt Test runs this before the other test functions and skips them if it fails, so they can rely
  // on English being loaded.
  void initTestCase() { QVERIFY(English.Load(LanguagePath(QStringLiteral("English")))); }

  void EnglishHasEveryMessageKeyWithTheCallersArguments()
  {
    // Lower-cased here and in the lookup below, so that a difference in letter case is not
    // reported as an unknown key.
    std::set<std::string> Known;
    for (const TMessageKey& Key : MessageKeys()) {
      Known.insert(LowerAZ(Key.Key));
      const std::string Text = English.Value("Strings", Key.Key);
      QVERIFY2(!Text.empty(), Key.Key);
      // "-" marks a message without arguments. It must not reach CallerSignature, which would turn
      // it into "0- ".
      const std::string Wanted = std::string(Key.Args) == "-" ? "" : CallerSignature(Key.Args);
      if (Signature(Text) != Wanted)
        QFAIL(qPrintable(QStringLiteral("%1 reads \"%2\", its callers pass \"%3\"")
                             .arg(Key.Key, QString::fromStdString(Signature(Text)),
                                  QString::fromStdString(Wanted))));
    }
    // The opposite direction: a text in the file that no message key asks for is an error too.
    for (const std::string& Key : English.KeyNames("Strings"))
      QVERIFY2(Known.count(LowerAZ(Key)), ("no such message key: " + Key).c_str());
  }

  void EnglishCoversEveryForm()
  {
    // ".Caption" with nothing before the dot is the title of the form itself.
    for (const char* Form : {"TFrmMain", "TFrmSettings", "TFrmSetup", "TFrmFolder", "TFrmCalPos",
                             "TFrmAbout", "TFrmHelp"}) {
      QVERIFY2(!English.Value(Form, ".Caption").empty(), Form);
      for (const std::string& Key : English.KeyNames(Form))
        QVERIFY2(!English.Value(Form, Key).empty(), (std::string(Form) + " " + Key).c_str());
    }
    // Both labels of the about box must read two text arguments, numbers 0 and 1.
    QCOMPARE(Signature(English.Value("TFrmAbout", "LblVer.Caption")), std::string("0s 1s "));
    QCOMPARE(Signature(English.Value("TFrmAbout", "LblCopyRight.Caption")), std::string("0s 1s "));
  }

  void EveryLanguageMatchesEnglish_data()
  {
    QTest::addColumn<QString>("Language");
    const QStringList Files =
        QDir(LanguagesDir()).entryList({QStringLiteral("*.lan")}, QDir::Files);
    // A wrong folder would give no rows; the minimum count turns that into a failure.
    QVERIFY(Files.size() >= 3);
    // Chops the four characters of ".lan", so "German.lan" becomes "German", the form LanguagePath
    // takes.
    for (const QString& File : Files)
      QTest::newRow(qPrintable(File)) << File.chopped(4);
  }

  void EveryLanguageMatchesEnglish()
  {
    QFETCH(QString, Language);
    const std::string Path = LanguagePath(Language);
    std::string Raw;
    // The read is checked here, before RepeatedKeys reads the same path without looking at the
    // result.
    QVERIFY(ReadWholeFile(Path, Raw));
    QStringDecoder Utf8(QStringDecoder::Utf8);
    const QString Decoded = Utf8.decode(QByteArray::fromStdString(Raw));
    QVERIFY2(!Utf8.hasError(), "not UTF-8");
    // A replacement character stored in the file is valid UTF-8 and raises no decoder error, so it
    // needs its own check.
    QVERIFY2(!Decoded.contains(QChar::ReplacementCharacter), "not UTF-8");
    QCOMPARE(RepeatedKeys(Path), QStringList());

    TProfileFile File;
    QVERIFY(File.Load(Path));
    // 0 is the fallback handed to ProfileInt, so a Size that yields no number fails just as a zero
    // does.
    QCOMPARE(ProfileInt(File.Value("Info", "Size"), 0) > 0, true);
    QVERIFY(!File.Value("Info", "Font").empty());
    for (const std::string& Section : English.SectionNames()) {
      QVERIFY2(File.HasSection(Section), Section.c_str());
      for (const std::string& Key : English.KeyNames(Section)) {
        const std::string Where = Section + " " + Key;
        const std::string Mine = File.Value(Section, Key);
        const std::string Theirs = English.Value(Section, Key);
        // An empty text passes where the English one is empty as well.
        QVERIFY2(!Mine.empty() || Theirs.empty(), ("missing or empty: " + Where).c_str());
        QVERIFY2(Signature(Mine) == Signature(Theirs), ("placeholders differ: " + Where).c_str());
      }
      // Finds keys that English lacks or leaves empty, such as a misspelt name that would have no
      // effect.
      for (const std::string& Key : File.KeyNames(Section))
        QVERIFY2(!English.Value(Section, Key).empty(),
                 ("not in English: " + Section + " " + Key).c_str());
    }
    for (const std::string& Section : File.SectionNames())
      QVERIFY2(English.HasSection(Section), ("section not in English: " + Section).c_str());
  }

  void LoadedLanguageGivesMessageTexts()
  {
    for (const QString& Name : {QStringLiteral("German"), QStringLiteral("French")}) {
      // A new object for each language, so that no text of German can make French pass.
      TMultiLan M;
      M.AddMacro("$APP$", "Wendelo");
      M.AddMacro("$B$", "  ");
      M.AddMacro("$N$", "\r\n");
      M.LoadLanguage(LanguagePath(Name));
      // The table must have as many entries as English has keys under "Strings".
      QCOMPARE(M.StringTable().size(), English.KeyNames("Strings").size());
      // The name can get into the text through $APP$, so this also covers the macros on a real
      // file.
      QVERIFY(M.GetString("S_BLN_RUNNING_0").find("Wendelo") != std::string::npos);
      QVERIFY(M.GetString("S_BLN_HOTKEY_2").back() == ' '); // quoted to keep the blank
    }
  }
};

QTEST_MAIN(TestLanguageFiles)
#include "TestLanguageFiles.moc"
