#pragma once
// The playlist, or the selection, written as a document from a playlist
// template: a listing of the songs, or the groups with their songs.

#include "platform/mfc/Afx.h"

#include <vector>

class CSong;
struct ExportTemplate;

// Both leave the error text and return false when there is nothing to export,
// a template file cannot be read or the output cannot be written; an existing
// output file then stays as it was.
bool ExportTemplateListing(const CString& outputPath, const std::vector<CSong*>& entries,
                           const ExportTemplate& exportTemplate, CString& error);
// Songs before the first group head belong to no group and are left out.
bool ExportTemplateGrouping(const CString& outputPath, const std::vector<CSong*>& entries,
                            const ExportTemplate& exportTemplate, CString& error);
