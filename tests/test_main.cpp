#include <gtest/gtest.h>

#ifdef VORTEL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;  // window tests build widgets
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests that need no window draw offscreen; window tests run under an X server (DISPLAY set).
    if (!qEnvironmentVariableIsSet("VORTEL_TEST_GUI") || qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
