#pragma once
// Builds configuration text from full value names ("a/b:c") and their
// right-hand sides, nesting the blocks as the configuration language wants.

#include <map>
#include <string>
#include <vector>

namespace quorix::test {

class SkinConfigText {
public:
    // rhs is everything after the value name, e.g. "[rgb:1,1] #FFFFFF" or "\"Name\"".
    SkinConfigText& Set(const std::string& fullName, const std::string& rhs)
    {
        const size_t colon = fullName.find(':');
        Block* block = &m_root;
        size_t start = 0;
        const std::string path = fullName.substr(0, colon);
        while (start <= path.size()) {
            const size_t slash = std::min(path.find('/', start), path.size());
            block = &block->blocks[path.substr(start, slash - start)];
            start = slash + 1;
        }
        block->values[fullName.substr(colon + 1)] = rhs;
        return *this;
    }

    std::string Text() const { return Write(m_root); }

private:
    struct Block {
        std::map<std::string, std::string> values;
        std::map<std::string, Block> blocks;
    };

    static std::string Write(const Block& block)
    {
        std::string out;
        for (const auto& [name, rhs] : block.values)
            out += name + ": " + rhs + ";\n";
        for (const auto& [name, child] : block.blocks)
            out += name + " {\n" + Write(child) + "}\n";
        return out;
    }

    Block m_root;
};

}  // namespace quorix::test
