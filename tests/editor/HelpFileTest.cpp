#include "editor/HelpFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace emblo::test {
namespace {

    // Compared as text, so a failure shows the paths.
    std::string text(const QString& path)
    {
        return path.toStdString();
    }

    // A prefix as an install lays it out: the program's bin folder and the data folder.
    struct InstallTree {
        QTemporaryDir root;
        QString program = root.filePath(QStringLiteral("bin"));
        QString data = root.filePath(QStringLiteral("share/emblo"));

        InstallTree()
        {
            QDir().mkpath(program);
            QDir().mkpath(data);
        }

        static QString helpIn(const QString& folder)
        {
            return QDir(folder).filePath(QStringLiteral("Emblo.hlp"));
        }

        static void writeHelp(const QString& folder)
        {
            QFile file(helpIn(folder));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<html></html>");
        }
    };

    TEST(HelpFileTest, BesideTheProgramFirstThenTheDataFolderElseNamesTheFileBesideTheProgram)
    {
        const struct {
            bool beside;
            bool installed;
            bool foundBeside;
        } cases[] = {
            { true, true, true },
            { true, false, true },
            { false, true, false },
            { false, false, true },
        };
        for (const auto& c : cases) {
            InstallTree tree;
            ASSERT_TRUE(QDir(tree.program).exists() && QDir(tree.data).exists());
            if (c.beside)
                tree.writeHelp(tree.program);
            if (c.installed)
                tree.writeHelp(tree.data);
            EXPECT_EQ(
                HelpFileFor(tree.program, tree.data), tree.helpIn(c.foundBeside ? tree.program : tree.data))
                << "beside " << c.beside << ", installed " << c.installed;
        }
    }

    // Only a file will do: a folder of that name beside the program is passed over.
    TEST(HelpFileTest, AFolderNamedLikeTheHelpFileIsNotTheHelpFile)
    {
        InstallTree tree;
        ASSERT_TRUE(QDir(tree.data).exists());
        ASSERT_TRUE(QDir(tree.program).mkdir(QStringLiteral("Emblo.hlp")));
        tree.writeHelp(tree.data);
        EXPECT_EQ(text(HelpFileFor(tree.program, tree.data)), text(tree.helpIn(tree.data)));
    }

    // The data folder is where the install puts the help: share/emblo under the prefix
    // whose bin folder holds the program.
    TEST(HelpFileTest, TheInstalledDataFolderIsShareEmbloBesideTheBinFolder)
    {
        EXPECT_EQ(text(InstalledDataFolder(QStringLiteral("/usr/bin"))), "/usr/share/emblo");
        EXPECT_EQ(
            InstalledDataFolder(QStringLiteral("/usr/local/bin")), QStringLiteral("/usr/local/share/emblo"));
        InstallTree tree;
        EXPECT_EQ(text(InstalledDataFolder(tree.program)), text(tree.data));
    }

} // namespace
} // namespace emblo::test
