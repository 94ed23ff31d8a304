#include <QFile>
#include <QTemporaryDir>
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
    // What Qt keeps for the user (the file panel's last folder and its history) goes to a configuration folder of
    // this run's own: no run finds what another left there, and the user's own settings stay as they were.
    QTemporaryDir config;
    if (config.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Tests that need no window draw offscreen; window tests run under an X server (DISPLAY set).
    if (!qEnvironmentVariableIsSet("VORTEL_TEST_GUI") || qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
