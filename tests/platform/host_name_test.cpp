/*
 * Checks that the local host name is the node name uname reports, cut to kHostNameMax bytes and
 * free of NULs.
 */
#include "platform/host_name.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

using namespace murex;

TEST(HostName, IsTheSystemNameCutToTheLimit)
{
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    const std::string expected = std::string(names.nodename).substr(0, kHostNameMax);
    const std::string name = localHostName();
    EXPECT_EQ(name, expected);
    EXPECT_LE(name.size(), kHostNameMax);
    EXPECT_EQ(name.find('\0'), std::string::npos);
}
