// compose_bench PICTURE OUT.bmp WxH STYLE.cal RUNS: the composition as the running program does
// it, where Qt and the fonts are already up: RUNS compositions in one process, printing the
// median wall and CPU milliseconds of one.

#include "engine/Composer.h"

#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
double CpuMs()
{
  return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: compose_bench PICTURE OUT.bmp WxH STYLE.cal RUNS\n");
    return 2;
  }
  const QStringList Desk = QString(argv[3]).split('x');
  TComposeJob Job;
  Job.FileName = argv[1];
  Job.TargetFile = argv[2];
  Job.DeskWidth = Desk.value(0).toInt();
  Job.DeskHeight = Desk.value(1).toInt();
  Job.CalStylePath = argv[4];
  Job.CalText = "photo";
  Job.CalX = 0.75;
  Job.CalY = 0.08;
  Job.CalOpacity = 215;
  const int Runs = std::max(1, std::atoi(argv[5]));
  std::vector<double> Wall, Cpu;
  for (int i = 0; i <= Runs; ++i) {
    TComposeResult Result;
    const auto T0 = std::chrono::steady_clock::now();
    const double C0 = CpuMs();
    if (!ComposePicture(Job, Result) || Result.Code != ncNone) {
      std::fprintf(stderr, "compose_bench: notice %d\n", Result.Code);
      return 1;
    }
    if (i == 0) // the first one also loads the fonts
      continue;
    Wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count());
    Cpu.push_back(CpuMs() - C0);
  }
  std::sort(Wall.begin(), Wall.end());
  std::sort(Cpu.begin(), Cpu.end());
  std::printf("%.1f %.1f\n", Wall[Wall.size() / 2], Cpu[Cpu.size() / 2]);
  return 0;
}
