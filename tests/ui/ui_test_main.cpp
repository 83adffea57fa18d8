// The main of the widget tests: an offscreen QApplication in a fresh test home.
#include <gmock/gmock.h>

#include <QApplication>

#include "test_env.h"

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    murex::test::prepareTestHome();
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    murex::test::removeTestHome();
    return rc;
}
