// Parsing, validating and writing configuration texts.
#include "config/ConfigTree.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A settings store shaped like the program's: about 180 settings of every
// kind in 30 blocks under "quorix_cfg".
void RegisterSettings(CConfigTree& tree)
{
    // Integer division puts three sub-blocks into each outer block: b = 7 gives "block_2/sub_7".
    // Thirty rounds of six settings make the 180. The two limits after the kind are both 2 for
    // position, which is why it alone sets a second number.
    for (int b = 0; b < 30; ++b) {
        const std::string block = "quorix_cfg/block_" + std::to_string(b / 3) + "/sub_" + std::to_string(b);
        tree.GetOrAddValue((block + ":enabled").c_str(), ConfigKind_Bool, 1, 1).SetFirstBool(true);
        tree.GetOrAddValue((block + ":size").c_str(), ConfigKind_Int, 1, 1).SetFirstInt(25);
        tree.GetOrAddValue((block + ":position").c_str(), ConfigKind_Int, 2, 2).SetFirstInt(10).SetNextInt(-20);
        tree.GetOrAddValue((block + ":scale").c_str(), ConfigKind_Float, 1, 1).SetFirstDouble(3.1);
        tree.GetOrAddValue((block + ":color").c_str(), ConfigKind_Rgb, 1, 1).SetFirstColor(0x2A2A2A);
        tree.GetOrAddValue((block + ":format").c_str(), ConfigKind_String, 1, 1).SetFirstString("%artist - %title");
    }
}

void BM_ParseAndValidateSettings(benchmark::State& state)
{
    // One tree only supplies the text. The other is registered identically, so the paths in that
    // text are ones it already knows.
    CConfigTree source;
    RegisterSettings(source);
    const CString text = source.GetText();
    CConfigTree settings;
    RegisterSettings(settings);
    for (auto _ : state) {
        // A failed parse short-circuits the check for incomplete values, and the timing then
        // covers the parse alone.
        const bool parsed = settings.Parse(text, ConfigParse_Variants, true);
        CStringList missing, shortOnes;
        benchmark::DoNotOptimize(parsed && !settings.FindIncompleteValues(missing, shortOnes));
    }
    state.SetLabel(std::to_string(text.GetLength()) + " bytes");
}
BENCHMARK(BM_ParseAndValidateSettings)->Unit(benchmark::kMicrosecond);

// 10,000 lines in the skin files' form: value specifications and variants.
std::string SkinText()
{
    std::string text = "quorix_skin\r\n{\r\n";
    // Each panel takes nine lines: its name, two braces and six settings. The count starts at 2
    // for the two header lines, so panels are named 2, 11, 20 and so on up to 9992. That is 1111
    // panels, and 10,002 lines with the header and the last brace.
    for (int line = 2; line < 9998;) {
        text += "\tpanel_" + std::to_string(line) + "\r\n\t{\r\n";
        text += "\t\tsize:     [int:2,2] 120 -40;\r\n";
        text += "\t\tvisible:  [bool:1,1] true;\r\n";
        text += "\t\talpha:    [float:1,1] 0.75;\r\n";
        text += "\t\tcaption:  [string:1,1] \"Play \\\"now\\\"\"; // shown on hover\r\n";
        text += "\t\tfade:     [rgb:2,2] 001!#FF8000 128!#102030:80;\r\n";
        text += "\t\tcursor:   [ident:1,1] hand;\r\n";
        text += "\t}\r\n";
        line += 9;
    }
    return text + "}\r\n";
}

void BM_ParseTenThousandLines(benchmark::State& state)
{
    const std::string text = SkinText();
    // The tree outlives the passes, so from the second pass on the text is parsed into a tree that
    // has already taken it once.
    CConfigTree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.Parse(text.c_str(), ConfigParse_Full, false));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseTenThousandLines)->Unit(benchmark::kMillisecond);

void BM_WriteTenThousandLines(benchmark::State& state)
{
    CConfigTree tree;
    // Building and parsing the text stay outside the loop, so only the writing is timed.
    tree.Parse(SkinText().c_str(), ConfigParse_Full, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.GetText());
}
BENCHMARK(BM_WriteTenThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
