/*
 * Builds the About box's mark-up by joining strings: the version, four blocks made by Block, then
 * the uptime lines, with the headings taken from the language texts. AboutBoxText makes its
 * running figures with AboutUptimeLine, so that a figure made alone later has the same layout as
 * in the full text. Adding or removing a line above those figures moves them away from the
 * kAboutLine constants, which must then change too.
 */
#include "app/window/AboutBoxText.h"

#include "runtime/text/NumberFormat.h"
#include "runtime/RuntimeServices.h"
#include "runtime/text/StringUtils.h"

namespace {

CString Text(const char* key)
{
    return GetRuntimeServices().GetLanguageText(key);
}

CString UptimeText(const char* key)
{
    // For "Total" the key is "QuorixLang.About.UptimeStatistic|Total"; the part before the bar
    // differs from the "QuorixLang.About" that Block uses.
    return Text((CString("QuorixLang.About.UptimeStatistic|") + key).GetString());
}

// A block: its heading, a blank line, the lines indented by two blanks, a
// blank line and a rule.
CString Block(const char* key, const CString& lines)
{
    return Text((CString("QuorixLang.About|") + key).GetString()) + ":<br><br>  " + lines + "<br><br><hr>";
}

// One line of thanks: a name and what for.
CString Credit(const char* name, const char* what)
{
    return CString(name) + "<tab>- " + what;
}

CString Tool(const char* name, const char* licence)
{
    // The licence text goes between double quotes inside the tag, so quotes within it are single
    // ones, as in 'as-is'.
    return CString("<tool=\"") + licence + "\">" + name + "</tool>";
}

// A library's line: its name, the tab that reaches the authors' column from
// the name's width, the authors and where to find it.
CString Library(const CString& name, const char* tab, const char* by, const char* where = nullptr)
{
    CString line = name + tab + "- by " + by;
    // With no place given the line ends after the authors, as for libsndfile.
    if (where)
        line += CString("<tab>(") + where + ")";
    return line;
}

// The separators carry the two blanks of the indent for the second entry onwards; Block puts them
// before the first. The ten entries take ten lines, which the fixed line numbers count on.
CString Libraries()
{
    // The first line ends in a line feed of its own; the box breaks it like "<br>".
    return Library(Tool("Qt", "<#u>GNU Lesser General Public License 3<#/u><#br>"
                              "The Qt framework is used under the terms of the LGPL."),
                   "<tab=2>", "The Qt Company Ltd.", "qt.io") +
           "\n  " +
           Library(Tool("SDL2", "<#u>zlib License<#/u><#br>"
                                "This software is provided 'as-is', without any express or implied warranty."),
                   "<tab=2>", "the SDL contributors", "libsdl.org") +
           "<br>  " +
           Library(Tool("Ogg Vorbis", "<#u>BSD License<#/u><#br>Copyright the Xiph.Org Foundation."), "<tab=2>",
                   "the Xiph.Org Foundation", "xiph.org") +
           "<br>  " +
           Library(Tool("FLAC", "<#u>BSD License<#/u><#br>Copyright the Xiph.Org Foundation."), "<tab=2>",
                   "the Xiph.Org Foundation", "xiph.org/flac") +
           "<br>  " +
           Library(Tool("id3lib 3.8.3", "<#u>GNU Library General Public License 2<#/u><#br>"
                                        "id3lib is used under the terms of the LGPL."),
                   "<tab=2>", "the id3lib developers", "id3lib.sourceforge.net") +
           "<br>  " + Library("mpg123", "<tab=2>", "the mpg123 developers", "mpg123.de") +
           "<br>  " + Library("libsndfile", "<tab=2>", "the libsndfile developers") +
           "<br>  " + Library("libopenmpt", "<tab>", "the OpenMPT developers", "lib.openmpt.org") +
           "<br>  " + Library("FFmpeg", "<tab=2>", "the FFmpeg developers", "ffmpeg.org") +
           "<br>  " + Library("libcurl, libcdio", "<tab>", "their developers");
}

}  // namespace

CString AboutUptimeLine(const char* key, LONG seconds)
{
    // The indent is part of the line, so the result can stand in for a whole line of the box.
    return "  " + UptimeText(key) + "<tab=2>- " + FormatDuration(seconds, true);
}

CString AboutBoxText(const AboutUptime& uptime)
{
    CString version;
    version.Format("Quorix v0.1.1.2 (Build %lu)<br>%s<br><hr>", static_cast<unsigned long>(kBuildNumber), kBuildDate);
    return version + Block("Developer", "The Quorix developers") + Block("Homepage", "README.md in the source tree") +
           Block("SpecialThanks", Credit("Our testers", "for every report") + "<br>  " +
                                      Credit("Translators", "for the language files") + "<br>  " +
                                      Credit("Skin artists", "for the skins") + "<br>  " +
                                      Credit("Everyone else", "for using Quorix")) +
           Block("AdditionalCodeAndLibraries", Libraries()) + Text("QuorixLang.About|UptimeStatistic") +
           ":<br><br>  " + UptimeText("FirstLaunch") + "<tab>- " +
           FormatTime(uptime.firstLaunch, "%d.%m.%Y - %H:%M:%S") + "<br>" +
           AboutUptimeLine("Current", uptime.current) + "<br>" + AboutUptimeLine("Longest", uptime.longest) + "<br>" +
           AboutUptimeLine("Total", uptime.total);
}
