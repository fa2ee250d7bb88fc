/*
 * Decides whether a cue sheet needs an alias and builds it. For takes the image's name from the
 * sheet, checks whether libcdio would reach that image unaided, and otherwise makes a temporary
 * folder with two links, image.cue and image.bin. The returned object owns the folder and deletes
 * it when destroyed.
 */
#include "platform/audiolib/cd/CueSheetAlias.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <strings.h>

namespace fs = std::filesystem;

namespace audiolib {

namespace {

bool IsCueSheet(const fs::path& path) { return strcasecmp(path.extension().c_str(), ".cue") == 0; }

// The file the sheet's first FILE line names ("FILE "<name>" BINARY" or
// "FILE <name> BINARY"), found from the sheet's folder.
std::optional<fs::path> NamedImage(const fs::path& sheet)
{
    std::ifstream in(sheet);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find_first_not_of(" \t");
        // The blank must come right after the four letters, so a line starting with "FILENAME" is
        // passed over.
        if (at == std::string::npos || line.compare(at, 4, "FILE") != 0 || line.find_first_of(" \t", at) != at + 4)
            continue;
        at = line.find_first_not_of(" \t", at + 4);
        if (at == std::string::npos)
            return std::nullopt;
        const bool quoted = line[at] == '"';
        if (quoted)
            ++at;
        // A quoted name runs to the closing quote and may contain blanks: FILE "my disc.bin"
        // BINARY gives my disc.bin. An unquoted one also stops at the carriage return of a DOS
        // line.
        const size_t end = line.find_first_of(quoted ? "\"" : " \t\r", at);
        const fs::path name = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        return name.empty() ? std::nullopt : std::optional(sheet.parent_path() / name);
    }
    return std::nullopt;
}

// Whether libcdio takes the image by itself: it reads the sheet's name with
// "bin" for its last three letters, and only where these are "cue".
bool LibcdioFinds(const fs::path& sheet, const fs::path& image)
{
    std::string own = sheet.string();
    if (own.size() < 3 || own.compare(own.size() - 3, 3, "cue") != 0)
        return false;
    own.replace(own.size() - 3, 3, "bin");
    std::error_code error;
    // Compares the files themselves, not their names, so links and differently written paths
    // match. If the guessed file is missing the result is false.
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
    // A relative link target would be looked up from the temporary folder, so both targets are
    // made absolute.
    const fs::path sheetTarget = fs::absolute(sheet, error);
    if (error)
        return nullptr;
    const fs::path imageTarget = fs::absolute(*image, error);
    if (error)
        return nullptr;
    std::string folder = (fs::temp_directory_path(error) / "quorix-cd-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in place.
    if (error || !mkdtemp(folder.data()))
        return nullptr;
    // From here the alias owns the folder: if a link fails, returning null also removes it.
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
