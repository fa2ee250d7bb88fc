// Measures the disassembler against objdump over the .text of a program:
// the share of instructions that decode to the same length and mnemonic.
//   quorix_disasm_compare <executable> <ia32.vdi> [minimum percent]
// Prints the percentage and the most frequent differences; fails when the
// share is below the minimum.
#include "runtime/crash/disassembly/X86Disassembler.h"
#include "tools/vdi/ElfImage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One instruction as objdump lists it: its address, its byte count and the text after the bytes.
struct Listed {
    uint64_t address;
    size_t length;
    std::string text;
};

// objdump's listing, run without a shell so that the path is only a path.
bool RunObjdump(const std::string& executable, std::string& output)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Standard output becomes the pipe's write end; the original descriptors are then surplus
        // and are closed before objdump starts.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // The width of 16 keeps an instruction's bytes on one line, since x86 instructions have at
        // most 15; a continuation line would be parsed as another instruction. The "--" stops a
        // path starting with a dash from being read as an option.
        execlp("objdump", "objdump", "-d", "-M", "intel", "--insn-width=16", "-j", ".text", "--",
               executable.c_str(), static_cast<char*>(nullptr));
        // Reached only when execlp fails. The status 127 makes the parent report failure, and
        // _exit leaves the stdio buffers copied from the parent unflushed.
        _exit(127);
    }
    // The parent must drop its write end, or the read loop below would never see the end of the
    // output.
    close(pipeEnds[1]);
    char buffer[65536];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    // Waiting comes after the pipe is drained; a child blocked on a full pipe could not exit.
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<Listed> ParseListing(const std::string& output)
{
    std::vector<Listed> listed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // "  401000:\t48 89 e5             \tmov    rbp,rsp"
        const size_t colon = line.find(":\t");
        if (colon == std::string::npos)
            continue;
        char* end = nullptr;
        const uint64_t address = std::strtoull(line.c_str(), &end, 16);
        // The hexadecimal number must run right up to the colon, which rejects other lines that
        // happen to contain a colon and a tab.
        if (end != line.c_str() + colon)
            continue;
        const size_t tab = line.find('\t', colon + 2);
        const std::string bytes = line.substr(colon + 2, tab == std::string::npos ? std::string::npos : tab - colon - 2);
        std::istringstream hex(bytes);
        size_t length = 0;
        for (std::string byte; hex >> byte;)
            ++length;
        // The sample line above gives address 0x401000, length 3 and the text from "mov" on. A
        // line without a second tab keeps its length but has empty text.
        listed.push_back({address, length, tab == std::string::npos ? "" : line.substr(tab + 1)});
    }
    return listed;
}

// Returns the first word that is not a prefix, so "rep stos" yields "stos" and differences in
// prefixes do not count. Text holding nothing but prefixes yields an empty string.
std::string Mnemonic(const std::string& text)
{
    static const std::set<std::string> prefixes = {"lock", "rep", "repz", "repe", "repnz", "repne", "data16",
                                                   "data32", "addr32", "cs", "ds", "es", "ss", "fs", "gs",
                                                   "notrack", "bnd", "xacquire", "xrelease"};
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (prefixes.count(word) || word.rfind("rex", 0) == 0)
            continue;
        return word;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <executable> <ia32.vdi> [minimum percent]\n", argv[0]);
        return 2;
    }
    const double minimum = argc > 3 ? std::atof(argv[3]) : 0.0;
    ElfImage image;
    std::string error;
    if (!image.Load(argv[1], error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const ElfImage::Section* text = image.FindSection(".text");
    if (!text || text->offset + text->size > image.GetBytes().size()) {
        std::fprintf(stderr, "%s has no .text\n", argv[1]);
        return 1;
    }
    std::string output;
    if (!RunObjdump(argv[1], output)) {
        std::fprintf(stderr, "objdump failed\n");
        return 1;
    }
    const std::vector<Listed> listed = ParseListing(output);

    X86Disassembler disassembler(image.GetBytes().data() + text->offset, text->size, text->address, 0);
    if (!disassembler.LoadRuleFile(argv[2])) {
        std::fprintf(stderr, "cannot load the rule file %s\n", argv[2]);
        return 1;
    }
    size_t same = 0;
    std::map<std::string, size_t> differences;
    std::map<std::string, std::string> examples;
    for (const Listed& instruction : listed) {
        char decoded[X86Disassembler::kMaxText];
        // The decoder is given an offset into the section, while the listing holds addresses,
        // hence the subtraction.
        const size_t length = disassembler.DecodeInstruction(instruction.address - text->address, decoded, sizeof decoded);
        const std::string expected = Mnemonic(instruction.text);
        if (length == instruction.length && Mnemonic(decoded) == expected) {
            ++same;
            continue;
        }
        // Differences are grouped by objdump's mnemonic. A wrong length gets its own group,
        // whether or not the mnemonic agrees.
        const std::string key = expected + (length == instruction.length ? "" : " (length)");
        // The count is zero only at the first occurrence of a key, so the first example is kept.
        if (!differences[key]++)
            examples[key] = instruction.text + "  |  " + decoded;
    }
    const double percent = listed.empty() ? 0.0 : 100.0 * static_cast<double>(same) / static_cast<double>(listed.size());
    std::vector<std::pair<size_t, std::string>> sorted;
    for (const auto& [key, count] : differences)
        sorted.emplace_back(count, key);
    // Sorting through reverse iterators puts the largest counts first.
    std::sort(sorted.rbegin(), sorted.rend());
    for (size_t i = 0; i < sorted.size() && i < 25; ++i)
        std::printf("%8zu  %-24s %s\n", sorted[i].first, sorted[i].second.c_str(), examples[sorted[i].second].c_str());
    std::printf("%zu of %zu instructions match objdump: %.2f%%\n", same, listed.size(), percent);
    // An empty listing fails even with the default minimum of 0, as nothing was compared.
    return listed.empty() || percent < minimum ? 1 : 0;
}
