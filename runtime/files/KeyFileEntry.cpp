#include "runtime/files/KeyFileEntry.h"

#include <climits>
#include <cstdlib>

int32_t CKeyFileEntry::GetInt() const
{
    // strtoll skips leading white space and takes a sign; values beyond the
    // 32-bit range saturate instead of wrapping.
    const long long value = std::strtoll(m_strValue.GetString(), nullptr, 10);
    if (value < INT32_MIN)
        return INT32_MIN;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

void CKeyFileEntry::SetInt(int32_t value)
{
    m_strValue.Format("%d", value);
}
