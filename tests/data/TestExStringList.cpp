// The sorted, case-insensitive, duplicate-free list and its successor search.

#include "data/Class_ExStringList.h"

#include <QTest>
#include <random>

namespace {
// Entries go in one at a time in the given order, so sorting and dropping of duplicates come from
// the list's own settings. The result can be shorter than the input: three spellings of one path
// give one entry.
TExStringList Make(const QByteArrayList& Entries)
{
  TExStringList L;
  for (const QByteArray& E : Entries)
    L.Add(E.toStdString());
  return L;
}

// Copies the strings in stored order, so a comparison of the result checks order, spelling and
// count together.
QByteArrayList Entries(const TExStringList& L)
{
  QByteArrayList Result;
  for (const std::string& S : L.Strings())
    Result << QByteArray::fromStdString(S);
  return Result;
}
} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data".
class TestExStringList : public QObject {
  Q_OBJECT

private slots:
  void indexOfNext_data();
  void indexOfNext();
  void preconditions_data();
  void preconditions();
  void addKeepsOrderWithoutDuplicates_data();
  void addKeepsOrderWithoutDuplicates();
  void addManyEqualsAddOneByOne();
};

void TestExStringList::indexOfNext_data()
{
  QTest::addColumn<QByteArrayList>("entries");
  QTest::addColumn<QByteArray>("s");
  // The expected index is that of the first entry greater than s, going back to 0 past the end,
  // and -1 for an empty list. "/p/d.jpg" falls between index 1 and 2, so it gives 2.
  QTest::addColumn<int>("next");

  const QByteArrayList Ace = {"/p/a.jpg", "/p/c.jpg", "/p/e.jpg"};
  QTest::newRow("held: the one after") << Ace << QByteArray("/p/c.jpg") << 2;
  QTest::newRow("first held") << Ace << QByteArray("/p/a.jpg") << 1;
  QTest::newRow("last held wraps") << Ace << QByteArray("/p/e.jpg") << 0;
  QTest::newRow("between") << Ace << QByteArray("/p/d.jpg") << 2;
  QTest::newRow("before all") << Ace << QByteArray("/p/0.jpg") << 0;
  QTest::newRow("after all wraps") << Ace << QByteArray("/p/f.jpg") << 0;
  QTest::newRow("empty string") << Ace << QByteArray() << 0;
  // Folded, this equals the entry at 1, so the next is 2. Compared by plain bytes, "/P" would sort
  // before "/p" and give 0.
  QTest::newRow("other letter case counts as held") << Ace << QByteArray("/P/C.JPG") << 2;
  // A prefix sorts before the longer string, so the successor is "/p/c.jpg" itself at 1.
  QTest::newRow("prefix of an entry") << Ace << QByteArray("/p/c") << 1;
  QTest::newRow("one entry, below") << QByteArrayList{"/m"} << QByteArray("/a") << 0;
  QTest::newRow("one entry, held") << QByteArrayList{"/m"} << QByteArray("/m") << 0;
  QTest::newRow("one entry, above") << QByteArrayList{"/m"} << QByteArray("/z") << 0;
  QTest::newRow("empty list") << QByteArrayList{} << QByteArray("/a") << -1;
  QTest::newRow("two entries") << QByteArrayList{"/a", "/b"} << QByteArray("/a") << 1;
  // Byte 0xc3 must compare as unsigned to sort after "z" (0x7a). As a signed char it would come
  // first, and the answer would wrap to 0.
  QTest::newRow("non-ASCII after ASCII")
      << QByteArrayList{"/p/z.jpg", "/p/\xc3\xa9.jpg"} << QByteArray("/p/z.jpg") << 1;
}

void TestExStringList::indexOfNext()
{
  QFETCH(QByteArrayList, entries);
  QFETCH(QByteArray, s);
  QFETCH(int, next);
  QCOMPARE(Make(entries).IndexOfNext(s.toStdString()), next);
}

void TestExStringList::preconditions_data()
{
  QTest::addColumn<bool>("sorted");
  QTest::addColumn<bool>("caseSensitive");
  QTest::addColumn<int>("duplicates");
  QTest::addColumn<bool>("allowed");

  QTest::newRow("as created") << true << false << int(TDuplicates::dupIgnore) << true;
  QTest::newRow("refusing duplicates") << true << false << int(TDuplicates::dupError) << true;
  QTest::newRow("unsorted") << false << false << int(TDuplicates::dupIgnore) << false;
  QTest::newRow("case-sensitive") << true << true << int(TDuplicates::dupIgnore) << false;
  QTest::newRow("accepting duplicates") << true << false << int(TDuplicates::dupAccept) << false;
}

