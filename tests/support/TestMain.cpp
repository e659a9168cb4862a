#include <gtest/gtest.h>

#if defined(TLR55_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(TLR55_TEST_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// The main of every test program: the kind of Qt application the tested library needs (core,
// GUI for font metrics, widgets), offscreen unless the environment names a platform.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Fatal errors end the process with status 3; death tests fork, and Qt may run threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(TLR55_TEST_WIDGETS) || defined(TLR55_TEST_GUI)
    // Offscreen unless a platform is asked for (xcb under Xvfb shows what a desktop does).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
