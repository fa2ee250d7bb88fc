#include "platform/audiolib/cd/CueSheetAlias.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace audiolib {

namespace {

bool IsCueSheet(const fs::path& path)
{
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".cue";
}

// The file the sheet's first FILE line names ("FILE "<name>" BINARY" or
// "FILE <name> BINARY"), found from the sheet's folder.
std::optional<fs::path> NamedImage(const fs::path& sheet)
{
    std::ifstream in(sheet);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, 5, "FILE ") != 0)
            continue;
        at = line.find_first_not_of(" \t", at + 5);
        if (at == std::string::npos)
            return std::nullopt;
        const bool quoted = line[at] == '"';
        if (quoted)
            ++at;
        const size_t end = line.find_first_of(quoted ? "\"" : " \t\r", at);
        const fs::path name = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        return name.empty() ? std::nullopt : std::optional(sheet.parent_path() / name);
    }
    return std::nullopt;
}

// The image libcdio takes for the sheet: none unless the name ends in "cue".
bool LibcdioFinds(const fs::path& sheet, const fs::path& image)
{
    std::string own = sheet.string();
    if (own.size() < 3 || own.compare(own.size() - 3, 3, "cue") != 0)
        return false;
    own.replace(own.size() - 3, 3, "bin");
    std::error_code error;
    return fs::equivalent(own, image, error);
}

}  // namespace

std::unique_ptr<CueSheetAlias> CueSheetAlias::For(const std::string& path)
{
    const fs::path sheet = path;
    if (!IsCueSheet(sheet))
        return nullptr;
    const std::optional<fs::path> image = NamedImage(sheet);
    std::error_code error;
    if (!image || !fs::is_regular_file(*image, error) || LibcdioFinds(sheet, *image))
        return nullptr;
    const fs::path sheetTarget = fs::absolute(sheet, error);
    const fs::path imageTarget = error ? fs::path() : fs::absolute(*image, error);
    std::string folder = (fs::temp_directory_path(error) / "quorix-cd-XXXXXX").string();
    if (error || !mkdtemp(folder.data()))
        return nullptr;
    std::unique_ptr<CueSheetAlias> alias(new CueSheetAlias(folder));
    fs::create_symlink(sheetTarget, alias->Sheet(), error);
    if (!error)
        fs::create_symlink(imageTarget, alias->m_folder / "image.bin", error);
    return error ? nullptr : std::move(alias);
}

CueSheetAlias::~CueSheetAlias()
{
    std::error_code error;
    fs::remove_all(m_folder, error);
}

}  // namespace audiolib
