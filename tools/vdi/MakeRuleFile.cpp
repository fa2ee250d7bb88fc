// Compiles the readable rule source into the disassembler's rule file.
//   quorix_make_rules <rules source> <output .vdi>
#include "tools/vdi/RuleSource.h"
#include "tools/vdi/VdiFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <rules> <output.vdi>\n", argv[0]);
        return 2;
    }
    std::ifstream input(argv[1]);
    if (!input) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // Parse takes the whole source as one string, so the file is read completely first.
    std::stringstream text;
    text << input.rdbuf();
    RuleSource source;
    std::string error;
    if (!source.Parse(text.str(), error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Reached only after the source has parsed, so a faulty source leaves an existing output file
    // untouched. Failures exit with 1, wrong usage with 2.
    if (!VdiFile::WriteFile(argv[2], VdiFile::BuildRuleFile(source.GetGroups()))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
