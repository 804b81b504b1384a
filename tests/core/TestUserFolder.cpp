// The user's data folder: named after the account the system runs the program under, whatever
// the environment says, and always a folder inside the program's folder.

#include "common/ProgramFolders.h"
#include "core/Common.h"
#include "data/Class_Settings.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/Class_PosixAccount.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The account name as the password database gives it, read here without the program's code.
std::string OwnAccount()
{
  const passwd* Entry = getpwuid(geteuid());
  return Entry ? Entry->pw_name : "";
}

// Sets or, for a null value, removes an environment variable for the life of the object.
class TEnvironment {
public:
  void Set(const char* Name, const char* Value)
  {
    if (!FSaved.count(Name))
      FSaved[Name] = qgetenv(Name);
    if (Value)
      qputenv(Name, Value);
    else
      qunsetenv(Name);
  }
  ~TEnvironment()
  {
    for (const auto& [Name, Value] : FSaved)
      if (Value.isNull())
        qunsetenv(Name.c_str());
      else
        qputenv(Name.c_str(), Value);
  }

private:
  std::map<std::string, QByteArray> FSaved;
};
} // namespace

class TestUserFolder : public QObject {
  Q_OBJECT

private slots:
  void systemAccountWhateverTheEnvironment_data();
  void systemAccountWhateverTheEnvironment();
  void namesThatCannotBeAFolder_data();
  void namesThatCannotBeAFolder();
  void noAccountService();
  void dataFolderOthersCouldWriteIn_data();
  void dataFolderOthersCouldWriteIn();
  void homeThatIsNotUtf8();
};

void TestUserFolder::systemAccountWhateverTheEnvironment_data()
{
  QTest::addColumn<QByteArray>("value"); // for USER, LOGNAME and USERNAME; null: unset

  QTest::newRow("unset") << QByteArray();
  QTest::newRow("empty") << QByteArray("");
  QTest::newRow("another user") << QByteArray("someone-else");
  QTest::newRow("parent folder") << QByteArray("../x");
  QTest::newRow("absolute path") << QByteArray("/etc");
}

void TestUserFolder::systemAccountWhateverTheEnvironment()
{
  QFETCH(QByteArray, value);
  const std::string Own = OwnAccount();
  if (Own.empty())
    QSKIP("this account has no entry in the password database");
  TEnvironment Env;
  for (const char* Var : {"USER", "LOGNAME", "USERNAME"})
    Env.Set(Var, value.isNull() ? nullptr : value.constData());
  auto P = std::make_unique<TPlatform>();
  P->Account = std::make_unique<TPosixAccount>();
  InstallPlatform(std::move(P));
  QCOMPARE(UserFolderName(), Own + "/");
  QTemporaryDir Program;
  SetUpFoldersAt(Program.path().toStdString());
  QCOMPARE(QString::fromStdString(DataDir),
           Program.path() + "/" + QString::fromStdString(Own) + "/");
  QVERIFY(QDir(QString::fromStdString(DataDir)).exists());
}

void TestUserFolder::namesThatCannotBeAFolder_data()
{
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QByteArray>("folder");

  QTest::newRow("plain") << QByteArray("alice") << QByteArray("alice/");
  QTest::newRow("blank and dot") << QByteArray("Jean D. Dupont") << QByteArray("Jean D. Dupont/");
  QTest::newRow("UTF-8") << QByteArray("m\xc3\xbcller") << QByteArray("m\xc3\xbcller/");
  QTest::newRow("DOMAIN$ style") << QByteArray("svc$") << QByteArray("svc$/");
  const QByteArray Shared = "All Users/";
  QTest::newRow("empty") << QByteArray("") << Shared;
  QTest::newRow("parent") << QByteArray("..") << Shared;
  QTest::newRow("current") << QByteArray(".") << Shared;
  QTest::newRow("up and across") << QByteArray("../x") << Shared;
  QTest::newRow("dots inside") << QByteArray("a..b") << Shared;
  QTest::newRow("slash") << QByteArray("a/b") << Shared;
  QTest::newRow("absolute") << QByteArray("/etc") << Shared;
  QTest::newRow("backslash") << QByteArray("..\\..\\x") << Shared;
  QTest::newRow("line feed") << QByteArray("a\nb") << Shared;
  QTest::newRow("tab") << QByteArray("a\tb") << Shared;
  QTest::newRow("DEL") << QByteArray("a\x7f") << Shared;
}

