// Time to pixels: starts a command and polls one pixel of the X root window every 5 ms until it
// is no longer what it was, then prints the milliseconds from the start. The window manager's
// or the setter's own drawing is what the user sees, so the root window itself is read.
// Usage: root_probe X Y TIMEOUT_MS COMMAND [ARGS...]
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// The pixel's value as the server holds it; 0xFFFFFFFF when it cannot be read.
uint32_t Pixel(xcb_connection_t* C, xcb_window_t Root, int16_t X, int16_t Y)
{
  xcb_get_image_reply_t* R = xcb_get_image_reply(
      C, xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, Root, X, Y, 1, 1, ~0u), nullptr);
  if (!R)
    return 0xFFFFFFFFu;
  uint32_t Value = 0;
  std::memcpy(&Value, xcb_get_image_data(R), std::min<int>(4, xcb_get_image_data_length(R)));
  std::free(R);
  return Value;
}
} // namespace

int main(int Argc, char** Argv)
{
  if (Argc < 5) {
    std::fprintf(stderr, "usage: root_probe X Y TIMEOUT_MS COMMAND [ARGS...]\n");
    return 2;
  }
  const auto X = int16_t(std::atoi(Argv[1]));
  const auto Y = int16_t(std::atoi(Argv[2]));
  const int TimeoutMs = std::atoi(Argv[3]);
  xcb_connection_t* C = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(C))
    return 2;
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  const uint32_t Before = Pixel(C, Root, X, Y);
  const auto Start = std::chrono::steady_clock::now();
  const pid_t Child = fork();
  if (Child == 0) {
    execvp(Argv[4], Argv + 4);
    _exit(127);
  }
  const auto Elapsed = [&Start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
        .count();
  };
  int Status = 0;
  while (Pixel(C, Root, X, Y) == Before) {
    if (Elapsed() > TimeoutMs) {
      std::fprintf(stderr, "root_probe: the pixel did not change\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf("%.1f\n", Elapsed());
  waitpid(Child, &Status, 0); // a setter that stays (none of ours) would be left running
  xcb_disconnect(C);
  return 0;
}
