// wendelo-compose PICTURE OUT.bmp --desktop WxH [--position 0..7] [--color RRGGBB]
//   [--calendar STYLE.cal --x F --y F --opacity N --text TEXT] [--date YYYY-MM-DD]
// Composes one wallpaper exactly as the program does and prints the drawing rule and the placed
// rectangle; on trouble prints the notice code and exits 1.

#include "core/Common.h"
#include "data/Class_Settings.h"
#include "data/TextUtil.h"
#include "engine/Composer.h"
#include "engine/Placement.h"

#include <QCommandLineParser>
#include <QDate>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
int Usage(const QString& Why)
{
  std::fprintf(stderr, "wendelo-compose: %s\n", qPrintable(Why));
  std::fprintf(stderr, "usage: wendelo-compose PICTURE OUT.bmp --desktop WxH [--position 0..7] "
                       "[--color RRGGBB] [--calendar STYLE.cal --x F --y F --opacity N --text "
                       "TEXT] [--date YYYY-MM-DD]\n");
  return 2;
}

std::string Local(const QString& S)
{
  return S.toLocal8Bit().toStdString();
}

bool ParseDesktop(const QString& S, TComposeJob& Job)
{
  const auto M = QRegularExpression("^(\\d{1,5})x(\\d{1,5})$").match(S);
  if (!M.hasMatch())
    return false;
  Job.DeskWidth = M.captured(1).toInt();
  Job.DeskHeight = M.captured(2).toInt();
  return Job.DeskWidth > 0 && Job.DeskHeight > 0;
}

bool ParseNumber(const QCommandLineParser& P, const QString& Name, double& Out)
{
  if (!P.isSet(Name))
    return true;
  bool Ok = false;
  Out = P.value(Name).toDouble(&Ok);
  return Ok;
}

// Fills the job from the arguments; an empty answer means they were fine.
QString JobFromArguments(const QCommandLineParser& P, TComposeJob& Job)
{
  const QStringList Args = P.positionalArguments();
  if (Args.size() != 2)
    return "PICTURE and OUT.bmp are needed";
  Job.FileName = Local(Args[0]);
  Job.TargetFile = Local(Args[1]);
  if (!ParseDesktop(P.value("desktop"), Job))
    return "--desktop WxH is needed";
  bool Ok = true;
  if (P.isSet("position"))
    Job.Position = P.value("position").toInt(&Ok);
  if (!Ok || Job.Position < 0 || Job.Position > 7)
    return "--position takes 0 to 7";
  if (P.isSet("color"))
    Job.DeskColor = P.value("color").toUInt(&Ok, 16);
  if (!Ok || Job.DeskColor > 0xFFFFFF)
    return "--color takes RRGGBB";
  const TSettings Defaults({}); // the program's own defaults for the calendar
  Job.CalX = Defaults.CalX();
  Job.CalY = Defaults.CalY();
  Job.CalOpacity = Defaults.CalOpacity();
  Job.CalStylePath = Local(P.value("calendar"));
  Job.CalText = P.isSet("text") ? Local(P.value("text")) : NameWithoutExt(Job.FileName);
  if (!ParseNumber(P, "x", Job.CalX) || !ParseNumber(P, "y", Job.CalY))
    return "--x and --y take fractions such as 0.75";
  if (P.isSet("opacity"))
    Job.CalOpacity = P.value("opacity").toInt(&Ok);
  if (!Ok || Job.CalOpacity < 0 || Job.CalOpacity > 255)
    return "--opacity takes 0 to 255";
  if (P.isSet("date")) {
    const QDate D = QDate::fromString(P.value("date"), Qt::ISODate);
    if (!D.isValid())
      return "--date takes YYYY-MM-DD";
    SetTodayNumberForTesting(DayNumberOf(D.year(), D.month(), D.day()));
  }
  return {};
}
} // namespace

namespace {
bool DrawsText(int argc, char** argv)
{
  for (int I = 1; I < argc; ++I) {
    const QByteArray Arg(argv[I]);
    if (Arg == "--calendar" || Arg.startsWith("--calendar=") || Arg.toLower().endsWith(".svg"))
      return true;
  }
  return false;
}
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen"); // never a window; text needs only the fonts
  // Text (a calendar's, an SVG's) needs the GUI application for its fonts; other pictures are
  // composed sooner without starting it.
  const std::unique_ptr<QCoreApplication> App =
      DrawsText(argc, argv) ? std::make_unique<QGuiApplication>(argc, argv)
                            : std::make_unique<QCoreApplication>(argc, argv);
  QCommandLineParser P;
  for (const char* Name :
       {"desktop", "position", "color", "calendar", "x", "y", "opacity", "text", "date"})
    P.addOption(QCommandLineOption(Name, Name, "value"));
  P.addPositionalArgument("PICTURE", "picture file");
  P.addPositionalArgument("OUT", "bitmap to write");
  if (!P.parse(QCoreApplication::arguments()))
    return Usage(P.errorText());
  TComposeJob Job;
  if (const QString Why = JobFromArguments(P, Job); !Why.isEmpty())
    return Usage(Why);
  TComposeResult Result;
  bool Ok = false;
  try {
    Ok = ComposePicture(Job, Result);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "wendelo-compose: %s\n", E.what());
    Result.Code =
        Result.Code == ncNone || Result.Code == ncCalendarFailed ? ncUnexpected : Result.Code;
  }
  if (Ok) {
    const QRect& R = Result.Placed;
    std::printf("rule=%s x=%d y=%d w=%d h=%d\n", RuleName(Result.Rule), R.x(), R.y(), R.width(),
                R.height());
  }
  const int Code = Ok && Result.Code == ncNone ? 0 : 1;
  if (Code != 0)
    std::printf("notice=%d\n", Result.Code == ncNone ? ncUnexpected : Result.Code);
  // The bitmap is written and synced; what the application's teardown would do is free memory,
  // and for the font configuration it would first parse it (also when no calendar loaded it).
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(Code);
}
