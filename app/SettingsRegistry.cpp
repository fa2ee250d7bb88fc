/*
 * Holds the table of the program's settings with their kinds and defaults, and a second table with
 * the ranges of some of the numbers. RegisterSettings creates a value in the tree for each row and
 * fills in its default. ClampSettings walks the same rows again and brings whatever number
 * settings hold by then back to their registered kind and range. It fetches the values by the same
 * paths, so registration comes first. Both tables are constant and share nothing but the path text
 * that links a range to its setting.
 */
#include "app/SettingsRegistry.h"

#include "config/ConfigTree.h"
#include "platform/win32/files/ProgramFolder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row describes one value of the tree. SetDefaults and ClampSettings both choose their
// treatment by the kind, so changing it also changes how the defaults text is read.
struct Setting {
    const char* path;  // below "quorix_cfg/"
    ConfigKind kind;
    // For number settings this has to agree with the number of words in the defaults, because
    // SetDefaults writes one variant per word: "toolpool/equalizer:custom" has a count of 10 and
    // ten zeros.
    int32_t count;
    // Null is allowed only for a string, where SetDefaults puts in a folder known only at run
    // time. The other kinds hand the pointer to strcmp, a std::string or a stream, which need real
    // text.
    const char* defaults;  // one per variant, separated by blanks; strings whole
};

