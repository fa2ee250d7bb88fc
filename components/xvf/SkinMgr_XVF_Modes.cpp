#include "components/xvf/SkinMgr_XVF_Modes.h"

#include "components/xvf/SkinMgr_XVF_MinimalMode.h"

// Each slot gets its effect's own class once that exists; until then the
// minimal effect draws in all four.
CSkinMgr_XVF::Modes MakeBuiltinXVFModes(CSkinMgr_XVF& window)
{
    CSkinMgr_XVF::Modes modes;
    for (auto& mode : modes)
        mode = std::make_unique<CSkinMgr_XVF_MinimalMode>(window);
    return modes;
}
