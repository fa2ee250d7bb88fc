#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorix::test {

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file with the bytes.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in the folder, sorted.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder's path lengthened to exactly that many bytes by names of up to 200 bytes
// each, as deep music folders with long album names run; the folders are not made.
inline std::filesystem::path PathOfLength(const std::filesystem::path& folder, size_t length)
{
    std::string path = folder.string();
    while (path.size() + 1 < length) {
        const size_t left = length - path.size() - 1;
        // A single byte left over could not be a name of its own.
        const size_t name = std::min<size_t>(200, left) - (left > 200 && left - 200 == 1 ? 1 : 0);
        path += "/" + std::string(name, 'a');
    }
    return path;
}

}  // namespace quorix::test