// A new row is enough to have a setting registered, and a number row is also checked by
// ClampSettings. A narrower range than that of its kind needs a row in kClamps with the same path.
// Bools are written exactly "true" or "false", and colors as "#" with six hex digits.
constexpr Setting kSettings[] = {
    {"association:mp3", ConfigKind_Bool, 1, "true"},
    {"association:mp2", ConfigKind_Bool, 1, "true"},
    {"association:mp1", ConfigKind_Bool, 1, "true"},
    {"association:ogg", ConfigKind_Bool, 1, "true"},
    {"association:wav", ConfigKind_Bool, 1, "true"},
    {"association:cda", ConfigKind_Bool, 1, "true"},
    {"association:wma", ConfigKind_Bool, 1, "true"},
    {"association:flac", ConfigKind_Bool, 1, "true"},
    {"association:mo3", ConfigKind_Bool, 1, "true"},
    {"association:it", ConfigKind_Bool, 1, "true"},
    {"association:xm", ConfigKind_Bool, 1, "true"},
    {"association:s3m", ConfigKind_Bool, 1, "true"},
    {"association:mtm", ConfigKind_Bool, 1, "true"},
    {"association:mod", ConfigKind_Bool, 1, "true"},
    {"association:umx", ConfigKind_Bool, 1, "true"},
    {"association:m3u", ConfigKind_Bool, 1, "true"},
    {"association:pls", ConfigKind_Bool, 1, "true"},
    {"association:default_action", ConfigKind_Int, 1, "1"},
    {"window:center_on_launch", ConfigKind_Bool, 1, "true"},
    {"window:position", ConfigKind_Int, 2, "0 0"},
    {"window:docking", ConfigKind_Bool, 1, "true"},
    {"window:title_in_taskbar", ConfigKind_Bool, 1, "true"},
    {"window:new_menu_behavior", ConfigKind_Bool, 1, "true"},
    {"window:always_on_top", ConfigKind_Bool, 1, "false"},
    {"window:launch_mode", ConfigKind_Int, 1, "0"},
    {"window:window_mode_at_shutdown", ConfigKind_Int, 1, "0"},
    {"playback:internal_volume", ConfigKind_Int, 1, "100"},
    {"playback:shuffle", ConfigKind_Bool, 1, "false"},
    {"playback:favorites_only", ConfigKind_Bool, 1, "false"},
    {"playback:equalizer", ConfigKind_Bool, 1, "false"},
    {"playback:volume_control_type", ConfigKind_Int, 1, "2"},
    {"playback:pause_while_seek", ConfigKind_Bool, 1, "true"},
    {"playback/history:enabled", ConfigKind_Bool, 1, "true"},
    {"playback/history:use_only_for_shuffle", ConfigKind_Bool, 1, "true"},
    {"playback/history:size", ConfigKind_Int, 1, "25"},
    {"playback/crossfade:enabled", ConfigKind_Bool, 1, "true"},
    {"playback/crossfade:duration", ConfigKind_Int, 1, "750"},
    {"playback/prefer_favorites:enabled", ConfigKind_Bool, 1, "true"},
    {"playback/prefer_favorites:prefer_ratio", ConfigKind_Int, 1, "25"},
    {"alpha_splash:enabled", ConfigKind_Bool, 1, "true"},
    {"alpha_splash:width", ConfigKind_Int, 1, "70"},
    {"alpha_splash:height", ConfigKind_Float, 1, "3.1"},
    {"alpha_splash:vertical_offset", ConfigKind_Float, 1, "3"},
    {"alpha_splash:border_height", ConfigKind_Int, 1, "2"},
    {"alpha_splash:fade_width", ConfigKind_Int, 1, "75"},
    {"alpha_splash:maximum_alpha", ConfigKind_Int, 1, "100"},
    {"alpha_splash:alignment", ConfigKind_Int, 1, "2"},
    {"alpha_splash:format", ConfigKind_String, 1, "%artist - %title"},
    {"alpha_splash/font:facename", ConfigKind_String, 1, "Courier New"},
    {"alpha_splash/font:style", ConfigKind_Int, 1, "2"},
    {"alpha_splash/font:case", ConfigKind_Int, 1, "0"},
    {"alpha_splash/font:size_offset", ConfigKind_Int, 1, "15"},
    {"alpha_splash/font:vertical_offset", ConfigKind_Int, 1, "0"},
    {"alpha_splash/font:outline_size", ConfigKind_Int, 1, "1"},
    {"alpha_splash/timing:permanent", ConfigKind_Bool, 1, "false"},
    {"alpha_splash/timing:fade_in", ConfigKind_Int, 1, "1450"},
    {"alpha_splash/timing:hold", ConfigKind_Int, 1, "750"},
    {"alpha_splash/timing:fade_out", ConfigKind_Int, 1, "4250"},
    {"alpha_splash/color:text", ConfigKind_Rgb, 1, "#FFFFFF"},
    {"alpha_splash/color:text_outline", ConfigKind_Rgb, 1, "#000000"},
    {"alpha_splash/color:border", ConfigKind_Rgb, 1, "#FFFFFF"},
    {"alpha_splash/color:background_fade", ConfigKind_Rgb, 1, "#2A2A2A"},
    {"alpha_splash/color:background_solid", ConfigKind_Rgb, 1, "#2A2A2A"},
    {"xvf:enabled", ConfigKind_Bool, 1, "true"},
    {"xvf:mode", ConfigKind_Int, 1, "0"},
    {"xvf:frame_rate", ConfigKind_Int, 1, "40"},
    {"xvf:level_meter", ConfigKind_Bool, 1, "true"},
    {"xvf/spectrum_analyzer:show_stereo", ConfigKind_Bool, 1, "true"},
    {"xvf/spectrum_analyzer:dynamic_line", ConfigKind_Bool, 1, "true"},
    {"xvf/spectrum_analyzer:halt_frames", ConfigKind_Int, 1, "10"},
    {"xvf/spectrum_analyzer:segment_width", ConfigKind_Int, 1, "3"},
    {"xvf/oscilloscope:resolution", ConfigKind_Int, 1, "2"},
    {"xvf/vu_meter:seemless", ConfigKind_Bool, 1, "false"},
    {"xvf/vu_meter:segment_width", ConfigKind_Int, 1, "2"},
    {"xvf/vu_meter:color_mode", ConfigKind_Int, 1, "1"},
    {"xvf/voice_print:seemless", ConfigKind_Bool, 1, "false"},
    {"xvf/voice_print:froading", ConfigKind_Bool, 1, "false"},
    {"xvf/voice_print:scale", ConfigKind_Float, 1, "25"},
    {"toolpool:mode", ConfigKind_Int, 1, "0"},
    {"toolpool/equalizer:preset", ConfigKind_Int, 1, "0"},
    {"toolpool/equalizer:custom", ConfigKind_Float, 10, "0 0 0 0 0 0 0 0 0 0"},
    {"toolpool/url_recorder:last_location", ConfigKind_String, 1, ""},
    {"playlist:show_index", ConfigKind_Bool, 1, "true"},
    {"playlist:show_time", ConfigKind_Bool, 1, "true"},
    {"playlist:auto_follow", ConfigKind_Bool, 1, "true"},
    {"playlist:frame_rate", ConfigKind_Int, 1, "40"},
    {"playlist:remove_on_error", ConfigKind_Bool, 1, "false"},
    {"playlist:title_parser", ConfigKind_String, 1, "%artist - %title"},
    {"playlist:try_to_parse_filename", ConfigKind_Bool, 1, "false"},
    {"playlist:loop_total_playlist", ConfigKind_Bool, 1, "true"},
    {"playlist:auto_advance", ConfigKind_Bool, 1, "true"},
    {"playlist/hybernate:enabled", ConfigKind_Bool, 1, "true"},
    {"playlist/hybernate/save:played_song", ConfigKind_Bool, 1, "true"},
    {"playlist/hybernate/save:seek_position", ConfigKind_Bool, 1, "true"},
    {"playlist/hybernate/save:paused", ConfigKind_Bool, 1, "true"},
    {"playlist/hybernate/save:repeat", ConfigKind_Bool, 1, "true"},
    {"playlist/hybernate/save:play_as_next", ConfigKind_Bool, 1, "true"},
    {"playlist/hybernate/save:pitch", ConfigKind_Bool, 1, "true"},
    {"playlist/hybernate/save:selection", ConfigKind_Bool, 1, "true"},
    {"playlist/hybernate/save:scroll_position", ConfigKind_Bool, 1, "true"},
    {"playlist/title_format:listing", ConfigKind_String, 1, "%artist - %title"},
    {"loading:load_timeout", ConfigKind_Int, 1, "5"},
    {"loading:recursive_search", ConfigKind_Bool, 1, "true"},
    {"loading:update_grouping_on_load", ConfigKind_Bool, 1, "false"},
    {"loading:last_song_filter", ConfigKind_Int, 1, "1"},
    {"loading/last_location:add_song", ConfigKind_String, 1, ""},
    {"loading/last_location:playlist", ConfigKind_String, 1, ""},
    {"loading/last_location:export_to_playlist", ConfigKind_String, 1, ""},
    {"loading/last_location:export_to_directory", ConfigKind_String, 1, ""},
    {"tray_control:enabled", ConfigKind_Bool, 1, "false"},
    {"tray_control:show_only_if_in_tray", ConfigKind_Bool, 1, "false"},
    {"tray_control/show:play", ConfigKind_Bool, 1, "false"},
    {"tray_control/show:stop", ConfigKind_Bool, 1, "false"},
    {"tray_control/show:prev", ConfigKind_Bool, 1, "false"},
    {"tray_control/show:next", ConfigKind_Bool, 1, "false"},
    {"tray_control/show:shuffle", ConfigKind_Bool, 1, "false"},
    {"tray_control/show:fav_only", ConfigKind_Bool, 1, "false"},
    {"options:last_category", ConfigKind_Int, 1, "4"},
    {"options/expanded:playlist_hybernate", ConfigKind_Bool, 1, "false"},
    {"options/expanded:playlist_hybernate_played_song", ConfigKind_Bool, 1, "false"},
    {"options/expanded:tray_control_enabled", ConfigKind_Bool, 1, "false"},
    {"options/scroll_position:general", ConfigKind_Float, 1, "0"},
    {"options/scroll_position:playback", ConfigKind_Float, 1, "0"},
    {"options/scroll_position:alpha_splash", ConfigKind_Float, 1, "0"},
    {"options/scroll_position:playlist", ConfigKind_Float, 1, "0"},
    {"options/scroll_position:xvf", ConfigKind_Float, 1, "0"},
    {"options/scroll_position:loading", ConfigKind_Float, 1, "0"},
    {"options/scroll_position:tray_control", ConfigKind_Float, 1, "0"},
    {"options/scroll_position:association", ConfigKind_Float, 1, "0"},
    {"skin_mgr:skin", ConfigKind_String, 1, "N/A"},
    {"skin_mgr/playlist:enabled", ConfigKind_Bool, 1, "true"},
    {"skin_mgr/playlist:items", ConfigKind_Int, 1, "40"},
    {"skin_mgr/xvf:enabled", ConfigKind_Bool, 1, "true"},
    {"skin_mgr/toolpool:enabled", ConfigKind_Bool, 1, "false"},
    {"language_mgr:language", ConfigKind_String, 1, "N/A"},
    {"plugin_mgr/plugin:xvf", ConfigKind_String, 1, "N/A"},
    {"stats_exporter:enabled", ConfigKind_Bool, 1, "false"},
    {"stats_exporter:template", ConfigKind_String, 1, "stats_html"},
    {"stats_exporter:update_type", ConfigKind_Int, 1, "2"},
    {"stats_exporter:update_interval", ConfigKind_Int, 1, "60"},
    {"stats_exporter:output_directory", ConfigKind_String, 1, nullptr},  // the "output" folder
    {"stats_exporter/execute:enabled", ConfigKind_Bool, 1, "false"},
    {"stats_exporter/execute:commandline", ConfigKind_String, 1, ""},
};

