// The calculator: the application object, the main window and its tape; nothing else.

#include "calc_version.h"
#include "frmcalc.h"
#include "pictures.h"
#include "spisok.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(CALC_TITLE));
    QApplication::setApplicationVersion(QStringLiteral(CALC_VERSION_STRING));
    QApplication::setOrganizationName(QStringLiteral(CALC_COMPANY));
    QApplication::setWindowIcon(ui::appIcon());
    // The program ends only through the main window's shut-down, which writes the tape.
    QApplication::setQuitOnLastWindowClosed(false);

    ui::frmCalc window(ui::defaultLogPath());
    window.start();
    return app.exec();
}
