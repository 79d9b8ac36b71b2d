#include "BatchResults.h"

#include <QApplication>
#include <gtest/gtest.h>

// Window tests need an application object; the offscreen platform keeps them headless.
int main(int argc, char* argv[])
{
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
