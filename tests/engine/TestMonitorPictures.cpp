// Which picture each monitor gets when each shows its own: sequence, shapes, the look-ahead bound,
// distinct pictures, shuffle; and a picture's shape read from real files' headers.

#include "data/Class_ExStringList.h"
#include "engine/MonitorPictures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// QTest stores each data cell by its metatype, so the vectors of shapes are declared before
// sequential_data uses them as a column; addColumn and QFETCH must name the same type.
Q_DECLARE_METATYPE(std::vector<TShape>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {
// Names say the shape: "t..." is tall, anything else wide.
TShape ShapeByName(const std::string& Name)
{
  // An empty name is wide too: index 0 of an empty constant string reads the terminating null.
  return Name[0] == 't' ? TShape::Tall : TShape::Wide;
}

// The rows give their names in ascending order, which the row asking for what follows "bb" depends
// on.
TExStringList ListOf(const QStringList& Names)
{
  TExStringList L;
  for (const QString& N : Names)
    L.Add(N.toStdString());
  return L;
}

// C must come from a choice made on the same Files, since its indexes mean nothing in another
// list. Repeats stay, so the result has one name for each chosen index.
std::vector<std::string> Picked(const TExStringList& Files, const TMonitorChoice& C)
{
  std::vector<std::string> Names;
  for (int I : C.Indexes)
    Names.push_back(Files[I]);
  return Names;
}
} // namespace

class TestMonitorPictures : public QObject {
  Q_OBJECT
private slots:
  void sequential_data();
  void sequential();
  void lookAheadIsBounded();
  void shuffleDrawsDistinctFittingPictures();
  void shapeFromHeaders();
};

void TestMonitorPictures::sequential_data()
{
  QTest::addColumn<QStringList>("Files");
  QTest::addColumn<std::vector<TShape>>("Monitors");
  QTest::addColumn<bool>("Match");
  QTest::addColumn<QString>("After");
  QTest::addColumn<QStringList>("Expected");
  QTest::addColumn<QString>("Last");
  const std::vector<TShape> TwoWide{TShape::Wide, TShape::Wide};
  const std::vector<TShape> WideTall{TShape::Wide, TShape::Tall};
  const QStringList Four{"a", "b", "c", "d"};
  QTest::newRow("next two") << Four << TwoWide << true << "b" << QStringList{"c", "d"} << "d";
  // "d" is the last name, so the search goes on from index 0.
  QTest::newRow("wraps") << Four << TwoWide << true << "d" << QStringList{"a", "b"} << "b";
  // "bb" would stand between "b" and "c", so the choice starts at "c" and not at the head of the
  // list.
  QTest::newRow("after a name not in the list")
      << Four << TwoWide << true << "bb" << QStringList{"c", "d"} << "d";
  const QStringList Mixed{"a", "b", "ta", "tb", "z"};
  // An empty After starts at the first name. "a" suits the wide monitor; the tall one passes over
  // "b" and takes "ta".
  QTest::newRow("tall monitor takes the next tall")
      << Mixed << WideTall << true << "" << QStringList{"a", "ta"} << "ta";
  // After "b" come two tall names, so "z" is first; the second monitor wraps round to "a", which
  // is then also Last.
  QTest::newRow("wide monitor skips tall ones")
      << Mixed << TwoWide << true << "b" << QStringList{"z", "a"} << "a";
  QTest::newRow("shapes ignored when not matched")
      << Mixed << WideTall << false << "" << QStringList{"a", "b"} << "b";
  // A shape that is nowhere in the list must not leave a monitor empty: the second one falls back
  // on "b", the name after "a".
  QTest::newRow("no tall picture: the next one")
      << Four << WideTall << true << "" << QStringList{"a", "b"} << "b";
  // An unknown shape accepts any picture, here a tall one.
  QTest::newRow("unknown monitor shape takes the next")
      << Mixed << std::vector<TShape>{TShape::Unknown} << true << "b" << QStringList{"ta"} << "ta";
  QTest::newRow("more monitors than pictures")
      << QStringList{"a"} << std::vector<TShape>(3, TShape::Wide) << true << ""
      << QStringList{"a", "a", "a"} << "a";
  // Neither picture is tall, so both are fallbacks; "a" repeats only once "a" and "b" are both
  // used.
  QTest::newRow("distinct while there are enough")
      << QStringList{"a", "b"} << std::vector<TShape>(3, TShape::Tall) << true << ""
      << QStringList{"a", "b", "a"} << "a";
}

void TestMonitorPictures::sequential()
{
  QFETCH(QStringList, Files);
  QFETCH(std::vector<TShape>, Monitors);
  QFETCH(bool, Match);
  QFETCH(QString, After);
  QFETCH(QStringList, Expected);
  QFETCH(QString, Last);
  const TExStringList List = ListOf(Files);
  TMonitorChoiceRules Rules;
  Rules.Monitors = Monitors;
  Rules.MatchOrientation = Match;
  Rules.After = After.toStdString();
  Rules.ShapeOf = ShapeByName;
  const TMonitorChoice C = ChooseMonitorPictures(List, Rules);
  std::vector<std::string> Want;
  for (const QString& E : Expected)
    Want.push_back(E.toStdString());
  QCOMPARE(Picked(List, C), Want);
  // Last is an index, compared here by name. In every row it belongs to the last monitor's
  // picture.
  QCOMPARE(List[C.Last], Last.toStdString());
}

// A tall monitor looks through a bounded number of headers, then takes the next picture.
void TestMonitorPictures::lookAheadIsBounded()
{
  QStringList Names;
  // Four padded digits keep the names in numeric order. The tall "tz" added after the loop has
  // index OrientationLookAhead + 50, out of reach from the start.
  for (int I = 0; I < OrientationLookAhead + 50; ++I)
    Names << QStringLiteral("a%1").arg(I, 4, 10, QLatin1Char('0'));
  Names << "tz";
  const TExStringList List = ListOf(Names);
  int Read = 0;
  // MatchOrientation is not set, so the expected "tz" also relies on matching being the default.
  TMonitorChoiceRules Rules;
  Rules.Monitors = {TShape::Tall};
  Rules.ShapeOf = [&Read](const std::string& N) {
    ++Read;
    return ShapeByName(N);
  };
  QCOMPARE(Picked(List, ChooseMonitorPictures(List, Rules)), std::vector<std::string>{"a0000"});
  QCOMPARE(Read, OrientationLookAhead);
  // The search starts at index 101 and meets "tz" as name number OrientationLookAhead - 50, which
  // needs a bound above 50.
  Rules.After = "a0100"; // the tall picture is now within reach
  QCOMPARE(Picked(List, ChooseMonitorPictures(List, Rules)), std::vector<std::string>{"tz"});
}

void TestMonitorPictures::shuffleDrawsDistinctFittingPictures()
{
  const TExStringList List = ListOf({"a", "b", "ta", "tb"});
  // The first four draws settle the three monitors; the modulo keeps a longer run of draws inside
  // the vector.
  std::vector<int> Draws{0, 0, 1, 2, 0, 3};
  size_t At = 0;
  TMonitorChoiceRules Rules;
  Rules.Shuffle = true;
  Rules.Monitors = {TShape::Wide, TShape::Wide, TShape::Tall};
  Rules.ShapeOf = ShapeByName;
  Rules.Random = [&](int Count) {
    Q_ASSERT(Count == 4);
    return Draws[At++ % Draws.size()];
  };
  // a; a again is taken, so b; ta.
  QCOMPARE(Picked(List, ChooseMonitorPictures(List, Rules)),
           (std::vector<std::string>{"a", "b", "ta"}));
  // A random source stuck on one picture still ends: the others in order.
  Rules.Random = [](int) { return 0; };
  // Without matching, "ta" goes to the third monitor as the next unused name, not for its shape.
  Rules.MatchOrientation = false;
  QCOMPARE(Picked(List, ChooseMonitorPictures(List, Rules)),
           (std::vector<std::string>{"a", "b", "ta"}));
}

void TestMonitorPictures::shapeFromHeaders()
{
  QTemporaryDir Dir;
  // A failed QVERIFY returns from the lambda alone, so the lambda must return nothing.
  const auto Save = [&Dir](const char* Name, int W, int H) {
    const QString Path = Dir.filePath(Name);
    QImage Pic(W, H, QImage::Format_RGB32);
    Pic.fill(Qt::blue);
    QVERIFY(Pic.save(Path));
  };
  Save("tall.png", 30, 40);
  Save("wide.jpg", 40, 30);
  // One pixel more in height is enough for tall, while equal sides count as wide.
  Save("tall.bmp", 10, 11);
  Save("square.png", 20, 20);
  QFile Broken(Dir.filePath("broken.jpg"));
  QVERIFY(Broken.open(QIODevice::WriteOnly));
  Broken.write("not a picture");
  Broken.close();
  const auto Shape = [&Dir](const char* Name) {
    return PictureShape(Dir.filePath(Name).toStdString());
  };
  QCOMPARE(Shape("tall.png"), TShape::Tall);
  QCOMPARE(Shape("wide.jpg"), TShape::Wide);
  QCOMPARE(Shape("tall.bmp"), TShape::Tall);
  QCOMPARE(Shape("square.png"), TShape::Wide);
  QCOMPARE(Shape("broken.jpg"), TShape::Unknown);
  QCOMPARE(Shape("missing.png"), TShape::Unknown);
  // A pipe under a picture's name (no writer: opening it for reading would wait for ever),
  // whichever reader would take the name.
  for (const char* Name : {"pipe.gif", "pipe.jpg", "pipe.bmp"}) {
    // Mode 0600 lets the owner read the pipe, so permissions are not what makes the shape unknown.
    // mkfifo fails on an existing name, hence a new name each time.
    QCOMPARE(::mkfifo(Dir.filePath(Name).toLocal8Bit().constData(), 0600), 0);
    QCOMPARE(Shape(Name), TShape::Unknown);
  }
}

QTEST_GUILESS_MAIN(TestMonitorPictures)
#include "TestMonitorPictures.moc"
