// A process killed in the middle of saving leaves each file whole: either the old or the new
// content, never a torn one. The saving process is a real child killed with SIGKILL.

#include "common/Files.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestAtomicSave : public QObject {
  Q_OBJECT

private slots:
  void killedWhileSaving();
};

void TestAtomicSave::killedWhileSaving()
{
  QRandomGenerator Random(7);
  for (int Round = 0; Round < 12; ++Round) {
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    QProcess Child;
    Child.start(QStringLiteral(SAVE_LOOP_HELPER), {Dir.path()});
    QVERIFY2(Child.waitForReadyRead(30000), qPrintable(Child.errorString()));
    QCOMPARE(Child.readLine().trimmed(), QByteArray("ready"));
    const QStringList Files = {Dir.filePath("settings.cfg"), Dir.filePath("folderlist.cfg")};
    const auto CheckWhole = [&] {
      for (const QString& F : Files) {
        const QByteArray Now = ReadBytes(F);
        QVERIFY2(Now == ReadBytes(F + ".a") || Now == ReadBytes(F + ".b"),
                 qPrintable(F + ": " + QString::number(Now.size()) + " bytes"));
      }
    };
    // Read while the child saves, then kill it at a random moment.
    const int Reads = Random.bounded(1, 30);
    for (int I = 0; I < Reads; ++I) {
      CheckWhole();
      if (QTest::currentTestFailed())
        return;
      QThread::usleep(Random.bounded(100, 3000));
    }
    Child.kill();
    QVERIFY(Child.waitForFinished(30000));
    QCOMPARE(Child.exitStatus(), QProcess::CrashExit);
    CheckWhole();
  }
}

QTEST_GUILESS_MAIN(TestAtomicSave)
#include "TestAtomicSave.moc"
