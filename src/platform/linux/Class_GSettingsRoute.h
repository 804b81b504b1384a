#pragma once
// The desktops that keep their background in GSettings: GNOME and its relatives, Cinnamon, MATE.

#include "platform/linux/WallpaperRequest.h"

struct TGSettingsKeys {
  const char* Schema;
  const char* UriKeys[2]; // file URI keys (null where unused)
  const char* PathKey;    // plain path key (null where unused)
  const char* OptionsKey;
  const char* ColorKey; // "#rrggbb"
  // The desktop's own slide show, turned off by a change: a schema and its boolean key (null
  // where the desktop has none).
  const char* SlideShowSchema;
  const char* SlideShowKey;
};

extern const TGSettingsKeys GnomeBackgroundKeys;
extern const TGSettingsKeys CinnamonBackgroundKeys;
extern const TGSettingsKeys MateBackgroundKeys;

class TGSettingsRoute : public IWallpaperRoute {
public:
  explicit TGSettingsRoute(const TGSettingsKeys& Keys) : FKeys(Keys) {}
  void Apply(const TWallpaperRequest& Request) override;

private:
  const TGSettingsKeys& FKeys;
};

// True when the schema is installed and has one of the keys' picture keys.
bool GSettingsHasPictureKey(const TGSettingsKeys& Keys);
// The schema's picture options value for the request ("stretched", "spanned", "none", ...).
std::string PictureOptionsOf(const TWallpaperRequest& Request);
// The desktop colour from the schema as 0x00RRGGBB; false when the schema or key is missing or
// the value is no "#rrggbb" colour.
bool ReadGSettingsColor(const TGSettingsKeys& Keys, uint32_t& Color);
