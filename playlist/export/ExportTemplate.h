#pragma once
// One export template of the catalogue: a folder under "templates" with its
// part files and the description read from its "template.cfg".

#include "platform/mfc/Afx.h"

#include <memory>
#include <vector>

// A text that the template wants written differently; found where it begins.
struct TemplateReplacement {
    CString strPlain;
    CString strOutput;
};

struct ExportTemplate {
    CString strFolder;
    CString strName;
    CString strVersion;
    CString strDate;
    CString strExtension;
    CString strAuthorName;
    CString strAuthorContact;
    bool bComplete = false;
    bool bHTML = false;
    std::vector<std::unique_ptr<TemplateReplacement>> vecReplacements;
    // Names relative to the template folder, checked to stay inside it.
    CStringArray arAdditionalFiles;
};
