#include <gmock/gmock.h>

#include <QCoreApplication>

#include "test_env.h"

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    murex::test::prepareTestHome();
    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    murex::test::removeTestHome();
    return rc;
}
