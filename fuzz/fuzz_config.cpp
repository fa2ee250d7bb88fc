// Any text parses into a tree or into an error report, in every mode; what
// parses writes out again and reads back without error.
#include "config/ConfigTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int32_t mode : {ConfigParse_Structure, ConfigParse_Variants, ConfigParse_Full}) {
        CConfigTree tree;
        tree.GetOrAddValue("a:x", ConfigKind_Int, 1, 1);
        tree.GetOrAddValue("a/b:c", ConfigKind_Rgb, 2, 2);
        if (!tree.Parse(text.c_str(), mode, mode != ConfigParse_Full)) {
            tree.GetErrorReport();
            continue;
        }
        if (mode != ConfigParse_Full)
            continue;
        CConfigTree copy;
        copy.CopyFrom(tree);
        if (!copy.Parse(tree.GetText(), ConfigParse_Variants, true))
            std::abort();  // the writer printed a form the parser refuses
    }
    return 0;
}