// Both bounds are included, and min must not be above max, as std::clamp requires. A double holds
// every int32_t and every float exactly, so one type serves both number kinds.
struct Range {
    double min;
    double max;
};

// Ties a range to a setting by its path. The text must equal the path in kSettings exactly: a row
// that matches no setting is never used, and the setting keeps the full range of its kind.
struct Clamp {
    const char* path;  // below "quorix_cfg/"
    Range range;
};

// Number settings that are not listed here, such as "window:position", are limited only by their
// kind. A default should lie within its range, because SettingNumber clamps the fallback too: a
// default of 5 with a range of 10 to 60 would come out as 10.
constexpr Clamp kClamps[] = {
    {"playback:volume_control_type", {0, 2}},
    {"playback:internal_volume", {0, 100}},
    {"playback/history:size", {1, 100}},
    {"playback/crossfade:duration", {0, 5000}},
    {"playback/prefer_favorites:prefer_ratio", {0, 100}},
    {"alpha_splash:width", {0, 100}},
    {"alpha_splash:height", {0.0, 20.0}},
    {"alpha_splash:vertical_offset", {0.0, 100.0}},
    {"alpha_splash:border_height", {0, 20}},
    {"alpha_splash:fade_width", {0, 100}},
    {"alpha_splash:maximum_alpha", {0, 100}},
    {"alpha_splash:alignment", {0, 2}},
    {"alpha_splash/font:style", {0, 3}},
    {"alpha_splash/font:size_offset", {-100, 100}},
    {"alpha_splash/font:vertical_offset", {-100, 100}},
    {"alpha_splash/font:outline_size", {0, 10}},
    {"alpha_splash/font:case", {0, 3}},
    {"alpha_splash/timing:fade_in", {0, 5000}},
    {"alpha_splash/timing:hold", {0, 5000}},
    {"alpha_splash/timing:fade_out", {0, 5000}},
    {"xvf:mode", {0, 4}},
    {"xvf:frame_rate", {10, 60}},
    {"xvf/spectrum_analyzer:halt_frames", {0, 100}},
    {"xvf/spectrum_analyzer:segment_width", {2, 10}},
    {"xvf/oscilloscope:resolution", {2, 10}},
    {"xvf/vu_meter:segment_width", {2, 10}},
    {"xvf/vu_meter:color_mode", {0, 5}},
    {"xvf/voice_print:scale", {1.0, 100.0}},
    {"toolpool/equalizer:preset", {-1, 18}},
    {"playlist:frame_rate", {10, 60}},
    {"loading:load_timeout", {0, 100}},
    {"options:last_category", {4, 13}},
    {"skin_mgr/playlist:items", {0, 100}},
    {"stats_exporter:update_type", {0, 2}},
    {"stats_exporter:update_interval", {5, 3600}},
    {"association:default_action", {0, 2}},
};

