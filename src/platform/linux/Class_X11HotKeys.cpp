#include "platform/linux/Class_X11HotKeys.h"

#include "platform/VirtualKeys.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>

namespace {
template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> TReply<T> Reply(T* R)
{
  return TReply<T>(R, &std::free);
}

constexpr unsigned XK_Num_Lock = 0xFF7F;
constexpr unsigned XK_Alt_L = 0xFFE9;
constexpr unsigned XK_Alt_R = 0xFFEA;
} // namespace

TX11HotKeys::TX11HotKeys() = default;

TX11HotKeys::~TX11HotKeys()
{
  FNotifier.reset();
  if (FConnection)
    xcb_disconnect(FConnection); // ends this connection's grabs too
}

void TX11HotKeys::SetPressedHandler(std::function<void(int Id)> Handler)
{
  FHandler = std::move(Handler);
}

bool TX11HotKeys::Connect()
{
  if (FConnection)
    return !xcb_connection_has_error(FConnection);
  int ScreenNumber = 0;
  FConnection = xcb_connect(nullptr, &ScreenNumber);
  if (xcb_connection_has_error(FConnection))
    return false;
  auto It = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
  for (int I = 0; I < ScreenNumber && It.rem; ++I)
    xcb_screen_next(&It);
  if (!It.rem)
    return false;
  FRoot = It.data->root;
  ReadModifierMasks();
  FNotifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(FConnection),
                                                QSocketNotifier::Read);
  connect(FNotifier.get(), &QSocketNotifier::activated, this, &TX11HotKeys::DispatchEvents);
  return true;
}

// Which modifier bits Alt and NumLock sit on in this server's keyboard map.
void TX11HotKeys::ReadModifierMasks()
{
  const xcb_setup_t* Setup = xcb_get_setup(FConnection);
  const int Count = Setup->max_keycode - Setup->min_keycode + 1;
  auto Map = Reply(xcb_get_keyboard_mapping_reply(
      FConnection, xcb_get_keyboard_mapping(FConnection, Setup->min_keycode, uint8_t(Count)),
      nullptr));
  auto Mods = Reply(
      xcb_get_modifier_mapping_reply(FConnection, xcb_get_modifier_mapping(FConnection), nullptr));
  if (!Map || !Mods)
    return;
  const xcb_keysym_t* Syms = xcb_get_keyboard_mapping_keysyms(Map.get());
  const int PerCode = Map->keysyms_per_keycode;
  const xcb_keycode_t* Codes = xcb_get_modifier_mapping_keycodes(Mods.get());
  const int PerMod = Mods->keycodes_per_modifier;
  for (int Mod = 0; Mod < 8; ++Mod)
    for (int K = 0; K < PerMod; ++K) {
      const xcb_keycode_t Code = Codes[Mod * PerMod + K];
      if (Code < Setup->min_keycode || Code > Setup->max_keycode)
        continue;
      for (int S = 0; S < PerCode; ++S) {
        const xcb_keysym_t Sym = Syms[(Code - Setup->min_keycode) * PerCode + S];
        if (Sym == XK_Num_Lock)
          FNumLockMask = uint16_t(1 << Mod);
        else if ((Sym == XK_Alt_L || Sym == XK_Alt_R) && Mod >= 3)
          FAltMask = uint16_t(1 << Mod);
      }
    }
}

xcb_keycode_t TX11HotKeys::KeyCodeOf(unsigned Keysym)
{
  const xcb_setup_t* Setup = xcb_get_setup(FConnection);
  const int Count = Setup->max_keycode - Setup->min_keycode + 1;
  auto Map = Reply(xcb_get_keyboard_mapping_reply(
      FConnection, xcb_get_keyboard_mapping(FConnection, Setup->min_keycode, uint8_t(Count)),
      nullptr));
  if (!Map)
    return 0;
  const xcb_keysym_t* Syms = xcb_get_keyboard_mapping_keysyms(Map.get());
  const int PerCode = Map->keysyms_per_keycode;
  // The key's unshifted symbol decides, as a user pressing it sees it.
  for (int Code = 0; Code < Count; ++Code)
    for (int S = 0; S < std::min(PerCode, 2); ++S)
      if (Syms[Code * PerCode + S] == Keysym)
        return xcb_keycode_t(Setup->min_keycode + Code);
  return 0;
}

std::vector<uint16_t> TX11HotKeys::LockVariants() const
{
  std::vector<uint16_t> V{0, XCB_MOD_MASK_LOCK};
  if (FNumLockMask) {
    V.push_back(FNumLockMask);
    V.push_back(uint16_t(FNumLockMask | XCB_MOD_MASK_LOCK));
  }
  return V;
}

