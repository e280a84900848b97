// The process's interruptions: the first signal decides the exit status.

#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(Interruptions, TheFirstSignalDecides)
{
    EXPECT_EQ(interruption_status(), 0);
    catch_interruptions();
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_EQ(interruption_status(), 143);
}

} // namespace
