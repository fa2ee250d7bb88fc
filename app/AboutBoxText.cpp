/*
 * Builds the text of the about box as one string whose tags, such as "<br>", "<tab>" and "<hr>",
 * are left in for the code that displays it. AboutBoxText joins a version line, the credit blocks
 * and an uptime part. Headings and uptime labels are looked up in the language texts, while the
 * credits and licence notes are fixed here.
 */
#include "app/AboutBoxText.h"

#include "runtime/NumberFormat.h"
#include "runtime/RuntimeServices.h"
#include "runtime/StringUtils.h"

namespace {

CString Text(const char* key)
{
    return GetRuntimeServices().GetLanguageText(key);
}

// The key is appended to a fixed prefix, so "Current" is looked up as
// "QuorixLang.About.UptimeStatistic|Current". The heading above these lines has a different key,
// "QuorixLang.About|UptimeStatistic".
CString UptimeText(const char* key)
{
    return Text((CString("QuorixLang.About.UptimeStatistic|") + key).GetString());
}

// A block: its heading, a blank line, the lines indented by two blanks, a
// blank line and a rule.
CString Block(const char* key, const CString& lines)
{
    // Only the first line gets its indent here. A caller that passes several lines puts two blanks
    // after each break itself.
    return Text((CString("QuorixLang.About|") + key).GetString()) + ":<br><br>  " + lines + "<br><br><hr>";
}

// One line of the thanks and library blocks: a name, what for or by whom,
// and where to find it.
CString Credit(const CString& name, const char* what, const char* where = nullptr)
{
    CString line = name + "<tab>- " + what;
    // Without a place the brackets are left out too: the libsndfile entry ends after "by the
    // libsndfile developers".
    if (where)
        line += CString("<tab>(") + where + ")";
    return line;
}

CString Tool(const char* name, const char* licence)
{
    // The licence stands between double quotes inside the tag, so the texts passed in use single
    // quotes, as in 'as-is'.
    return CString("<tool=\"") + licence + "\">" + name + "</tool>";
}

// The list starts without an indent and ends without a break, because Block adds both around it.
CString Libraries()
{
    // The first line ends in a line feed of its own; the box breaks it like "<br>".
    return Credit(Tool("Qt", "<#u>GNU Lesser General Public License 3<#/u><#br>"
                             "The Qt framework is used under the terms of the LGPL."),
                  "by The Qt Company and contributors", "qt.io") +
           "\n  " +
           Credit(Tool("SDL2", "<#u>zlib License<#/u><#br>"
                               "This software is provided 'as-is', without any express or implied warranty."),
                  "by the SDL developers", "libsdl.org") +
           "<br>  " +
           Credit(Tool("Ogg Vorbis", "<#u>BSD License<#/u><#br>Copyright the Xiph.Org Foundation."),
                  "by the Xiph.Org Foundation", "xiph.org") +
           "<br>  " +
           Credit(Tool("FLAC", "<#u>BSD License<#/u><#br>Copyright the Xiph.Org Foundation."),
                  "by the Xiph.Org Foundation", "xiph.org/flac") +
           "<br>  " +
           Credit(Tool("id3lib 3.8.3", "<#u>GNU Library General Public License 2<#/u><#br>"
                                       "id3lib is used under the terms of the LGPL."),
                  "by the id3lib developers", "id3lib.sourceforge.net") +
           "<br>  " + Credit("mpg123", "by the mpg123 developers", "mpg123.de") +
           "<br>  " + Credit("libsndfile", "by the libsndfile developers") +
           "<br>  " + Credit("libopenmpt", "by the OpenMPT developers", "lib.openmpt.org") +
           "<br>  " + Credit("FFmpeg", "by the FFmpeg developers", "ffmpeg.org") +
           "<br>  " + Credit("libcurl, libcdio", "by their developers");
}

}  // namespace

CString AboutUptimeLine(const char* key, LONG seconds)
{
    // The line brings its own indent of two blanks, so callers join such lines with a bare "<br>".
    return "  " + UptimeText(key) + "<tab=2>- " + FormatDuration(seconds, true);
}

CString AboutBoxText(const AboutUptime& uptime)
{
    CString version;
    // Format takes variable arguments and cannot convert them, so the cast makes the build number
    // match "%lu".
    version.Format("Quorix v0.1.1.2 (Build %lu)<br>%s<br><hr>", static_cast<unsigned long>(kBuildNumber), kBuildDate);
    // The uptime part is written out instead of going through Block, as it comes last and takes no
    // closing rule. The first launch is a point in time and is shown as a date, the other three
    // values as durations.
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
