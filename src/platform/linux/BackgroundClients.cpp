/*
 * Finds, watches and ends the processes of one program that belong to this user and to one Wayland
 * socket, reading what it knows of them from /proc. The owner is tested first, then the name and
 * the environment. A process may vanish between two steps; its files then read as empty and it no
 * longer matches. Process numbers can be reused, so the whole test is repeated just before the
 * signal that ends one.
 */
#include "platform/linux/BackgroundClients.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// An environment larger than this is not a background client's; reading stops there.
constexpr std::streamsize EnvironLimit = 1 << 20;

// Files in /proc report no useful size, so the buffer is made Limit bytes long and then cut to
// what arrived. A file that cannot be opened gives an empty string.
std::string ProcFile(pid_t Pid, const char* Name, std::streamsize Limit)
{
  std::ifstream In("/proc/" + std::to_string(Pid) + "/" + Name, std::ios::binary);
  std::string Text(static_cast<size_t>(Limit), '\0');
  In.read(Text.data(), Limit);
  Text.resize(static_cast<size_t>(In.gcount()));
  return Text;
}

std::string EnvValue(const std::string& Environ, const std::string& Name)
{
  const std::string Key = Name + "=";
  size_t At = 0;
  while (At < Environ.size()) {
    size_t End = Environ.find('\0', At);
    if (End == std::string::npos)
      End = Environ.size();
    // At stands at the start of an entry and Key ends in "=", so neither a longer name nor a match
    // inside a value is taken.
    if (Environ.compare(At, Key.size(), Key) == 0)
      return Environ.substr(At + Key.size(), End - At - Key.size());
    At = End + 1;
  }
  return {};
}

bool OwnedByMe(pid_t Pid)
{
  struct stat St {};
  return ::stat(("/proc/" + std::to_string(Pid)).c_str(), &St) == 0 && St.st_uid == ::getuid();
}

bool IsMyClient(pid_t Pid, const std::string& Program, const std::string& Socket)
{
  if (!OwnedByMe(Pid))
    return false;
  // The kernel cuts this name to 15 characters and ends it with a newline; a longer Program would
  // match nothing.
  std::string Comm = ProcFile(Pid, "comm", 64);
  while (!Comm.empty() && Comm.back() == '\n')
    Comm.pop_back();
  return IsClientOf(Comm, ProcFile(Pid, "environ", EnvironLimit), Program, Socket);
}

// State letter and processor time (user + system, in clock ticks) from /proc/PID/stat; the name
// in parentheses may hold blanks, so fields count from its closing parenthesis.
bool ProcessTimes(pid_t Pid, char& State, unsigned long long& Ticks)
{
  const std::string Stat = ProcFile(Pid, "stat", 4096);
  // The last parenthesis is the one wanted, since the name may hold some itself, as in "12 (a) b)
  // S 1".
  const size_t Close = Stat.rfind(')');
  if (Close == std::string::npos)
    return false;
  std::istringstream Fields(Stat.substr(Close + 1));
  std::string Skip;
  unsigned long long User = 0;
  unsigned long long System = 0;
  Fields >> State;
  for (int I = 0; I < 10; ++I) // ppid .. cmajflt
    Fields >> Skip;
  Fields >> User >> System;
  Ticks = User + System;
  // False as well when the line ended before both times were read.
  return bool(Fields);
}
} // namespace

std::string WaylandSocketOf(const std::string& RuntimeDir, const std::string& Display)
{
  if (Display.empty())
    return {};
  if (Display.front() == '/')
    return Display;
  return RuntimeDir.empty() ? std::string() : RuntimeDir + "/" + Display;
}

std::string SessionWaylandSocket()
{
  const char* Dir = std::getenv("XDG_RUNTIME_DIR");
  const char* Display = std::getenv("WAYLAND_DISPLAY");
  return WaylandSocketOf(Dir ? Dir : "", Display ? Display : "");
}

bool IsClientOf(const std::string& Comm, const std::string& Environ, const std::string& Program,
                const std::string& Socket)
{
  // Without the first test, a process that names no socket would match an empty Socket.
  return !Socket.empty() && Comm == Program &&
         WaylandSocketOf(EnvValue(Environ, "XDG_RUNTIME_DIR"),
                         EnvValue(Environ, "WAYLAND_DISPLAY")) == Socket;
}

std::vector<pid_t> BackgroundClients(const std::string& Program, const std::string& Socket)
{
  std::vector<pid_t> Found;
  struct TCloseDir {
    void operator()(DIR* D) const { closedir(D); }
  };
  std::unique_ptr<DIR, TCloseDir> Proc(opendir("/proc"));
  if (!Proc)
    return Found;
  while (const dirent* E = readdir(Proc.get())) {
    char* End = nullptr;
    const long Pid = std::strtol(E->d_name, &End, 10);
    // Names such as "self" or "net" do not parse as a positive number and drop out here; so does
    // this process itself.
    if (Pid <= 0 || *End != '\0' || Pid == ::getpid())
      continue;
    if (IsMyClient(pid_t(Pid), Program, Socket))
      Found.push_back(pid_t(Pid));
  }
  return Found;
}

bool WaitUntilSettled(pid_t Pid, int TimeoutMs)
{
  using namespace std::chrono;
  constexpr auto Step = milliseconds(25);
  constexpr int QuietSteps = 3; // 75 ms without processor time
  const auto Deadline = steady_clock::now() + milliseconds(TimeoutMs);
  // A value no real count reaches, so the first round is never quiet; the earliest success comes
  // in the fourth, after three waits.
  unsigned long long Last = ~0ULL;
  int Quiet = 0;
  for (;;) {
    char State = '?';
    unsigned long long Ticks = 0;
    // An ended process keeps its entry until its parent collects it, so a readable file alone does
    // not mean it is alive.
    if (!ProcessTimes(Pid, State, Ticks) || State == 'Z' || State == 'X')
      return false;
    // Processor time used since the last look, or a state of running, starts the count again from
    // 0.
    Quiet = Ticks == Last && State != 'R' ? Quiet + 1 : 0;
    // Still running at the deadline: it is drawing something large, and counts as started.
    if (Quiet >= QuietSteps || steady_clock::now() >= Deadline)
      return true;
    Last = Ticks;
    std::this_thread::sleep_for(Step);
  }
}

void EndBackgroundClient(pid_t Pid, const std::string& Program, const std::string& Socket)
{
  if (IsMyClient(Pid, Program, Socket))
    ::kill(Pid, SIGTERM);
}
