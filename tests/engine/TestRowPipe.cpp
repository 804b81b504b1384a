// The row pipe hands a reader's rows to another thread: every row must arrive there, in order and
// unchanged, a reader that fails midway must neither hang nor leave the thread running, and a
// receiver that raises on that thread must raise on the reader's.

#include "engine/Class_RowPipe.h"
#include "engine/PictureLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {
// Records what arrives; optionally raises at one row.
class TRecorder : public TRowReceiver {
public:
  bool Begin(const TPictureInfo&, const QSize& Decoded, QImage::Format Format) override
  {
    Image = QImage(Decoded, Format);
    return true;
  }
  void Row(const uchar* Pixels, int Y) override
  {
    Threads.push_back(std::this_thread::get_id());
    if (Y == RaiseAt)
      throw std::runtime_error("row refused");
    Ys.push_back(Y);
    std::memcpy(Image.scanLine(Y), Pixels, size_t(Image.bytesPerLine()));
  }
  QImage Image;
  std::vector<int> Ys;
  std::vector<std::thread::id> Threads;
  int RaiseAt = -1;
};

std::vector<int> Sequence(int N)
{
  std::vector<int> V(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I)
    V[static_cast<size_t>(I)] = I;
  return V;
}
} // namespace

class TestRowPipe : public QObject {
  Q_OBJECT
  QTemporaryDir Dir;

  QString Picture(const char* Name, int W, int H)
  {
    QImage Img(W, H, QImage::Format_RGB888);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        Img.setPixel(X, Y, qRgb(X * 7 % 256, Y * 5 % 256, (X ^ Y) % 256));
    const QString Path = Dir.filePath(Name);
    return Img.save(Path) ? Path : QString();
  }

private slots:
  void rowsArriveInOrderUnchanged_data();
  void rowsArriveInOrderUnchanged();
  void readerFailingMidwayEnds();
  void failureOnThePipesThreadIsRaised();
};

void TestRowPipe::rowsArriveInOrderUnchanged_data()
{
  QTest::addColumn<QString>("Name");
  QTest::addColumn<int>("Height");
  QTest::newRow("JPEG, many batches") << "tall.jpg" << 700;
  QTest::newRow("PNG, many batches") << "tall.png" << 700;
  QTest::newRow("PNG, less than one batch") << "short.png" << 3;
}

void TestRowPipe::rowsArriveInOrderUnchanged()
{
  QFETCH(QString, Name);
  QFETCH(int, Height);
  const QString Path = Picture(qPrintable(Name), 300, Height);
  QVERIFY(!Path.isEmpty());
  TRecorder Direct, Piped;
  QCOMPARE(StreamPictureFile(Path.toStdString(), Direct, {}), TStreamResult::Done);
  TRowPipe Pipe(Piped);
  QCOMPARE(StreamPictureFile(Path.toStdString(), Pipe, {}), TStreamResult::Done);
  Pipe.Finish();
  QCOMPARE(Piped.Ys, Sequence(Height));
  QVERIFY(Piped.Image == Direct.Image);
  QVERIFY(Piped.Threads.front() != std::this_thread::get_id());
}

// A damaged file: the reader fails after some rows; the pipe ends without Finish, and what
// reached the receiver before (the rest is dropped) came in order.
void TestRowPipe::readerFailingMidwayEnds()
{
  const QString Path = Picture("cut.png", 300, 700);
  QFile F(Path);
  QVERIFY(F.open(QIODevice::ReadWrite) && F.resize(F.size() / 2));
  F.close();
  TRecorder Piped;
  {
    TRowPipe Pipe(Piped);
    QCOMPARE(StreamPictureFile(Path.toStdString(), Pipe, {}), TStreamResult::Failed);
  }
  QCOMPARE(Piped.Ys, Sequence(static_cast<int>(Piped.Ys.size())));
}

void TestRowPipe::failureOnThePipesThreadIsRaised()
{
  for (const char* Name : {"raise.jpg", "raise.png"}) {
    const QString Path = Picture(Name, 300, 700);
    for (const int At : {0, 350, 699}) {
      TRecorder Piped;
      Piped.RaiseAt = At;
      TRowPipe Pipe(Piped);
      bool Raised = false;
      try {
        if (StreamPictureFile(Path.toStdString(), Pipe, {}) == TStreamResult::Done)
          Pipe.Finish();
      } catch (const std::runtime_error&) {
        Raised = true;
      }
      QVERIFY2(Raised, Name);
      QCOMPARE(Piped.Ys, Sequence(At));
    }
  }
}

QTEST_GUILESS_MAIN(TestRowPipe)
#include "TestRowPipe.moc"
