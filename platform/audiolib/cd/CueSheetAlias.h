#pragma once
// libcdio reads the sectors of a cue sheet from the file named as the sheet
// with "bin" in place of its last three letters, whatever the sheet's FILE
// line names: a sheet named otherwise than its image (as every sheet but one
// of several over one image is) finds no disc, or reads the wrong file. An
// alias is a private folder in which a link to the sheet and a link to the
// image it names share one name, for libcdio to open instead. Any thread.

#include <filesystem>
#include <memory>
#include <string>

namespace audiolib {

class CueSheetAlias {
public:
    // Null where libcdio finds the image by itself, where the path is no cue
    // sheet naming an existing file, or where no folder could be made (the
    // path is then opened as it is, as before).
    static std::unique_ptr<CueSheetAlias> For(const std::string& path);
    // Removes the folder: libcdio opens the image again on each read, so the
    // alias lives as long as the device opened through it.
    ~CueSheetAlias();
    CueSheetAlias(const CueSheetAlias&) = delete;
    CueSheetAlias& operator=(const CueSheetAlias&) = delete;

    // The sheet's link, for libcdio to open.
    std::string Sheet() const { return (m_folder / "image.cue").string(); }

private:
    explicit CueSheetAlias(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    std::filesystem::path m_folder;
};

}  // namespace audiolib
