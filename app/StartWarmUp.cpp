/*
 * Loads both on one thread; Finish may be called repeatedly, as joinable() is false after joining.
 */
#include "app/StartWarmUp.h"

#include "config/ConfigScanners.h"
#include "platform/qt/FontConfiguration.h"

StartWarmUp::StartWarmUp()
    : m_thread([] {
        quorix::qt::LoadFontConfiguration();
        ConfigScanners_Get();
    })
{
}

void StartWarmUp::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
}
