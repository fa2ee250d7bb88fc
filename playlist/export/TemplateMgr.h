#pragma once
// The catalogue of export templates: the folders "templates/playlist_*" and
// "templates/stats_*" in the program folder, each described by its
// "template.cfg", and the encoding every value passes before it goes into a
// template.

#include "playlist/export/ExportTemplate.h"

#include <memory>
#include <vector>

class TemplateMgr {
public:
    TemplateMgr() = default;
    TemplateMgr(const TemplateMgr&) = delete;
    TemplateMgr& operator=(const TemplateMgr&) = delete;

    bool Init();
    void Scan();

    int GetPlaylistTemplateCount() const { return static_cast<int>(m_vecPlaylist.size()); }
    ExportTemplate* GetPlaylistTemplate(int index) const;
    int GetStatsTemplateCount() const { return static_cast<int>(m_vecStats.size()); }
    ExportTemplate* GetStatsTemplate(int index) const;

    // The text with the HTML entities (for an HTML template) and the
    // template's replacement entries applied, left to right.
    static CString ApplyReplacements(const ExportTemplate& exportTemplate, const CString& text);

private:
    using TemplateList = std::vector<std::unique_ptr<ExportTemplate>>;
    static void ScanKind(const char* prefix, const std::vector<CString>& partFiles, const char* kindName,
                         TemplateList& list);

    TemplateList m_vecPlaylist;
    TemplateList m_vecStats;
};

// The program's template manager, set by the start-up.
extern TemplateMgr* GTemplateMgr;