// Registering and clamping both build their key here, so they reach the same value. The callers
// use the returned string's c_str() within the same expression, for as long as the temporary
// lives.
std::string FullPath(const char* path)
{
    return std::string("quorix_cfg/") + path;
}

// Skips the first character unseen, so the text must begin with "#". The hex digits run red,
// green, blue, while a COLORREF keeps red in its lowest byte, so the bytes are taken apart and put
// together again by RGB: "#102030" gives red 0x10, green 0x20 and blue 0x30, stored as 0x00302010.
COLORREF ColorOf(const std::string& hex)
{
    const unsigned long rgb = std::strtoul(hex.c_str() + 1, nullptr, 16);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The default of each variant of a number setting.
std::vector<double> DefaultNumbers(const Setting& setting)
{
    // Splits the text at blanks, so "0 0" gives two numbers and "3.1" gives one. Only Int and
    // Float rows come here, none of which has null defaults. The position in the result is the
    // index of the variant.
    std::vector<double> numbers;
    std::istringstream words(setting.defaults);
    for (std::string word; words >> word;)
        numbers.push_back(std::atof(word.c_str()));
    return numbers;
}

// A variant's own clamp range, or else all that its kind can hold.
Range RangeOf(const Setting& setting, int32_t index)
{
    // A row of kClamps covers only the first variant of a setting; later ones go straight to the
    // range of their kind. For "playback:internal_volume" index 0 gives 0 to 100.
    if (index == 0) {
        for (const Clamp& clamp : kClamps) {
            if (std::strcmp(clamp.path, setting.path) == 0)
                return clamp.range;
        }
    }
    // The lowest float is written as minus the maximum, because numeric_limits<float>::min() is
    // the smallest positive normal number.
    if (setting.kind == ConfigKind_Float)
        return {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // These bounds also keep the later cast to int32_t defined: converting a double that does not
    // fit is undefined behavior.
    return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
}

// What a variant holds as a number of the setting, whatever the file wrote:
// a text counts only when it reads whole as a number; NaN, any other text
// and the other kinds give the default; infinities and numbers beyond the
// range are pulled to its nearest bound.
double SettingNumber(const CConfigVariant& variant, double fallback, Range range)
{
    // Starting from the default lets each case below change the number only when it has a usable
    // one.
    double number = fallback;
    switch (variant.GetKind()) {
    case ConfigKind_Int: number = variant.GetInt(); break;
    case ConfigKind_Float: number = variant.GetFloat(); break;
    case ConfigKind_Ident:
    case ConfigKind_String: {
        // strtod stops at the first character that does not belong to the number and leaves end
        // there. Blanks after the number are skipped, and then the text must be over: "75 " reads
        // as 75, while "75%" keeps the default. Where nothing could be read, as in an empty text,
        // end stays at the start.
        const char* text = variant.GetText();
        char* end = nullptr;
        const double read = std::strtod(text, &end);
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // can have for bytes above 127.
        while (end && end != text && std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        if (end && end != text && *end == '\0')
            number = read;
        break;
    }
    default: break;
    }
    // This has to come before the clamp. Comparisons with NaN are false, so std::clamp would hand
    // it back unchanged, and the caller's cast to an integer would be undefined. A text of "nan"
    // gets here too, since strtod accepts it.
    if (std::isnan(number))
        number = fallback;
    // A text such as "1e999" overflows to infinity in strtod and ends at the upper bound, which is
    // 100 for "playback:internal_volume".
    return std::clamp(number, range.min, range.max);
}

// Strings, bools and colors have one default and return from the switch; Int and Float go on to
// the loop, which can fill several variants.
void SetDefaults(CConfigValue& value, const Setting& setting)
{
    switch (setting.kind) {
    case ConfigKind_String:
        // The joined path is a temporary that lives until the end of this statement, so the
        // pointer holds for the duration of the call but not beyond it.
        value.SetFirstString(setting.defaults ? setting.defaults : (GetProgramFolder() + "/output").c_str());
        return;
    // Any text other than exactly "true" registers as false, a misspelled one included.
    case ConfigKind_Bool: value.SetFirstBool(std::strcmp(setting.defaults, "true") == 0); return;
    case ConfigKind_Rgb: value.SetFirstColor(ColorOf(setting.defaults)); return;
    default: break;
    }
    // Word i of the defaults becomes variant i, the first through the SetFirst call and the rest
    // through SetNext, in that order. ClampSettings relies on the same numbering when it picks the
    // fallback for a variant.
    const std::vector<double> numbers = DefaultNumbers(setting);
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (setting.kind == ConfigKind_Float)
            i == 0 ? value.SetFirstDouble(numbers[i]) : value.SetNextDouble(numbers[i]);
        else
            i == 0 ? value.SetFirstInt(static_cast<int32_t>(numbers[i]))
                   : value.SetNextInt(static_cast<int32_t>(numbers[i]));
    }
}

}  // namespace

// Runs before the settings file is loaded, since LoadSettingsFile reads into a tree whose settings
// are already registered.
void RegisterSettings(CConfigTree& settings)
{
    for (const Setting& setting : kSettings)
        SetDefaults(settings.GetOrAddValue(FullPath(setting.path).c_str(), setting.kind, setting.count, setting.count),
                    setting);
}

// Meant for a tree that already holds what the file gave, which may be of another kind or out of
// range. Strings, bools and colors are left as they are.
void ClampSettings(CConfigTree& settings)
{
    for (const Setting& setting : kSettings) {
        if (setting.kind != ConfigKind_Int && setting.kind != ConfigKind_Float)
            continue;
        CConfigValue& value = settings.GetValue(FullPath(setting.path).c_str());
        const std::vector<double> defaults = DefaultNumbers(setting);
        // The tree may hold more or fewer variants than the table has defaults. Taking the smaller
        // count keeps both lookups below within bounds: with 12 equalizer values the last two stay
        // untouched, and with 7 none is added.
        const int32_t count = std::min(value.GetVariantCount(), static_cast<int32_t>(defaults.size()));
        for (int32_t i = 0; i < count; ++i) {
            // Taken by reference, so that the assignment below changes the tree itself.
            CConfigVariant& variant = value.GetVariant(i);
            const double number = SettingNumber(variant, defaults[static_cast<size_t>(i)], RangeOf(setting, i));
            // The variant is replaced whole, which also turns a number stored as text or as the
            // other number kind into the registered one. For "alpha_splash:fade_width", a float of
            // 80.7 lies within 0 to 100 and the cast cuts it to 80, while the text "250" is first
            // pulled to 100. The loaded mark is read from the old variant and handed on, as it
            // would otherwise be lost with it.
            variant = setting.kind == ConfigKind_Float
                          ? CConfigVariant(static_cast<float>(number), variant.IsLoaded())
                          : CConfigVariant(static_cast<int32_t>(number), variant.IsLoaded());
        }
    }
}
