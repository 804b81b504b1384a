/*
 * Lists, reads and switches the mode of one X output. Modes, Current and Switch each build their
 * own TRandR, whose constructor connects and then finds the screen, its resources and an output,
 * stopping at the first step that fails. Ok() must therefore be true before the replies it holds
 * are used. Nothing is kept between calls: each sees the server as it is then, and the connection
 * closes on return.
 */
#include "platform/linux/Class_X11DisplayModes.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/randr.h>

namespace {
// xcb allocates replies with malloc, so they must be released with free, not delete.
template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
// Takes ownership of R. A failed request gives null, which the holder keeps and which tests false.
template <typename T> TReply<T> Reply(T* R)
{
  return TReply<T>(R, &std::free);
}

struct TDisconnect {
  void operator()(xcb_connection_t* C) const { xcb_disconnect(C); }
};

// One look at the server: the screen, its resources and the primary output with its CRTC.
class TRandR {
public:
  TRandR()
  {
    int ScreenNumber = 0;
    FConn.reset(xcb_connect(nullptr, &ScreenNumber));
    // xcb_connect returns an object even when it fails, so this check, not a null test, detects
    // failure; FConn still has to disconnect it.
    if (xcb_connection_has_error(FConn.get()))
      return;
    auto It = xcb_setup_roots_iterator(xcb_get_setup(FConn.get()));
    // Steps to the screen number that the display name selected; rem is 0 when the list ends
    // before it.
    for (int I = 0; I < ScreenNumber && It.rem; ++I)
      xcb_screen_next(&It);
    if (!It.rem)
      return;
    Screen = It.data;
    auto Version =
        Reply(xcb_randr_query_version_reply(C(), xcb_randr_query_version(C(), 1, 3), nullptr));
    // The current-resources and primary-output requests below came with RandR 1.3.
    if (!Version || (Version->major_version == 1 && Version->minor_version < 3))
      return;
    Res = Reply(xcb_randr_get_screen_resources_current_reply(
        C(), xcb_randr_get_screen_resources_current(C(), Screen->root), nullptr));
    if (Res)
      FindOutput();
  }
  // UseOutput sets both together, after Screen and Res, so true means those two are set as well.
  bool Ok() const { return Output != nullptr && Crtc != nullptr; }
  xcb_connection_t* C() const { return FConn.get(); }

  // The output lists mode ids alone, so their sizes are looked up in the screen's resources. The
  // output's order is kept, and a size can occur more than once, for instance at several refresh
  // rates.
  std::vector<xcb_randr_mode_info_t> OutputModes() const
  {
    std::vector<xcb_randr_mode_info_t> Result;
    const xcb_randr_mode_t* Ids = xcb_randr_get_output_info_modes(Output.get());
    const xcb_randr_mode_info_t* Infos = xcb_randr_get_screen_resources_current_modes(Res.get());
    const int InfoCount = xcb_randr_get_screen_resources_current_modes_length(Res.get());
    for (int I = 0; I < xcb_randr_get_output_info_modes_length(Output.get()); ++I)
      for (int J = 0; J < InfoCount; ++J)
        if (Infos[J].id == Ids[I])
          Result.push_back(Infos[J]);
    return Result;
  }

  // Points into the connection's setup data: valid while FConn lives, with the sizes of connection
  // time even after SetScreenSize.
  xcb_screen_t* Screen = nullptr;
  TReply<xcb_randr_get_screen_resources_current_reply_t> Res{nullptr, &std::free};
  xcb_randr_output_t OutputId = 0;
  TReply<xcb_randr_get_output_info_reply_t> Output{nullptr, &std::free};
  TReply<xcb_randr_get_crtc_info_reply_t> Crtc{nullptr, &std::free};

private:
  // Members change only after both replies have arrived, so a rejected output leaves nothing half
  // set and the next one can be tried.
  bool UseOutput(xcb_randr_output_t Id)
  {
    auto Info = Reply(xcb_randr_get_output_info_reply(
        C(), xcb_randr_get_output_info(C(), Id, Res->config_timestamp), nullptr));
    if (!Info || Info->connection != XCB_RANDR_CONNECTION_CONNECTED || Info->crtc == XCB_NONE)
      return false;
    auto CrtcInfo = Reply(xcb_randr_get_crtc_info_reply(
        C(), xcb_randr_get_crtc_info(C(), Info->crtc, Res->config_timestamp), nullptr));
    if (!CrtcInfo)
      return false;
    OutputId = Id;
    Output = std::move(Info);
    Crtc = std::move(CrtcInfo);
    return true;
  }

  // The primary output, else the first connected one that shows something.
  void FindOutput()
  {
    auto Primary = Reply(xcb_randr_get_output_primary_reply(
        C(), xcb_randr_get_output_primary(C(), Screen->root), nullptr));
    if (Primary && Primary->output != XCB_NONE && UseOutput(Primary->output))
      return;
    const xcb_randr_output_t* Outputs = xcb_randr_get_screen_resources_current_outputs(Res.get());
    for (int I = 0; I < xcb_randr_get_screen_resources_current_outputs_length(Res.get()); ++I)
      if (UseOutput(Outputs[I]))
        return;
  }

