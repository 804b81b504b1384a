/*
 * Writes the wallpaper into the GSettings keys of GNOME, Cinnamon and MATE, and reads the desktop
 * colour back. A TGSettingsKeys table names each desktop's schema and keys, with null where it has
 * none, so one code path serves all three. Apply runs WriteKeys through RunTimed, which stops a
 * slide show, sets the options, then the picture, and waits for the writes to finish. A missing
 * schema is an exception when writing but a plain false when reading.
 */
#include "platform/linux/Class_GSettingsRoute.h"

#include "platform/Platform.h"
#include "platform/linux/TimedCall.h"

#include <gio/gio.h>
#include <memory>

const TGSettingsKeys GnomeBackgroundKeys{"org.gnome.desktop.background",
                                         {"picture-uri", "picture-uri-dark"},
                                         nullptr,
                                         "picture-options",
                                         "primary-color",
                                         nullptr,
                                         nullptr};
// The only table with a slide show, so StopSlideShow returns at once for the other two.
const TGSettingsKeys CinnamonBackgroundKeys{"org.cinnamon.desktop.background",
                                            {"picture-uri", nullptr},
                                            nullptr,
                                            "picture-options",
                                            "primary-color",
                                            "org.cinnamon.desktop.background.slideshow",
                                            "slideshow-enabled"};
// MATE takes a plain path and no URI: SetText skips the two null URI keys and writes only
// picture-filename.
const TGSettingsKeys MateBackgroundKeys{"org.mate.background",
                                        {nullptr, nullptr},
                                        "picture-filename",
                                        "picture-options",
                                        "primary-color",
                                        nullptr,
                                        nullptr};

