#include "BatchResults.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every test program runs with a home and configuration folders of its own, made empty
// for the run, so no test reads what a user has set (Qt's file dialog remembers its
// folder and view in ~/.config) or writes into the real home. A death test's child,
// started again with this environment, keeps its parent's home.
std::unique_ptr<QTemporaryDir> makeOwnHome()
{
    if (qEnvironmentVariableIsSet("EMBLO_TEST_HOME"))
        return nullptr;
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/emblo-test-home-XXXXXX"));
    if (!home->isValid())
        qFatal("The test programs' own home folder could not be made: %s", qPrintable(home->errorString()));
    const QByteArray path = QFile::encodeName(home->path());
    qputenv("EMBLO_TEST_HOME", path);
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_STATE_HOME", path + "/.local/state");
    return home;
}

} // namespace

// Window tests need an application object; the offscreen platform keeps them headless.
int main(int argc, char* argv[])
{
    const std::unique_ptr<QTemporaryDir> home = makeOwnHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Taken out before Qt and GoogleTest see the arguments, so a death test's child,
    // started again with them, does not write the batch's results.
    const std::string results = emblo::test::takeResultsOption(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!results.empty() && !emblo::test::recordResultsIn(results))
        return 2;
    return RUN_ALL_TESTS();
}
