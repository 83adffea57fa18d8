// murex21: the resident messenger.
#include <QApplication>

#include "app/murex_app.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Murex21"));
    // Closing the main window only hides it, and dialogs come and go: the program ends only through
    // its exit command.
    QApplication::setQuitOnLastWindowClosed(false);
    int rc = 0;
    {
        CMurexApp theApp;
        if (theApp.InitInstance()) rc = QApplication::exec();
        theApp.ExitInstance();
    }
    return rc;
}
