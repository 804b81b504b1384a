// compose_bench PICTURE OUT.bmp WxH STYLE.cal RUNS [POSITION [PEER]]: the composition as the
// running program does it, where Qt and the fonts are already up: RUNS compositions in one
// process, printing the median wall and CPU milliseconds of one. With RUNS 0 it composes once,
// then once more for every line read from stdin, answering each with its wall and CPU
// milliseconds, so that a script can interleave other programs' runs with the compositions of
// one process. POSITION is the stored position (Auto when left out); with PEER, each run composes
// at POSITION and then at PEER, and prints the pair's wall milliseconds ("ours peer").

#include "engine/Composer.h"

#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

namespace {
double CpuMs()
{
  return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

struct TTimed {
  bool Ok = false;
  double Wall = 0;
  double Cpu = 0;
};

TTimed Compose(const TComposeJob& Job)
{
  TComposeResult Result;
  const auto T0 = std::chrono::steady_clock::now();
  const double C0 = CpuMs();
  TTimed T;
  T.Ok = ComposePicture(Job, Result) && Result.Code == ncNone;
  T.Wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
  T.Cpu = CpuMs() - C0;
  if (!T.Ok)
    std::fprintf(stderr, "compose_bench: notice %d\n", Result.Code);
  return T;
}

// Alternates the two positions in one process, so that both meet the same state and load.
int Pairs(TComposeJob Job, int Runs, int Position, int Peer)
{
  for (int i = 0; i <= Runs; ++i) {
    Job.Position = Position;
    const TTimed Ours = Compose(Job);
    Job.Position = Peer;
    const TTimed Theirs = Compose(Job);
    if (!Ours.Ok || !Theirs.Ok)
      return 1;
    if (i > 0) // the first pair also loads the fonts
      std::printf("%.1f %.1f\n", Ours.Wall, Theirs.Wall);
  }
  return 0;
}

int Serve(const TComposeJob& Job)
{
  if (!Compose(Job).Ok) // the first one also loads the fonts
    return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  for (std::string Line; std::getline(std::cin, Line);) {
    const TTimed T = Compose(Job);
    if (!T.Ok)
      return 1;
    std::printf("%.1f %.1f\n", T.Wall, T.Cpu);
    std::fflush(stdout);
  }
  return 0;
}
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  if (argc < 6 || argc > 8) {
    std::fprintf(stderr,
                 "usage: compose_bench PICTURE OUT.bmp WxH STYLE.cal RUNS [POSITION [PEER]]\n");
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
  const int Runs = std::max(0, std::atoi(argv[5]));
  if (argc >= 7)
    Job.Position = std::atoi(argv[6]);
  if (argc == 8)
    return Pairs(Job, std::max(1, Runs), Job.Position, std::atoi(argv[7]));
  if (Runs == 0)
    return Serve(Job);
  std::vector<double> Wall, Cpu;
  for (int i = 0; i <= Runs; ++i) {
    const TTimed T = Compose(Job);
    if (!T.Ok)
      return 1;
    if (i == 0) // the first one also loads the fonts
      continue;
    Wall.push_back(T.Wall);
    Cpu.push_back(T.Cpu);
  }
  std::sort(Wall.begin(), Wall.end());
  std::sort(Cpu.begin(), Cpu.end());
  std::printf("%.1f %.1f\n", Wall[Wall.size() / 2], Cpu[Cpu.size() / 2]);
  return 0;
}
