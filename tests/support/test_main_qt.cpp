// The main of the Qt tests: a QCoreApplication, or with MUREX_TEST_GUI an offscreen QApplication for
// widget tests, in a fresh test home.
#include <gmock/gmock.h>

#ifdef MUREX_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include "test_env.h"

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    murex::test::prepareTestHome();
    int rc = 0;
    {
        TestApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    murex::test::removeTestHome();
    return rc;
}
