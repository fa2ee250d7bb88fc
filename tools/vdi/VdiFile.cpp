/*
 * Assembles the rule table and the symbol information as byte vectors and writes such vectors to
 * disk. Both builders start from Header and append little-endian sizes, so a reader knows the
 * extent of each part before reaching it. BuildSymbolFile sorts the functions, stores their
 * addresses as distances and splits the names, through SplitQualifiedName, into a shared class
 * table and short member entries. WriteFile is independent of the formats and takes the finished
 * bytes.
 */
#include "tools/vdi/VdiFile.h"

#include "runtime/crash/symbols/VdiFormat.h"
#include "tools/vdi/RuleCompressor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace VdiFile {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Writes seven bits per byte, highest group first, with the top bit set on all but the last byte:
// 300 is 2 x 128 + 44 and becomes 0x82, 0x2C. Zero still takes one byte, and five groups cover 32
// bits.
void PutNumber(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (count-- > 0)
        out.push_back(static_cast<uint8_t>(groups[count] | (count ? 0x80 : 0)));
}

}  // namespace

// The magic follows the six start bytes without its terminating null, and the rest of the header
// stays zero. It must fit in kHeaderSize - 6 bytes, since its length isn't checked.
std::vector<uint8_t> Header(const char* magic)
{
    std::vector<uint8_t> header(VdiFormat::kHeaderSize, 0);
    const char start[] = "[QX|01";
    std::memcpy(header.data(), start, 6);
    std::memcpy(header.data() + 6, magic, std::strlen(magic));
    return header;
}

std::vector<uint8_t> BuildRuleFile(const std::vector<RuleGroup>& groups)
{
    std::vector<uint8_t> out = Header(VdiFormat::kRulesMagic);
    const std::vector<uint8_t> compressed = RuleCompressor::Compress(groups);
    PutU32(out, static_cast<uint32_t>(compressed.size()));
    // The expanded size is stored next to the compressed one, ahead of the compressed data.
    PutU32(out, static_cast<uint32_t>(RuleCompressor::Expanded(groups).size()));
    out.insert(out.end(), compressed.begin(), compressed.end());
    return out;
}

void SplitQualifiedName(const std::string& name, std::string& className, std::string& member)
{
    int depth = 0;
    size_t split = std::string::npos;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        // Parentheses count as well as angle brackets, so "A<B::C>::Run" splits into "A<B::C>" and
        // "Run". The depth > 0 test keeps the ">" of "operator->" from driving the depth below
        // zero.
        if (name[i] == '<' || name[i] == '(')
            ++depth;
        else if ((name[i] == '>' || name[i] == ')') && depth > 0)
            --depth;
        else if (depth == 0 && name[i] == ':' && name[i + 1] == ':')
            split = i;
    }
    if (split == std::string::npos) {
        className.clear();
        member = name;
        return;
    }
    className = name.substr(0, split);
    member = name.substr(split + 2);
}

std::vector<uint8_t> BuildSymbolFile(uint32_t buildNumber, std::vector<SymbolFunction> functions,
                                     const std::vector<SymbolSegment>& segments)
{
    // The sort must be stable: aliases keep the caller's order, and the std::unique below, which
    // compares neighbours only, then keeps the first.
    std::stable_sort(functions.begin(), functions.end(),
              [](const SymbolFunction& a, const SymbolFunction& b) { return a.address < b.address; });
    // One name per address: the first of several aliases, in the order given.
    functions.erase(std::unique(functions.begin(), functions.end(),
                                [](const SymbolFunction& a, const SymbolFunction& b) {
                                    return a.address == b.address;
                                }),
                    functions.end());

    std::vector<uint8_t> deltas;
    for (size_t i = 0; i < functions.size(); ++i) {
        uint32_t end = 0;
        if (i + 1 < functions.size()) {
            end = functions[i + 1].address;
        } else {
            // The last function has no successor, so its segment's end bounds it: address 0x1500
            // in a segment at 0x1000 of length 0x800 gives a distance of 0x300. Comparing the
            // offset with the length avoids overflow in start + length.
            for (const SymbolSegment& segment : segments)
                if (functions[i].address >= segment.start && functions[i].address - segment.start < segment.length)
                    end = segment.start + segment.length;
            // Outside the given segments the function gets a length of 1, so the distance stays
            // positive.
            end = std::max(end, functions[i].address + 1);
        }
        PutNumber(deltas, end - functions[i].address);
    }

    // Class members refer to their class by an index of two bytes (first
    // byte 1..31), which limits the table to 3968 classes; members of the
    // classes beyond are stored whole.
    constexpr size_t kMaxClasses = 31 * 128 + 128 - 129 + 1;
    std::map<std::string, size_t> classIndex;
    std::vector<uint8_t> classes, names;
    for (const SymbolFunction& function : functions) {
        std::string className, member;
        SplitQualifiedName(function.name, className, member);
        auto known = classIndex.find(className);
        if (!className.empty() && known == classIndex.end() && classIndex.size() < kMaxClasses) {
            // The index is the number of classes before the insertion, which matches the name's
            // position in the null-separated table.
            known = classIndex.emplace(className, classIndex.size()).first;
            classes.insert(classes.end(), className.begin(), className.end());
            classes.push_back(0);
        }
        if (className.empty() || known == classIndex.end()) {
            names.insert(names.end(), function.name.begin(), function.name.end());
            names.push_back(0);
            continue;
        }
        // index = first x 128 + second - 129, with the second byte 1..128.
        const size_t value = known->second + 129;
        const size_t second = (value - 1) % 128 + 1;
        names.push_back(static_cast<uint8_t>((value - second) / 128));
        names.push_back(static_cast<uint8_t>(second));
        // The constructor and destructor codes print the whole class name,
        // so a class inside a namespace keeps its member name as written.
        if (member == className) {
            names.push_back(1);
        } else if (member == "~" + className) {
            names.push_back(2);
        } else {
            names.insert(names.end(), member.begin(), member.end());
        }
        names.push_back(0);
    }

    std::vector<uint8_t> out = Header(VdiFormat::kSymbolsMagic);
    PutU32(out, buildNumber);
    // The 4 covers the first function's address, which is written directly before the distances
    // and from which they are added up.
    PutU32(out, static_cast<uint32_t>(deltas.size() + 4));
    PutU32(out, static_cast<uint32_t>(classes.size()));
    PutU32(out, static_cast<uint32_t>(names.size()));
    // This is a count of segments, while the three sizes before it are in bytes.
    PutU32(out, static_cast<uint32_t>(segments.size()));
    PutU32(out, functions.empty() ? 0 : functions.front().address);
    out.insert(out.end(), deltas.begin(), deltas.end());
    out.insert(out.end(), classes.begin(), classes.end());
    out.insert(out.end(), names.begin(), names.end());
    for (const SymbolSegment& segment : segments) {
        PutU32(out, segment.start);
        PutU32(out, segment.length);
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data)
{
    // Writing goes to a temporary name, so a failed write leaves an existing file at path as it
    // was.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // Buffered data may reach the disk only in fclose, so its result counts too. It is tested
    // first so that the file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace VdiFile
