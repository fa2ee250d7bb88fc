/*
 * Triggers fontconfig's own initialisation, which loads the configuration and the fonts.
 */
#include "platform/qt/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace quorix::qt {

void LoadFontConfiguration()
{
    FcInit();
}

}  // namespace quorix::qt