void TestExStringList::preconditions()
{
  QFETCH(bool, sorted);
  QFETCH(bool, caseSensitive);
  QFETCH(int, duplicates);
  QFETCH(bool, allowed);
  // The entries are added under the default settings, so every row holds the same sorted content
  // and only the flags set afterwards differ.
  TExStringList L = Make({"/a", "/b"});
  L.Sorted = sorted;
  L.CaseSensitive = caseSensitive;
  L.Duplicates = static_cast<TDuplicates>(duplicates);
  try {
    QCOMPARE(L.IndexOfNext("/a"), 1);
    // Reached only when no exception came, so a forbidden setting that still returns 1 fails here.
    QVERIFY(allowed);
  } catch (const EListError& E) {
    QVERIFY(!allowed);
    QCOMPARE(QByteArray(E.what()),
             QByteArray("IndexOfNext() not allowed for unsorted, case sensitive or duplicated "
                        "list."));
  }
}

void TestExStringList::addKeepsOrderWithoutDuplicates_data()
{
  QTest::addColumn<QByteArrayList>("added");
  QTest::addColumn<QByteArrayList>("entries");

  // "_" (0x5f) lies between the upper and lower case letters. It comes first only when letters are
  // folded to lower case; folding to upper would put it last.
  QTest::newRow("sorted ignoring A-Z case") << QByteArrayList{"/b", "/C", "/a", "/_x", "/B2"}
                                            << QByteArrayList{"/_x", "/a", "/b", "/B2", "/C"};
  QTest::newRow("same path in other case kept once, first wins")
      << QByteArrayList{"/Pics/A.jpg", "/pics/a.JPG", "/PICS/A.JPG"}
      << QByteArrayList{"/Pics/A.jpg"};
  // The two letters differ in their second byte, 0x89 against 0xa9. Both stay, and the capital
  // sorts first although it was added second.
  QTest::newRow("non-ASCII case is not folded")
      << QByteArrayList{"/\xc3\xa9", "/\xc3\x89"} << QByteArrayList{"/\xc3\x89", "/\xc3\xa9"};
}

void TestExStringList::addKeepsOrderWithoutDuplicates()
{
  QFETCH(QByteArrayList, added);
  QFETCH(QByteArrayList, entries);
  TExStringList L = Make(added);
  QCOMPARE(Entries(L), entries);
  // Adding a held path again returns the index of the entry already there.
  QCOMPARE(L.Add(added.first().toLower().toStdString()), L.IndexOf(added.first().toStdString()));
  QCOMPARE(Entries(L), entries);
  // With dupError the same kind of addition throws, and the list must still be unchanged
  // afterwards.
  L.Duplicates = TDuplicates::dupError;
  QVERIFY_THROWS_EXCEPTION(EListError, L.Add(added.first().toUpper().toStdString()));
  QCOMPARE(Entries(L), entries);
}

// Many paths at once, with case variants inside the batch and against entries already held (or
// into an empty list), give the very list that adding them one by one gives.
void TestExStringList::addManyEqualsAddOneByOne()
{
  // The fixed seed gives the same paths on every run, so a failing round can be repeated.
  std::mt19937 Random(20240229);
  const auto Path = [&Random] {
    std::string S = "/pics";
    const int Depth = 1 + static_cast<int>(Random() % 3);
    for (int I = 0; I < Depth; ++I) {
      S += '/';
      // The literal has 7 characters before its closing NUL, so the remainder 0 to 6 never picks
      // the NUL. Two picks give just 49 names per level, which makes repeated paths common.
      for (int C = 0; C < 2; ++C)
        S += "aBcD_.\xc3"[Random() % 7];
    }
    return S;
  };
  for (int Round = 0; Round < 20; ++Round) {
    std::vector<std::string> Held;
    std::vector<std::string> Batch;
    // Odd rounds start with up to 40 held entries, even rounds with none.
    for (int I = 0; I < (Round % 2 ? 40 : 0); ++I)
      Held.push_back(Path());
    for (int I = 0; I < 400; ++I)
      Batch.push_back(Path());
    TExStringList OneByOne;
    TExStringList AtOnce;
    // Both lists get the held paths through Add, so only the way the batch goes in differs.
    for (const std::string& S : Held) {
      OneByOne.Add(S);
      AtOnce.Add(S);
    }
    for (const std::string& S : Batch)
      OneByOne.Add(S);
    AtOnce.AddMany(Batch);
    QCOMPARE(Entries(AtOnce), Entries(OneByOne));
  }
  TExStringList Unsorted;
  Unsorted.Sorted = false;
  // Unsorted, the batch is appended as given and "/b" stays twice, although Duplicates was not
  // changed.
  Unsorted.AddMany({"/b", "/a", "/b"});
  QCOMPARE(Entries(Unsorted), (QByteArrayList{"/b", "/a", "/b"}));
}

QTEST_GUILESS_MAIN(TestExStringList)
#include "TestExStringList.moc"
