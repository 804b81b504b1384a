// The command after each change: its words as a shell splits them but with nothing expanded, the
// paths put in after the split, and the program run (a real script) once per change, with no
// shell between; a program that cannot start is logged and reported.

#include "common/Files.h"
#include "common/Pictures.h"
#include "common/SharedObjects.h"
#include "core/Common.h"
#include "data/Class_Settings.h"
#include "engine/AfterChange.h"
#include "engine/ChangeBG.h"
#include "engine/NoticeCodes.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using TWords = std::vector<std::string>;
Q_DECLARE_METATYPE(TWords)

class TestAfterChange : public QObject {
  Q_OBJECT

private slots:
  void wordsAndPaths_data()
  {
    QTest::addColumn<QString>("Command");
    QTest::addColumn<TWords>("Words");
    const auto Row = [](const char* Name, const char* Command, TWords Words) {
      QTest::newRow(Name) << QString::fromUtf8(Command) << Words;
    };
    Row("blanks separate", "  wal  -i\t%f ", {"wal", "-i", "/d/bg.bmp"});
    Row("quotes keep blanks", "notify-send \"New one\" 'it is %p' x\\ y",
        {"notify-send", "New one", "it is /p/it's \"a\" $HOME.jpg", "x y"});
    Row("nothing is expanded", "echo $HOME '$HOME' \"$HOME\" \\$HOME ~ * $(id)",
        {"echo", "$HOME", "$HOME", "$HOME", "$HOME", "~", "*", "$(id)"});
    Row("escapes inside double quotes", "a \"q\\\"\\\\\\$\\`\\n\"", {"a", "q\"\\$`\\n"});
    Row("quoted parts join a word", "pre'fix'\"ed\"%p", {"prefixed/p/it's \"a\" $HOME.jpg"});
    Row("percent signs", "a %% %%f %x 100%", {"a", "%", "%f", "%x", "100%"});
    Row("unclosed quote runs to the end", "a 'b c", {"a", "b c"});
    Row("empty quotes are a word", "a '' b", {"a", "", "b"});
    Row("nothing", "   ", {});
  }

  void wordsAndPaths()
  {
    QFETCH(QString, Command);
    QFETCH(TWords, Words);
    QCOMPARE(AfterChangeArguments(Command.toStdString(), "/d/bg.bmp", "/p/it's \"a\" $HOME.jpg"),
             Words);
  }

  // What the settings page's browse button writes reads back as the same word.
  void quotedWordsReadBack()
  {
    for (const std::string Word : {"/usr/bin/wal", "/opt/My Tools/it's.sh", "a\"b", "$HOME",
                                   "back\\slash", "%f", "", "tab\there"}) {
      const std::string Quoted = QuotedCommandWord(Word);
      QCOMPARE(SplitCommandWords(Quoted + " next"), (TWords{Word, "next"}));
    }
    QCOMPARE(QuotedCommandWord("/usr/bin/wal"), std::string("/usr/bin/wal"));
  }

  // A script records its arguments; the picture's name holds blanks, quotes, '$' and a command
  // substitution, which reach it unchanged, and no shell runs what they say.
  void runsOncePerChangeWithoutAShell()
  {
    TSharedObjects Shared;
    const QString Dir = Shared.Folders.Root("my tools");
    QVERIFY(QDir().mkpath(Dir));
    const QString Record = Dir + "/record.txt";
    const QString Script = Dir + "/record it.sh";
    WriteBytes(Script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >>\"" +
                           Record.toUtf8() + "\"; done\necho --- >>\"" + Record.toUtf8() + "\"\n");
    QVERIFY(QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A shell would run the substitution in the program's working folder.
    const QString Touched = QDir::current().filePath(QStringLiteral("touched"));
    const QString Picture = Shared.Folders.Root("it's \"sea\" $HOME $(touch touched).png");
    QVERIFY(Gradient(64, 48).save(Picture, "PNG"));
    Settings->SetAfterChangeCommand(QuotedCommandWord(Script.toStdString()) + " %f %p 'a b'");

    ChangeBackground(Picture.toStdString());
    ChangeBackground(Picture.toStdString());
    const QByteArray Once = (DataDir + "bg.bmp\n").c_str() + Picture.toUtf8() + "\na b\n---\n";
    QTRY_COMPARE(QString::fromUtf8(ReadBytes(Record)), QString::fromUtf8(Once + Once));
    QVERIFY(!QFile::exists(Touched));
    QVERIFY(Shared.Notices.Codes.empty());
  }

  void programThatCannotStartIsReported()
  {
    TSharedObjects Shared;
    const QString Picture = Shared.Folders.Root("a.png");
    QVERIFY(Gradient(64, 48).save(Picture, "PNG"));
    Settings->SetAfterChangeCommand("/nowhere/wal -i %f");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("command after the change could not start.*wal"));
    ChangeBackground(Picture.toStdString());
    QCOMPARE(Shared.Notices.Codes, std::vector<int64_t>{ncCommandFailed});
    QCOMPARE(Shared.Notices.Details, TWords{"/nowhere/wal"});
    QCOMPARE(Settings->ChangeCount(), 1); // the change itself succeeded
  }
};

QTEST_GUILESS_MAIN(TestAfterChange)
#include "TestAfterChange.moc"
