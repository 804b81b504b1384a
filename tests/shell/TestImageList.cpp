// The program's pictures: every bundled picture renders, the theme is preferred for menu pictures
// and the bundled one stands in where the theme lacks an icon; the app and tray icons stay ours.

#include "shell/Class_ImageList.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QImage Render(const QIcon& Icon, int Size)
{
  return Icon.pixmap(QSize(Size, Size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Share of pixels that are mostly opaque: a picture that failed to draw is blank.
double Coverage(const QImage& Image)
{
  qsizetype Opaque = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      Opaque += qAlpha(Image.pixel(X, Y)) > 128 ? 1 : 0;
  return double(Opaque) / double(Image.width() * Image.height());
}

void VerifyDrawn(const QIcon& Icon, int Size)
{
  const QImage Image = Render(Icon, Size);
  QVERIFY(!Image.isNull());
  QCOMPARE(Image.size(), QSize(Size, Size));
  QVERIFY2(Coverage(Image) > 0.15, qPrintable(QString("coverage %1").arg(Coverage(Image))));
}

QImage SolidPicture(QRgb Colour)
{
  QImage Image(16, 16, QImage::Format_ARGB32);
  Image.fill(Colour);
  return Image;
}
} // namespace

class TestImageList : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void menuPicturesRender_data();
  void menuPicturesRender();
  void programIconsRender_data();
  void programIconsRender();
  void pictureKindsAndTrayStatesDiffer();
  void outOfRangeIsNull();
  void themeFirstBundledAsFallback();

private:
  QStringList SavedSearchPaths;
  QString SavedTheme;
};

void TestImageList::init()
{
  SavedSearchPaths = QIcon::themeSearchPaths();
  SavedTheme = QIcon::themeName();
  // Qt's SVG renderer warns about anything it cannot draw; a picture must not rely on that.
  QTest::failOnWarning(QRegularExpression(".*"));
}

void TestImageList::cleanup()
{
  QIcon::setThemeSearchPaths(SavedSearchPaths);
  QIcon::setThemeName(SavedTheme);
}

void TestImageList::menuPicturesRender_data()
{
  QTest::addColumn<int>("Index");
  for (int I = 0; I < MenuPictureCount; ++I)
    QTest::addRow("%02d", I) << I;
}

void TestImageList::menuPicturesRender()
{
  QFETCH(int, Index);
  VerifyDrawn(BundledMenuPicture(Index), 16);
  QVERIFY(!MenuPicture(Index).pixmap(16).isNull());
}

void TestImageList::programIconsRender_data()
{
  QTest::addColumn<QIcon>("Icon");
  QTest::addColumn<int>("Size");
  for (int Size : {16, 256}) {
    QTest::addRow("app %d", Size) << AppIcon() << Size;
    QTest::addRow("tray %d", Size) << TrayIconPicture(false) << Size;
    QTest::addRow("tray paused %d", Size) << TrayIconPicture(true) << Size;
  }
}

void TestImageList::programIconsRender()
{
  QFETCH(QIcon, Icon);
  QFETCH(int, Size);
  VerifyDrawn(Icon, Size);
}

void TestImageList::pictureKindsAndTrayStatesDiffer()
{
  for (int A = 0; A < 4; ++A)
    for (int B = A + 1; B < 4; ++B)
      QVERIFY2(Render(BundledMenuPicture(A), 16) != Render(BundledMenuPicture(B), 16),
               qPrintable(QString("kinds %1 and %2 look the same").arg(A).arg(B)));
  QVERIFY(Render(TrayIconPicture(false), 16) != Render(TrayIconPicture(true), 16));
}

void TestImageList::outOfRangeIsNull()
{
  for (int Index : {-1, MenuPictureCount, 1000}) {
    QVERIFY(MenuPicture(Index).isNull());
    QVERIFY(BundledMenuPicture(Index).isNull());
  }
}

void TestImageList::themeFirstBundledAsFallback()
{
  // A small icon theme that has only "help-about" (picture 7) and an icon named like the program.
  QTemporaryDir Root;
  QVERIFY(Root.isValid());
  const QString ThemeDir = Root.path() + "/probe";
  QVERIFY(QDir().mkpath(ThemeDir + "/16x16/apps"));
  QFile Index(ThemeDir + "/index.theme");
  QVERIFY(Index.open(QIODevice::WriteOnly));
  Index.write("[Icon Theme]\nName=probe\nDirectories=16x16/apps\n\n"
              "[16x16/apps]\nSize=16\nType=Fixed\n");
  Index.close();
  const QRgb Red = qRgb(255, 0, 0);
  for (const char* Name : {"help-about", "wendelo", "view-refresh", "image-webp"})
    QVERIFY(SolidPicture(Red).save(ThemeDir + "/16x16/apps/" + Name + ".png"));
  QIcon::setThemeSearchPaths({Root.path()});
  QIcon::setThemeName("probe");

  QCOMPARE(Render(MenuPicture(7), 16), SolidPicture(Red));
  QCOMPARE(Render(MenuPicture(20), 16), SolidPicture(Red));
  for (int Missing : {0, 13, 22})
    QCOMPARE(Render(MenuPicture(Missing), 16), Render(BundledMenuPicture(Missing), 16));
  QVERIFY(Render(AppIcon(), 16) != SolidPicture(Red));
  QVERIFY(Render(TrayIconPicture(false), 16) != SolidPicture(Red));

  // Recent pictures of the newer kinds: the theme's icon for the type, else the PNG picture.
  QCOMPARE(Render(PictureKindIcon(4), 16), SolidPicture(Red));
  QCOMPARE(Render(PictureKindIcon(7), 16), Render(BundledMenuPicture(3), 16));
  QCOMPARE(Render(PictureKindIcon(0), 16), Render(BundledMenuPicture(0), 16));
  for (int NoKind : {-1, 10})
    QVERIFY(PictureKindIcon(NoKind).isNull());
}

QTEST_MAIN(TestImageList)
#include "TestImageList.moc"
