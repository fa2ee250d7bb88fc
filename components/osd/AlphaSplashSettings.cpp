/*
 * Builds the display's configuration from one of two sources: the stored settings, read key by
 * key, or a preview record joined with fixed timing. Both functions return a complete
 * configuration by value, so the caller can treat them alike.
 */
#include "components/osd/AlphaSplashSettings.h"

#include "config/ConfigTree.h"

namespace {

// The key brings its own separator: ":width" names a value of alpha_splash itself, "/font:case"
// one in a group below it, giving "quorix_cfg/alpha_splash/font:case".
const CConfigVariant& Value(CConfigTree& settings, const char* key)
{
    return settings.GetValue((CString("quorix_cfg/alpha_splash") + key).GetString()).GetVariant(0);
}

}  // namespace

AlphaSplashConfig ReadAlphaSplashConfig(CConfigTree& settings)
{
    // Each field is assigned below, so the initial values do not survive. A new field needs a line
    // here too, or the normal display would keep its default while a preview carried it along.
    AlphaSplashConfig config;
    AlphaSplashPreviewSettings& look = config.look;
    look.borderHeight = static_cast<BYTE>(Value(settings, ":border_height").GetInt());
    look.alignment = static_cast<BYTE>(Value(settings, ":alignment").GetInt());
    look.fontVerticalOffset = Value(settings, "/font:vertical_offset").GetInt();
    look.outlineSize = Value(settings, "/font:outline_size").GetInt();
    look.fontCase = Value(settings, "/font:case").GetInt();
    look.fadeWidth = Value(settings, ":fade_width").GetInt();
    look.maximumAlpha = Value(settings, ":maximum_alpha").GetInt();
    config.permanent = Value(settings, "/timing:permanent").GetBool();
    config.fadeIn = Value(settings, "/timing:fade_in").GetInt();
    config.hold = Value(settings, "/timing:hold").GetInt();
    config.fadeOut = Value(settings, "/timing:fade_out").GetInt();
    look.colorText = Value(settings, "/color:text").GetColor();
    look.colorTextOutline = Value(settings, "/color:text_outline").GetColor();
    look.colorBorder = Value(settings, "/color:border").GetColor();
    look.colorBackgroundFade = Value(settings, "/color:background_fade").GetColor();
    look.colorBackgroundSolid = Value(settings, "/color:background_solid").GetColor();
    look.width = Value(settings, ":width").GetInt();
    // Fractions count here: 0.1 percent of 1080 rows is about one pixel.
    look.height = Value(settings, ":height").GetFloat();
    look.verticalOffset = Value(settings, ":vertical_offset").GetFloat();
    look.fontSizeOffset = Value(settings, "/font:size_offset").GetInt();
    look.fontFaceName = Value(settings, "/font:facename").GetCString();
    look.fontStyle = Value(settings, "/font:style").GetInt();
    return config;
}

AlphaSplashConfig PreviewAlphaSplashConfig(const AlphaSplashPreviewSettings& look)
{
    AlphaSplashConfig config;
    // A copy, so later edits of the record show only once UpdateConfig runs again.
    config.look = look;
    config.permanent = true;
    config.fadeIn = 0;
    config.hold = 5000;
    config.fadeOut = 0;
    return config;
}
