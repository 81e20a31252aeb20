// Window tests run on the offscreen platform unless another one is set.

#include "platform.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // As in a run: Qt's own dialogs and menus in Russian.
    platform::loadQtRussian();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
