/*
 * Runs the GoogleMock tests between making and removing a temporary home.
 */
#include <gmock/gmock.h>

#include "test_env.h"

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    murex::test::prepareTestHome();
    const int rc = RUN_ALL_TESTS();
    murex::test::removeTestHome();
    return rc;
}
