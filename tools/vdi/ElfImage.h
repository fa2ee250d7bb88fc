#pragma once
// Just enough of an ELF64 file for the debug-file tools: its sections, its
// executable load segments and its function symbols.

#include <cstdint>
#include <string>
#include <vector>

class ElfImage {
public:
    struct Section {
        std::string name;
        uint64_t address;
        uint64_t offset;
        uint64_t size;
        bool executable;
    };

    struct Function {
        uint64_t address;
        std::string name;   // as stored (mangled)
    };

    bool Load(const std::string& path, std::string& error);

    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
    const std::vector<Section>& GetSections() const { return m_sections; }
    const Section* FindSection(const std::string& name) const;

    // Executable load segments as (start, length).
    std::vector<std::pair<uint64_t, uint64_t>> ExecutableSegments() const;

    // Function symbols of .symtab, or of .dynsym when the file is stripped.
    std::vector<Function> Functions() const;

private:
    std::string TextAt(uint64_t offset) const;
    template <typename T>
    bool Read(uint64_t offset, T& value) const;

    std::vector<uint8_t> m_bytes;
    std::vector<Section> m_sections;
    uint64_t m_programHeaders = 0;
    uint16_t m_programHeaderCount = 0;
};
