// monitors_bench MODE PICTURE OUT.bmp RUNS: a picture on each of two 3840x2160 monitors side by
// side. MODE "each" composes both into one 7680x2160 bitmap as the program does with a picture on
// each monitor; MODE "one" composes PICTURE for one 3840x2160 desktop, the single-monitor case it
// is measured against. Prints the median wall and CPU milliseconds of one composition and the
// process's peak resident kilobytes, so that run in separate processes the two peaks compare.

#include "engine/MonitorComposer.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int MonitorW = 3840;
constexpr int MonitorH = 2160;

double CpuMs()
{
  return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

bool ComposeOnce(bool Each, const char* Picture, const char* Out)
{
  TComposeResult Result;
  if (!Each) {
    TComposeJob Job;
    Job.FileName = Picture;
    Job.TargetFile = Out;
    Job.DeskWidth = MonitorW;
    Job.DeskHeight = MonitorH;
    return ComposePicture(Job, Result) && Result.Code == ncNone;
  }
  TMonitorComposeJob Job;
  Job.Monitors = {{Picture, bpAuto, 0, 0, MonitorW, MonitorH},
                  {Picture, bpAuto, MonitorW, 0, MonitorW, MonitorH}};
  Job.TargetFile = Out;
  Job.DeskWidth = 2 * MonitorW;
  Job.DeskHeight = MonitorH;
  return ComposeMonitors(Job, Result) && Result.Code == ncNone;
}
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  if (argc != 5 || (std::strcmp(argv[1], "each") != 0 && std::strcmp(argv[1], "one") != 0)) {
    std::fprintf(stderr, "usage: monitors_bench each|one PICTURE OUT.bmp RUNS\n");
    return 2;
  }
  const bool Each = std::strcmp(argv[1], "each") == 0;
  const int Runs = std::max(1, std::atoi(argv[4]));
  std::vector<double> Wall, Cpu;
  for (int I = 0; I < Runs; ++I) {
    const auto T0 = std::chrono::steady_clock::now();
    const double C0 = CpuMs();
    if (!ComposeOnce(Each, argv[2], argv[3])) {
      std::fprintf(stderr, "monitors_bench: the composition failed\n");
      return 1;
    }
    Wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count());
    Cpu.push_back(CpuMs() - C0);
  }
  std::sort(Wall.begin(), Wall.end());
  std::sort(Cpu.begin(), Cpu.end());
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  std::printf("%.1f %.1f %ld\n", Wall[Wall.size() / 2], Cpu[Cpu.size() / 2], Usage.ru_maxrss);
  return 0;
}
