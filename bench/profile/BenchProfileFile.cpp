// Reading time of large language files: one section of many keys, and many sections of a few
// keys, each read and then looked up key by key as the language loader does.
//
// Usage: bench_profile_file [RUNS]

#include "lang/Class_ProfileFile.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::string ManyKeys(int Keys)
{
  std::string Text = "[Info]\nName=Bench\n[Strings]\n";
  for (int I = 0; I < Keys; ++I)
    Text +=
        "S_KEY_" + std::to_string(I) + "=Some translated text number " + std::to_string(I) + "\n";
  return Text;
}

std::string ManySections(int Sections, int KeysEach)
{
  std::string Text;
  for (int S = 0; S < Sections; ++S) {
    Text += "[TFrmForm" + std::to_string(S) + "]\n";
    for (int K = 0; K < KeysEach; ++K)
      Text += "text:Control" + std::to_string(K) + "=A caption of a control\n";
  }
  return Text;
}

struct TTimes {
  double Read = 0;   // LoadFromText
  double LookUp = 0; // every key of every section afterwards
};

double Median(std::vector<double> V)
{
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

// Milliseconds, median of Runs.
TTimes ReadAndLookUp(const std::string& Text, int Runs, size_t& Found)
{
  std::vector<double> Read, LookUp;
  for (int R = 0; R < Runs; ++R) {
    QElapsedTimer Timer;
    Timer.start();
    TProfileFile File;
    File.LoadFromText(Text);
    Read.push_back(double(Timer.nsecsElapsed()) / 1e6);
    Timer.restart();
    Found = 0;
    for (const std::string& Section : File.SectionNames())
      for (const std::string& Key : File.KeyNames(Section))
        Found += File.Value(Section, Key).size();
    LookUp.push_back(double(Timer.nsecsElapsed()) / 1e6);
  }
  return {Median(Read), Median(LookUp)};
}
} // namespace

int main(int argc, char** argv)
{
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"40 000 keys in one section", ManyKeys(40000)},
      {"5 000 sections of 6 keys", ManySections(5000, 6)},
  };
  for (const auto& C : Cases) {
    size_t Found = 0;
    const TTimes T = ReadAndLookUp(C.Text, Runs, Found);
    std::printf("%-28s %7.1f KB  read %9.1f ms  look-ups %9.1f ms  (%zu value bytes)\n", C.Name,
                C.Text.size() / 1024.0, T.Read, T.LookUp, Found);
  }
  return 0;
}
