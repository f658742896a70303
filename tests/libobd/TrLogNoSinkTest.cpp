#include "libobd/TrLog.h"

#include <gtest/gtest.h>

// This binary registers no sink at all, as the application does.
TEST(TrLogWithoutSinks, RecordsOfEveryLevelAreDroppedSilently)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (int level = Obd::LL_DEBUG; level <= Obd::LL_ERROR; ++level)
        OBD_TRACE(level) << "dropped " << level;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
