#pragma once
// The built-in effects of the program's visual-effects window, in mode order.

#include "components/xvf/SkinMgr_XVF.h"

CSkinMgr_XVF::Modes MakeBuiltinXVFModes(CSkinMgr_XVF& window);
