#pragma once
// Named system-wide hot keys for the main window. Each name keeps its entry (and so its index)
// for the object's life; a pressed key reaches the callback given at construction with the
// entry's identifier (compare it with IdAt). Uses Platform().HotKeys.
//
//   THotKeys Keys([this](int Id) { HandleHotKey(Id); });
//   if (!Keys.SetHotKey(Settings->HotChangeBG(), HotKeyNameChangeBG)) ... ShortCutText(...)
//   ... Keys.RemoveAll(); // before destruction, which does not unregister

#include "data/Types.h"

#include <functional>
#include <string>
#include <vector>

inline constexpr const char* HotKeyNameChangeBG = "Wendelo Change Background HotKey";
inline constexpr const char* HotKeyNameClearBG = "Wendelo Clear Background HotKey";
inline constexpr const char* HotKeyNameFavBG = "Wendelo Load Favourite Background HotKey";
inline constexpr const char* HotKeyNamePreviousBG = "Wendelo Previous Background HotKey";

struct THotKeyItem {
  int Id = -1;
  std::string Name;
};

class THotKeys {
public:
  // OnRefused: a key the system refused after SetHotKey had accepted it (see IGlobalHotKeys).
  explicit THotKeys(std::function<void(int Id)> OnPressed,
                    std::function<void(int Id)> OnRefused = nullptr);
  ~THotKeys();
  THotKeys(const THotKeys&) = delete;
  THotKeys& operator=(const THotKeys&) = delete;

  // (Re)registers the key for the name; a shortcut of 0 withdraws it and succeeds. False when
  // the system refused the key (held elsewhere, unknown, or no global keys in this session).
  bool SetHotKey(TShortCut ShortCut, const std::string& Name);
  void RemoveAt(int Index);
  void RemoveAll();
  int Count() const { return int(FItems.size()); }
  int IdAt(int Index) const;

  // "Alt+F10": the text that names a shortcut in the balloon.
  static std::string ShortCutText(TShortCut ShortCut);

private:
  std::vector<THotKeyItem> FItems;
};
