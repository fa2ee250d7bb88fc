/*
 * Gets the fallback texts for unknown and absent values from the runtime's language service.
 */
#include "audio/titles/TechnicalText.h"

#include "runtime/RuntimeServices.h"

CString TechnicalText_Unknown()
{
    return GetRuntimeServices().GetLanguageText("QuorixLang.Metadata.General.Value|Unknown");
}

CString TechnicalText_None()
{
    return GetRuntimeServices().GetLanguageText("QuorixLang.Metadata.General.Value|None");
}
