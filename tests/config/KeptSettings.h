#pragma once
// The settings and formatter stores as a test found them, put back when it
// ends: a value one test sets never reaches the next in the same program.
// Put back after the test's own tear-down, once nothing holds a value of them.

#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"

namespace quorix::test {

class KeptSettings {
public:
    KeptSettings()
    {
        m_settings.CopyFrom(g_ConfigSettings);
        m_formatters.CopyFrom(g_ConfigFormater);
    }
    ~KeptSettings()
    {
        g_ConfigSettings.CopyFrom(m_settings);
        g_ConfigFormater.CopyFrom(m_formatters);
        PublishedSettings::Publish();
    }
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

private:
    CConfigTree m_settings;
    CConfigTree m_formatters;
};

}  // namespace quorix::test
