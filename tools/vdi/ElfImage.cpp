/*
 * Loads an ELF64 file into memory and answers questions about its sections, executable segments
 * and function symbols. Load checks the header and builds the section list; the queries then work
 * from that list and the retained bytes, so they need a successful Load first. Structures are
 * copied out by Read and names by TextAt, both of which check offsets against the file size.
 */
#include "tools/vdi/ElfImage.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>

template <typename T>
bool ElfImage::Read(uint64_t offset, T& value) const
{
    // The offset is compared first so that the subtraction cannot wrap below zero.
    if (offset > m_bytes.size() || m_bytes.size() - offset < sizeof(T))
        return false;
    std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
    return true;
}

std::string ElfImage::TextAt(uint64_t offset) const
{
    if (offset >= m_bytes.size())
        return {};
    const char* text = reinterpret_cast<const char*>(m_bytes.data() + offset);
    // The length is bounded by the bytes left, so a name without a terminator stops at the end of
    // the file.
    return std::string(text, strnlen(text, m_bytes.size() - offset));
}

bool ElfImage::Load(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    if (!Read(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        error = path + " is not a little-endian ELF64 file";
        return false;
    }
    m_programHeaders = header.e_phoff;
    m_programHeaderCount = header.e_phnum;

    std::vector<Elf64_Shdr> headers(header.e_shnum);
    for (size_t i = 0; i < headers.size(); ++i) {
        if (!Read(header.e_shoff + i * sizeof(Elf64_Shdr), headers[i])) {
            error = "truncated section headers";
            return false;
        }
    }
    // Without a valid name table the sections are still listed, but with empty names, so
    // FindSection cannot find them by name.
    const Elf64_Shdr* names = header.e_shstrndx < headers.size() ? &headers[header.e_shstrndx] : nullptr;
    m_sections.clear();
    for (const Elf64_Shdr& section : headers) {
        const std::string name = names ? TextAt(names->sh_offset + section.sh_name) : std::string();
        m_sections.push_back({name, section.sh_addr, section.sh_offset, section.sh_size,
                              (section.sh_flags & SHF_EXECINSTR) != 0});
    }
    return true;
}

// The pointer refers into m_sections and is valid only until the next Load. Among equal names the
// first wins.
const ElfImage::Section* ElfImage::FindSection(const std::string& name) const
{
    for (const Section& section : m_sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

std::vector<std::pair<uint64_t, uint64_t>> ElfImage::ExecutableSegments() const
{
    std::vector<std::pair<uint64_t, uint64_t>> segments;
    for (uint16_t i = 0; i < m_programHeaderCount; ++i) {
        Elf64_Phdr header;
        // A program header that cannot be read is skipped like one of another kind.
        if (Read(m_programHeaders + i * sizeof(Elf64_Phdr), header) && header.p_type == PT_LOAD &&
            (header.p_flags & PF_X))
            segments.emplace_back(header.p_vaddr, header.p_memsz);
    }
    return segments;
}

std::vector<ElfImage::Function> ElfImage::Functions() const
{
    std::vector<Function> functions;
    for (const char* table : {".symtab", ".dynsym"}) {
        const Section* symbols = FindSection(table);
        const Section* strings = FindSection(std::strcmp(table, ".symtab") == 0 ? ".strtab" : ".dynstr");
        if (!symbols || !strings)
            continue;
        for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= symbols->size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            if (!Read(symbols->offset + at, symbol))
                break;
            // Symbols without an address, such as unresolved imports, name no code in this file.
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 ||
                strings->offset + symbol.st_name >= m_bytes.size())
                continue;
            functions.push_back({symbol.st_value, TextAt(strings->offset + symbol.st_name)});
        }
        // The dynamic table is consulted only when the full one gave no functions, so the two are
        // not mixed.
        if (!functions.empty())
            break;
    }
    return functions;
}
