// What a scan collects from real folder trees: the folders it enters, the files it takes, and
// the trees a naive walk gets wrong (link loops, pipes, unreadable entries).

#include "ScanTree.h"

#include "data/Class_FolderList.h"
#include "engine/PictureFormats.h"
#include "engine/Thread_AutoChange.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// The scan of the tree's folders with the given records, as sorted relative paths.
QStringList Collect(const TScanTree& Tree, const QStringList& Records, int SkipSize)
{
  TFolderList Folders;
  Tree.FillFolderList(Folders, Records);
  TThdAutoChange Scan(Folders, SkipSize);
  Scan.Execute();
  QStringList Result;
  const QString Root = QString::fromStdString(Tree.Root());
  for (const std::string& Path : Scan.Files().Strings()) {
    const QString P = QString::fromStdString(Path);
    Result << (P.startsWith(Root) ? P.mid(Root.size()) : P);
  }
  return Result;
}

// A walk of one thread with a stack, in directory order, entering each folder (by device and
// inode) through the first path that reaches it: the pictures ending in .jpg, relative to Base.
QStringList WalkOfOneThread(const QString& Root, const QString& Base)
{
  QStringList Found;
  std::set<std::pair<dev_t, ino_t>> Entered;
  std::vector<QString> Pending{Root};
  while (!Pending.empty()) {
    const QString Path = Pending.back();
    Pending.pop_back();
    struct stat St;
    if (stat(QFile::encodeName(Path).constData(), &St) != 0 || !S_ISDIR(St.st_mode) ||
        !Entered.insert({St.st_dev, St.st_ino}).second)
      continue;
    QDirIterator It(Path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (It.hasNext()) {
      It.next();
      const QFileInfo Info = It.fileInfo();
      if (Info.isDir())
        Pending.push_back(Path + Info.fileName() + "/");
      else if (Info.isFile() && Info.fileName().endsWith(".jpg"))
        Found << (Path + Info.fileName()).mid(Base.size());
    }
  }
  return Found;
}

QStringList SortedLikeTheList(QStringList Paths)
{
  std::sort(Paths.begin(), Paths.end(), [](const QString& A, const QString& B) {
    return A.toLower().toStdString() < B.toLower().toStdString();
  });
  return Paths;
}
} // namespace

class TestFolderScan : public QObject {
  Q_OBJECT

private slots:
  void collects_data();
  void collects();
  void linksAreFollowedButLoopsEnd();
  void sharedFolderCountsUnderTheFirstPath();
  void entriesThatAreNoReadablePictures();
  void unreadableEntriesAreSkipped();
};

void TestFolderScan::collects_data()
{
  QTest::addColumn<QStringList>("Files");
  QTest::addColumn<QStringList>("Records");
  QTest::addColumn<int>("SkipSize");
  QTest::addColumn<QStringList>("Expected");

  const QStringList Nested{"A/1.jpg", "A/B/2.jpg", "A/B/C/3.jpg"};
  QTest::newRow("overlapping folders collected once")
      << Nested << QStringList{"us:A", "u:A/B"} << 20480 << Nested;
  QTest::newRow("overlapping folders, narrower listed first")
      << Nested << QStringList{"u:A/B", "us:A"} << 20480 << Nested;
  QTest::newRow("folder not in use: only through a parent with subfolders")
      << QStringList{"A/1.jpg", "A/B/2.jpg", "D/4.jpg", "E/F/5.jpg"}
      << QStringList{"us:A", "s:A/B", "s:D", "u:E"} << 20480 << QStringList{"A/1.jpg", "A/B/2.jpg"};
  QTest::newRow("subfolders off") << Nested << QStringList{"u:A"} << 20480
                                  << QStringList{"A/1.jpg"};
  QTest::newRow("excluded subfolder names in any case, hidden names scanned")
      << QStringList{"A/ok.jpg",
                     "A/RECYCLER/1.jpg",
                     "A/Recycled/2.jpg",
                     "A/system volume INFORMATION/3.jpg",
                     "A/recycler.old/4.jpg",
                     "A/.hidden/5.jpg",
                     "A/.h.jpg",
                     "R/Recycler/6.jpg",
                     "R/Recycler/recycled/7.jpg"}
      << QStringList{"us:A", "us:R/Recycler"} << 20480
      << QStringList{"A/.h.jpg", "A/.hidden/5.jpg", "A/ok.jpg", "A/recycler.old/4.jpg",
                     "R/Recycler/6.jpg"};
  QTest::newRow("extension table")
      << QStringList{"A/a.JPG",      "A/b.Png",     "A/c.jpeg", "A/d.BMP",
                     "A/e.gif",      "A/f.jpg.bak", "A/g.tif",  "A/h.jpe",
                     "A/noext",      "A/i.txt.png", "A/jpg",    "A/k.png/inside.txt",
                     "A/l.webp.txt", "A/m.svgz",    "A/n.webp", "A/o.HEIC",
                     "A/p.avif",     "A/q.jxl",     "A/r.svg",  "A/s.tiff"}
      << QStringList{"u:A"} << 0
      << QStringList{"A/a.JPG", "A/b.Png",     "A/c.jpeg", "A/d.BMP",  "A/e.gif",
                     "A/g.tif", "A/i.txt.png", "A/n.webp", "A/o.HEIC", "A/p.avif",
                     "A/q.jxl", "A/r.svg",     "A/s.tiff"};
  QTest::newRow("size boundary") << QStringList{"A/small.jpg=20479", "A/exact.jpg=20480",
                                                "A/big.png=20481"}
                                 << QStringList{"u:A"} << 20480
                                 << QStringList{"A/big.png", "A/exact.jpg"};
  QTest::newRow("no size limit takes empty files")
      << QStringList{"A/empty.jpg=0"} << QStringList{"u:A"} << 0 << QStringList{"A/empty.jpg"};
  QTest::newRow("sizes beyond 32 bits are not wrapped")
      << QStringList{"A/huge.jpg=4294967396"} << QStringList{"u:A"} << 20480
      << QStringList{"A/huge.jpg"};
  QTest::newRow("empty, missing and file paths contribute nothing")
      << QStringList{"A/1.jpg", "F.jpg"} << QStringList{"us:-", "us:missing", "us:F.jpg", "us:A"}
      << 0 << QStringList{"A/1.jpg"};
  QTest::newRow("trailing slash") << QStringList{"A/1.jpg", "A/B/2.jpg"} << QStringList{"us:A/"}
                                  << 0 << QStringList{"A/1.jpg", "A/B/2.jpg"};
  QTest::newRow("empty folder list") << Nested << QStringList{} << 0 << QStringList{};
}