  std::unique_ptr<xcb_connection_t, TDisconnect> FConn;
};

// Millimetres for a new screen size at the screen's present density (96 dpi when unknown).
uint32_t Millimetres(int Pixels, int OldPixels, int OldMm)
{
  // The product is taken in 64 bits so that it cannot overflow. Going from 1920 pixels on 508 mm
  // to 2560 gives 2560 * 508 / 1920 = 677 mm.
  if (OldMm > 0 && OldPixels > 0)
    return uint32_t(int64_t(Pixels) * OldMm / OldPixels);
  // 254 / 960 is 25.4 mm per inch over 96 dpi in whole numbers: 1920 pixels give 508 mm.
  return uint32_t(Pixels * 254 / 960);
}

// The checked request waits for the server's verdict: null means success, otherwise an error
// object that has to be freed.
bool SetScreenSize(const TRandR& R, int Width, int Height)
{
  const xcb_screen_t* S = R.Screen;
  xcb_generic_error_t* E = xcb_request_check(
      R.C(), xcb_randr_set_screen_size_checked(
                 R.C(), S->root, uint16_t(Width), uint16_t(Height),
                 Millimetres(Width, S->width_in_pixels, S->width_in_millimeters),
                 Millimetres(Height, S->height_in_pixels, S->height_in_millimeters)));
  std::free(E);
  return E == nullptr;
}
} // namespace

std::vector<TDisplayMode> TX11DisplayModes::Modes()
{
  TRandR R;
  std::vector<TDisplayMode> Result;
  if (!R.Ok())
    return Result;
  // RandR modes carry no colour depth, so each gets the root window's.
  for (const xcb_randr_mode_info_t& M : R.OutputModes())
    Result.push_back({M.width, M.height, R.Screen->root_depth});
  return Result;
}

bool TX11DisplayModes::Current(TDisplayMode& Mode)
{
  TRandR R;
  if (!R.Ok() || R.Crtc->mode == XCB_NONE)
    return false;
  Mode = {R.Crtc->width, R.Crtc->height, R.Screen->root_depth};
  return true;
}

bool TX11DisplayModes::Switch(const TDisplayMode& Mode)
{
  TRandR R;
  // A mode switch cannot change the depth, so a request for another one is refused.
  if (!R.Ok() || Mode.BitsPerPixel != R.Screen->root_depth)
    return false;
  // The test: the output offers the size, and the screen may take it.
  const std::vector<xcb_randr_mode_info_t> Modes = R.OutputModes();
  // The first mode of that size wins, so the output's order decides between refresh rates.
  auto It = std::find_if(Modes.begin(), Modes.end(), [&](const xcb_randr_mode_info_t& M) {
    return M.width == Mode.Width && M.height == Mode.Height;
  });
  auto Range = Reply(xcb_randr_get_screen_size_range_reply(
      R.C(), xcb_randr_get_screen_size_range(R.C(), R.Screen->root), nullptr));
  const bool Rotated =
      R.Crtc->rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270);
  // A quarter turn swaps the sides: a 1920x1080 mode then covers 1080x1920 of the screen.
  const int Width = Rotated ? Mode.Height : Mode.Width;
  const int Height = Rotated ? Mode.Width : Mode.Height;
  // The screen changes by as much as the output's own area does, but never below the new mode. A
  // 3840 wide screen whose 1920 wide output goes to 1280 becomes 3840 - 1920 + 1280 = 3200.
  const int NewWidth = std::max<int>(R.Screen->width_in_pixels - R.Crtc->width + Width, Width);
  const int NewHeight = std::max<int>(R.Screen->height_in_pixels - R.Crtc->height + Height, Height);
  // These checks come before the first request that changes anything, so a refusal here leaves the
  // display as it was.
  if (It == Modes.end() || !Range || NewWidth < Range->min_width || NewWidth > Range->max_width ||
      NewHeight < Range->min_height || NewHeight > Range->max_height)
    return false;
  // A larger screen first, so that the new mode fits; a smaller one after.
  const bool Grow = NewWidth > R.Screen->width_in_pixels || NewHeight > R.Screen->height_in_pixels;
  if (Grow && !SetScreenSize(R, NewWidth, NewHeight))
    return false;
  const xcb_randr_output_t* Outputs = xcb_randr_get_crtc_info_outputs(R.Crtc.get());
  // This request replaces the CRTC's whole configuration, so position, rotation and outputs are
  // passed back as read and just the mode differs. The timestamps let the server refuse if the
  // configuration has changed since.
  auto Set = Reply(xcb_randr_set_crtc_config_reply(
      R.C(),
      xcb_randr_set_crtc_config(R.C(), R.Output->crtc, R.Crtc->timestamp, R.Res->config_timestamp,
                                R.Crtc->x, R.Crtc->y, It->id, R.Crtc->rotation,
                                uint32_t(xcb_randr_get_crtc_info_outputs_length(R.Crtc.get())),
                                Outputs),
      nullptr));
  if (!Set || Set->status != XCB_RANDR_SET_CONFIG_SUCCESS)
    return false;
  // Without Grow neither side is larger, so this can only shrink. Its result is not needed: the
  // mode has already been switched.
  if (!Grow && (NewWidth != R.Screen->width_in_pixels || NewHeight != R.Screen->height_in_pixels))
    SetScreenSize(R, NewWidth, NewHeight);
  return true;
}