bool TX11HotKeys::GrabAll(const TGrab& G)
{
  std::vector<xcb_void_cookie_t> Cookies;
  for (uint16_t Lock : LockVariants())
    Cookies.push_back(xcb_grab_key_checked(FConnection, 1, FRoot, uint16_t(G.Modifiers | Lock),
                                           G.KeyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  bool Ok = true;
  for (xcb_void_cookie_t C : Cookies)
    if (xcb_generic_error_t* E = xcb_request_check(FConnection, C)) {
      std::free(E);
      Ok = false;
    }
  if (!Ok)
    UngrabAll(G); // drops the variants that did succeed
  return Ok;
}

void TX11HotKeys::UngrabAll(const TGrab& G)
{
  for (uint16_t Lock : LockVariants())
    xcb_ungrab_key(FConnection, G.KeyCode, FRoot, uint16_t(G.Modifiers | Lock));
  // A round trip, so that the key is free for another program once this returns.
  free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
}

bool TX11HotKeys::Register(int Id, unsigned Modifiers, unsigned VirtualKey)
{
  const unsigned Keysym = XKeysymOfVirtualKey(VirtualKey);
  if (Id < 0 || Keysym == 0 || !Connect())
    return false;
  Unregister(Id);
  TGrab G;
  G.KeyCode = KeyCodeOf(Keysym);
  if (G.KeyCode == 0)
    return false;
  if (Modifiers & ModAlt)
    G.Modifiers |= FAltMask;
  if (Modifiers & ModControl)
    G.Modifiers |= XCB_MOD_MASK_CONTROL;
  // The server refuses a second grab of the same key by this very connection silently, so a
  // key held under another identifier is refused here.
  for (const auto& [OtherId, Other] : FGrabs)
    if (Other.KeyCode == G.KeyCode && Other.Modifiers == G.Modifiers)
      return false;
  if (!GrabAll(G))
    return false;
  if (FPaused)
    UngrabAll(G); // the key is free: it is taken for good when the pause ends
  FGrabs[Id] = G;
  // Waiting for the replies may have queued events that the socket will not announce again.
  QMetaObject::invokeMethod(this, &TX11HotKeys::DispatchEvents, Qt::QueuedConnection);
  return true;
}

void TX11HotKeys::Unregister(int Id)
{
  auto It = FGrabs.find(Id);
  if (It == FGrabs.end())
    return;
  if (!FPaused)
    UngrabAll(It->second);
  FGrabs.erase(It);
}

void TX11HotKeys::SetRefusedHandler(std::function<void(int Id)> Handler)
{
  FRefused = std::move(Handler);
}

void TX11HotKeys::SetPaused(bool Paused)
{
  if (Paused == FPaused || !FConnection)
    return;
  FPaused = Paused;
  if (Paused) {
    for (const auto& [Id, G] : FGrabs)
      UngrabAll(G);
    return;
  }
  std::vector<int> Lost;
  for (const auto& [Id, G] : FGrabs)
    if (!GrabAll(G))
      Lost.push_back(Id);
  for (int Id : Lost) {
    FGrabs.erase(Id);
    // Reported from the event loop: the caller may be in the middle of a focus change.
    QMetaObject::invokeMethod(
        this, [this, Id] { if (FRefused) FRefused(Id); }, Qt::QueuedConnection);
  }
  QMetaObject::invokeMethod(this, &TX11HotKeys::DispatchEvents, Qt::QueuedConnection);
}

void TX11HotKeys::DispatchEvents()
{
  if (!FConnection)
    return;
  const uint16_t Ignored = uint16_t(FNumLockMask | XCB_MOD_MASK_LOCK);
  while (xcb_generic_event_t* E = xcb_poll_for_event(FConnection)) {
    int Pressed = -1;
    if ((E->response_type & 0x7F) == XCB_KEY_PRESS) {
      const auto* K = reinterpret_cast<xcb_key_press_event_t*>(E);
      const uint16_t State = uint16_t(K->state & ~Ignored & 0xFF);
      for (const auto& [Id, G] : FGrabs)
        if (G.KeyCode == K->detail && G.Modifiers == State)
          Pressed = Id;
    }
    std::free(E);
    // The handler may register or remove keys; it runs after the event is done with.
    if (Pressed >= 0 && FHandler)
      FHandler(Pressed);
  }
  // A lost server leaves the socket readable for ever: stop listening instead of spinning.
  if (xcb_connection_has_error(FConnection) && FNotifier)
    FNotifier->setEnabled(false);
}