namespace {
struct TUnref {
  void operator()(gpointer P) const { g_object_unref(P); }
};
struct TSchemaUnref {
  void operator()(GSettingsSchema* P) const { g_settings_schema_unref(P); }
};
struct TKeyUnref {
  void operator()(GSettingsSchemaKey* P) const { g_settings_schema_key_unref(P); }
};
using TSchemaPtr = std::unique_ptr<GSettingsSchema, TSchemaUnref>;

// Looked up first: opening a schema that is not installed aborts the process.
TSchemaPtr LookUpSchema(const char* Id)
{
  GSettingsSchemaSource* Source = g_settings_schema_source_get_default();
  // TRUE searches the parent sources too, so a schema installed in any of the data directories is
  // found. The default source itself is null when no schemas are installed at all.
  return TSchemaPtr(Source ? g_settings_schema_source_lookup(Source, Id, TRUE) : nullptr);
}

// Sets a text key; a key the schema lacks is skipped (older schemas have no dark variant), and
// so is a value outside the key's range when Optional (MATE has no "none" option).
void SetText(GSettings* S, GSettingsSchema* Schema, const char* Key, const std::string& Value,
             bool Optional)
{
  // The null test comes first because the tables use null for keys a desktop does not have.
  if (!Key || !g_settings_schema_has_key(Schema, Key))
    return;
  std::unique_ptr<GSettingsSchemaKey, TKeyUnref> K(g_settings_schema_get_key(Schema, Key));
  // A new variant has a floating reference, which g_settings_set_value would consume. Sinking it
  // makes the reference ours, so V stays valid through both calls and is released once below.
  GVariant* V = g_variant_ref_sink(g_variant_new_string(Value.c_str()));
  const bool InRange = g_settings_schema_key_range_check(K.get(), V);
  const bool Set = InRange && g_settings_set_value(S, Key, V);
  g_variant_unref(V);
  // Optional excuses only a value out of range. A value in range that could not be written, such
  // as for a locked key, still throws.
  if (!Set && !(Optional && !InRange))
    throw EPlatformError(std::string("cannot set ") + Key);
}

// The desktop's slide show would put its next picture over ours at its next tick. Only a slide
// show that is on is turned off: a missing schema or key means there is none.
void StopSlideShow(const TGSettingsKeys& Keys)
{
  if (!Keys.SlideShowSchema)
    return;
  TSchemaPtr Schema = LookUpSchema(Keys.SlideShowSchema);
  if (!Schema || !g_settings_schema_has_key(Schema.get(), Keys.SlideShowKey))
    return;
  std::unique_ptr<GSettings, TUnref> S(g_settings_new_full(Schema.get(), nullptr, nullptr));
  GVariant* V = g_settings_get_value(S.get(), Keys.SlideShowKey);
  const bool On = g_variant_is_of_type(V, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(V);
  g_variant_unref(V);
  if (On && !g_settings_set_boolean(S.get(), Keys.SlideShowKey, FALSE))
    throw EPlatformError(std::string("cannot turn off the slide show: ") + Keys.SlideShowSchema);
}

void WriteKeys(const TGSettingsKeys& Keys, const TWallpaperRequest& R)
{
  TSchemaPtr Schema = LookUpSchema(Keys.Schema);
  if (!Schema)
    throw EPlatformError(std::string("settings schema missing: ") + Keys.Schema);
  // An empty path clears the background; no picture of ours needs protecting then, so a slide show
  // keeps running.
  if (!R.Path.empty())
    StopSlideShow(Keys);
  std::unique_ptr<GSettings, TUnref> S(g_settings_new_full(Schema.get(), nullptr, nullptr));
  // Options before the picture, so that the desktop never draws the new picture the old way.
  SetText(S.get(), Schema.get(), Keys.OptionsKey, PictureOptionsOf(R), R.Path.empty());
  for (const char* Key : Keys.UriKeys)
    SetText(S.get(), Schema.get(), Key, R.Uri, false);
  SetText(S.get(), Schema.get(), Keys.PathKey, R.Path, false);
  // GSettings queues its writes; this blocks until they are through, which is why the work runs
  // under a time limit.
  g_settings_sync();
}
} // namespace

std::string PictureOptionsOf(const TWallpaperRequest& R)
{
  if (R.Path.empty())
    return "none";
  switch (R.Style) {
  case 0:
    return "centered";
  case 1:
    return "wallpaper";
  default:
    // One picture covers the whole virtual desktop: with two monitors it must be "spanned", since
    // "stretched" would repeat it on each of them.
    return R.Monitors > 1 ? "spanned" : "stretched";
  }
}

void TGSettingsRoute::Apply(const TWallpaperRequest& Request)
{
  const TGSettingsKeys& Keys = FKeys; // static tables: safe to outlive a time-out
  // The request is captured by value for the same reason: the work may still be using it after
  // Apply has given up and thrown.
  RunTimed([&Keys, Request] { WriteKeys(Keys, Request); }, std::string(Keys.Schema));
}

bool GSettingsHasPictureKey(const TGSettingsKeys& Keys)
{
  TSchemaPtr Schema = LookUpSchema(Keys.Schema);
  if (!Schema)
    return false;
  for (const char* Key : {Keys.UriKeys[0], Keys.UriKeys[1], Keys.PathKey})
    if (Key && g_settings_schema_has_key(Schema.get(), Key))
      return true;
  return false;
}

// Color is assigned only on success, so a caller can preset a default and ignore the result.
bool ReadGSettingsColor(const TGSettingsKeys& Keys, uint32_t& Color)
{
  TSchemaPtr Schema = LookUpSchema(Keys.Schema);
  if (!Schema || !g_settings_schema_has_key(Schema.get(), Keys.ColorKey))
    return false;
  std::unique_ptr<GSettings, TUnref> S(g_settings_new_full(Schema.get(), nullptr, nullptr));
  GVariant* V = g_settings_get_value(S.get(), Keys.ColorKey);
  std::string Text;
  if (g_variant_is_of_type(V, G_VARIANT_TYPE_STRING))
    Text = g_variant_get_string(V, nullptr);
  g_variant_unref(V);
  if (Text.size() != 7 || Text[0] != '#')
    return false;
  uint32_t Value = 0;
  for (size_t I = 1; I < 7; ++I) {
    const int D = g_ascii_xdigit_value(Text[I]);
    if (D < 0)
      return false;
    // Each digit shifts the earlier ones up by four bits: "#1e90ff" goes 0x1, 0x1e, 0x1e9 and ends
    // as 0x1e90ff, red in the highest byte.
    Value = Value << 4 | uint32_t(D);
  }
  Color = Value;
  return true;
}
