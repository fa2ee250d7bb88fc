#include "app/window/FirstFrameSignal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string Named(int fd) { return std::to_string(fd); }

// A launcher's pipe hears the line once and is closed; the programs the
// player starts neither inherit it nor see the variable.
TEST(FirstFrameSignal, APassedPipeHearsTheFirstFrameOnceAndIsClosed)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    setenv("QUORIX_FIRST_FRAME_FD", Named(ends[1]).c_str(), 1);
    TakeFirstFrameDescriptor();
    EXPECT_EQ(std::getenv("QUORIX_FIRST_FRAME_FD"), nullptr);
    EXPECT_TRUE(fcntl(ends[1], F_GETFD) & FD_CLOEXEC);
    SignalFirstFrame();
    SignalFirstFrame();
    char heard[64] = {};
    EXPECT_EQ(read(ends[0], heard, sizeof heard), 12);
    EXPECT_STREQ(heard, "first-frame\n");
    EXPECT_EQ(read(ends[0], heard, sizeof heard), 0) << "the write end stayed open";
    close(ends[0]);
}

// A number that names no passed pipe is never written to or closed: the
// program may have opened a file of its own under it.
TEST(FirstFrameSignal, ANumberThatNamesNoPassedPipeLeavesTheProgramsOwnDescriptorsAlone)
{
    FILE* own = std::tmpfile();
    ASSERT_NE(own, nullptr);
    const int fd = fileno(own);
    for (const std::string& value : {Named(fd), Named(1000), std::string("3x"), std::string("")}) {
        setenv("QUORIX_FIRST_FRAME_FD", value.c_str(), 1);
        TakeFirstFrameDescriptor();
        SignalFirstFrame();
        EXPECT_NE(fcntl(fd, F_GETFD), -1) << value;
        EXPECT_EQ(lseek(fd, 0, SEEK_END), 0) << value;
    }
    std::fclose(own);
}

}  // namespace
