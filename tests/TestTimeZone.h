#pragma once
// A test in Central European time, whose offset changes on the last Sundays
// of March and October, given as a rule so that no zone database is needed;
// the zone the test process had comes back after it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace quorix::test {

class CentralEuropeanTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        m_hadTz = old != nullptr;
        if (old)
            m_oldTz = old;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

}  // namespace quorix::test
