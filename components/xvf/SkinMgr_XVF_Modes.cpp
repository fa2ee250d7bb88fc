/*
 * Builds the four built-in effects for one window and places each at its own mode's index in the
 * returned set; they are only constructed here and load their skin and settings later, in Init.
 */
#include "components/xvf/SkinMgr_XVF_Modes.h"

#include "components/xvf/SkinMgr_XVF_Oscilloscope.h"
#include "components/xvf/SkinMgr_XVF_SpecAnalyzer.h"
#include "components/xvf/SkinMgr_XVF_VUMeter.h"
#include "components/xvf/SkinMgr_XVF_VoicePrint.h"

CSkinMgr_XVF::Modes MakeBuiltinXVFModes(CSkinMgr_XVF& window)
{
    CSkinMgr_XVF::Modes modes;
    modes[CSkinMgr_XVF::Mode_SpecAnalyzer] = std::make_unique<CSkinMgr_XVF_SpecAnalyzer>(window);
    modes[CSkinMgr_XVF::Mode_Oscilloscope] = std::make_unique<CSkinMgr_XVF_Oscilloscope>(window);
    modes[CSkinMgr_XVF::Mode_VUMeter] = std::make_unique<CSkinMgr_XVF_VUMeter>(window);
    modes[CSkinMgr_XVF::Mode_VoicePrint] = std::make_unique<CSkinMgr_XVF_VoicePrint>(window);
    return modes;
}