// A name from the system that would not make one folder inside the program's folder gives the
// shared folder instead.
void TestUserFolder::namesThatCannotBeAFolder()
{
  QFETCH(QByteArray, name);
  QFETCH(QByteArray, folder);
  InstallFakePlatform().FakeAccount->Name = name.toStdString();
  QCOMPARE(QByteArray::fromStdString(UserFolderName()), folder);
  QTemporaryDir Program;
  SetUpFoldersAt(Program.path().toStdString());
  const QString Data = QDir::cleanPath(QString::fromStdString(DataDir));
  QCOMPARE(QFileInfo(Data).absolutePath(), QDir::cleanPath(Program.path()));
  QVERIFY(QFileInfo(Data).isDir());
}

void TestUserFolder::noAccountService()
{
  InstallPlatform(std::make_unique<TPlatform>());
  QCOMPARE(UserFolderName(), std::string("All Users/"));
}

void TestUserFolder::dataFolderOthersCouldWriteIn_data()
{
  QTest::addColumn<QString>("Made"); // what is at the data folder's name before the start
  QTest::addColumn<bool>("Kept");    // it stays the data folder
  QTest::newRow("the user's, open to all") << "open" << true;
  QTest::newRow("another user's") << "stranger" << false;
  QTest::newRow("another user's link") << "stranger link" << false;
}

// A data folder that others could write in (a portable copy on a shared disk) is closed to them;
// one that is not the user's own is not used: the user's configuration folder is.
void TestUserFolder::dataFolderOthersCouldWriteIn()
{
  QFETCH(QString, Made);
  QFETCH(bool, Kept);
  if (getuid() != 0 && Made != "open")
    QSKIP("making a folder of another user needs root");
  TEnvironment Env;
  QTemporaryDir Home;
  Env.Set("XDG_CONFIG_HOME", Home.filePath("config").toLocal8Bit().constData());
  InstallFakePlatform().FakeAccount->Name = "alice";
  QTemporaryDir Program;
  const QString Data = Program.filePath("alice");
  if (Made == "stranger link") {
    QVERIFY(QDir().mkdir(Program.filePath("elsewhere")));
    QVERIFY(QFile::link(Program.filePath("elsewhere"), Data));
    QCOMPARE(::lchown(Data.toLocal8Bit().constData(), 65534, 65534), 0);
  } else {
    QVERIFY(QDir().mkdir(Data));
    QVERIFY(QFile::setPermissions(Data, QFileDevice::Permissions(0x7777)));
    if (Made == "stranger")
      QCOMPARE(::chown(Data.toLocal8Bit().constData(), 65534, 65534), 0);
  }
  SetUpFoldersAt(Program.path().toStdString());
  const QString Expected = Kept ? Data + "/" : Home.filePath("config/Wendelo/");
  QCOMPARE(QString::fromStdString(DataDir), Expected);
  QCOMPARE(QFileInfo(QString::fromStdString(DataDir)).permissions() &
               (QFileDevice::WriteGroup | QFileDevice::WriteOther),
           QFileDevice::Permissions());
}

// An installed copy keeps its data in the user's configuration folder, found from HOME as the
// bytes it is: a home folder named in an older encoding finds its settings again.
void TestUserFolder::homeThatIsNotUtf8()
{
  QTemporaryDir Base;
  const std::string Home = Base.path().toStdString() + "/caf\xE9 \xFF";
  QVERIFY(::mkdir(Home.c_str(), 0700) == 0);
  TEnvironment Env;
  Env.Set("HOME", Home.c_str());
  Env.Set("XDG_CONFIG_HOME", nullptr);
  InstallFakePlatform().FakeAccount->Name = "alice";
  QTemporaryDir Prefix;
  const TInstalledLayout Installed = MakeInstalledLayout(Prefix.path());

  SetUpFoldersAt(Installed.Program.toStdString());
  QCOMPARE(QByteArray::fromStdString(DataDir),
           QByteArray::fromStdString(Home + "/.config/Wendelo/"));
  {
    TSettings First(DataDir + "settings.cfg");
    First.SetFirstTimeRunning(false);
    First.SetTimeInterval(77);
    QVERIFY(First.Save());
  }
  struct stat Info {};
  QVERIFY(::stat((Home + "/.config/Wendelo/settings.cfg").c_str(), &Info) == 0);
  // The next start finds them.
  SetUpFoldersAt(Installed.Program.toStdString());
  const TSettings Second(DataDir + "settings.cfg");
  QVERIFY(!Second.FirstTimeRunning());
  QCOMPARE(Second.TimeInterval(), 77);
  // Nothing was made under a name with the bytes replaced.
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Base.path().toStdString()))
    Names.push_back(Entry.path().filename().string());
  QCOMPARE(Names, std::vector<std::string>{"caf\xE9 \xFF"});
}

QTEST_GUILESS_MAIN(TestUserFolder)
#include "TestUserFolder.moc"