void TestFolderScan::collects()
{
  QFETCH(QStringList, Files);
  QFETCH(QStringList, Records);
  QFETCH(int, SkipSize);
  QFETCH(QStringList, Expected);
  if (QTest::currentDataTag() == QLatin1String("extension table") &&
      !MissingPictureFormats().empty())
    QSKIP("this build lacks some picture formats");
  TScanTree Tree;
  QVERIFY(Tree.AddFiles(Files));
  QCOMPARE(Collect(Tree, Records, SkipSize), SortedLikeTheList(Expected));
}

void TestFolderScan::linksAreFollowedButLoopsEnd()
{
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"A/p.jpg", "A/sub/q.jpg", "Outside/r.jpg", "Outside/deep/s.png"}));
  const auto Link = [&](const char* Target, const QString& Name) {
    return symlink(Target, Tree.Path(Name).c_str()) == 0;
  };
  QVERIFY(Link("..", "A/sub/up"));         // back to A: a loop
  QVERIFY(Link(".", "A/self"));            // A itself
  QVERIFY(Link("../../A", "A/sub/again")); // A once more, by another road
  QVERIFY(Link("../Outside", "A/out"));    // a real folder elsewhere: scanned
  QVERIFY(Link("p.jpg", "A/alias.jpg"));   // a link to a picture: taken with its target's size
  QVERIFY(Link("nowhere.jpg", "A/dangling.jpg"));
  QVERIFY(Link("../Outside/r.jpg", "A/other.png"));

  QCOMPARE(Collect(Tree, {"us:A"}, 20480),
           SortedLikeTheList({"A/alias.jpg", "A/out/deep/s.png", "A/out/r.jpg", "A/p.jpg",
                              "A/other.png", "A/sub/q.jpg"}));
  // The loop is met again through a listed folder that is itself a link.
  QCOMPARE(Collect(Tree, {"us:A/sub/up"}, 20480).size(), 6);
}

// Links lead to one folder from folders far apart, in a tree wide enough that its folders are
// read by several threads at once: the folder counts under the path that a walk of one thread
// meets first, whichever thread read it.
void TestFolderScan::sharedFolderCountsUnderTheFirstPath()
{
  TScanTree Tree;
  QStringList Files{"Shared/s.jpg", "Shared/deep/t.jpg"};
  for (int I = 0; I < 60; ++I)
    Files << QStringLiteral("A/F%1/G/p%1.jpg").arg(I);
  QVERIFY(Tree.AddFiles(Files));
  for (int I = 0; I < 60; I += 7) {
    const QString Link = QStringLiteral("A/F%1/G/shared").arg(I);
    QVERIFY(symlink("../../../Shared", Tree.Path(Link).c_str()) == 0);
  }
  QVERIFY(symlink("..", Tree.Path("A/F5/G/up").c_str()) == 0); // a loop among them
  const QString Root = QString::fromStdString(Tree.Root());
  const QStringList Expected = WalkOfOneThread(Root + "A/", Root);
  QCOMPARE(Expected.size(), 62);
  for (int Round = 0; Round < 5; ++Round)
    QCOMPARE(Collect(Tree, {"us:A"}, 0), SortedLikeTheList(Expected));
}

void TestFolderScan::entriesThatAreNoReadablePictures()
{
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"A/ok.jpg"}));
  // A pipe that looks like a picture: reading it would block the change for ever.
  QCOMPARE(mkfifo(Tree.Path("A/pipe.jpg").c_str(), 0644), 0);
  QCOMPARE(Collect(Tree, {"us:A"}, 0), QStringList{"A/ok.jpg"});
}

void TestFolderScan::unreadableEntriesAreSkipped()
{
  if (geteuid() == 0)
    QSKIP("permissions do not bind the superuser");
  TScanTree Tree;
  QVERIFY(Tree.AddFiles({"A/ok.jpg", "A/locked.jpg", "A/closed/hidden.jpg"}));
  QVERIFY(chmod(Tree.Path("A/locked.jpg").c_str(), 0) == 0);
  QVERIFY(chmod(Tree.Path("A/closed").c_str(), 0) == 0);
  const QStringList Found = Collect(Tree, {"us:A"}, 0);
  chmod(Tree.Path("A/closed").c_str(), 0755); // so that the tree can be removed
  QCOMPARE(Found, QStringList{"A/ok.jpg"});
}

QTEST_GUILESS_MAIN(TestFolderScan)
#include "TestFolderScan.moc"
