#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "(unset)";
}

} // namespace

// velomir_add_gtest gives every case the C locale, so that texts do not follow the machine's, and the offscreen
// platform. Handed to CTest as one list, the two once arrived as the first alone.
TEST(TestEnvironment, EveryCaseRunsInTheCLocaleOffscreen)
{
    EXPECT_EQ(variable("LC_ALL"), "C");
    EXPECT_EQ(variable("QT_QPA_PLATFORM"), "offscreen");
}
