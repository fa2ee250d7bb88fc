/*
 * Draws a random 64-bit id and holds a lock named after it, so that another process can learn from
 * the id alone whether its sender lives.
 */
#include "app/instance/IPCSender.h"

#include <cstdio>
#include <string>
#include <sys/random.h>

namespace {

constexpr char kSenderKind[] = "sender";

std::string SenderName(uint64_t id)
{
    // Sixteen hex digits and the terminating null: id 255 gives 00000000000000ff.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(id));
    return name;
}

}  // namespace

IPCSender::IPCSender()
{
    if (getrandom(&m_id, sizeof m_id, 0) != static_cast<ssize_t>(sizeof m_id) || m_id == 0)
        return;
    m_life = NamedLock::Open(kSenderKind, SenderName(m_id).c_str());
    if (m_life && m_life->Created())
        m_life->Share();
    // An id that another sender holds already is no identity.
    else
        m_life.reset();
}

bool IPCSender::IsAlive(uint64_t id)
{
    return NamedLock::IsHeld(kSenderKind, SenderName(id).c_str());
}
