// Every command of emblo-lib over every hostile file of at most 1 MB (the files under
// tests/fixtures/hostile/, written by make_hostile.py there), with the address space
// limited to 256 MB: each run ends by itself with exit status 0 or 1 and says why on
// standard error, and nothing crashes or runs out of memory. The time allowed is
// generous on purpose; how long the runs take is measured by bench/, not here.

#include "CliTestSupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>

namespace emblo::test {
namespace {

    constexpr qint64 kMaxFixtureBytes = 1 << 20;
    constexpr int kAllowedMilliseconds = 20000;

    std::vector<QString> hostileFixtures()
    {
        std::vector<QString> files;
        QDirIterator it(fixturePath("hostile"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            if (file.suffix() != "py" && file.size() <= kMaxFixtureBytes)
                files.push_back(file.filePath());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    class EveryCommand : public CliTest, public testing::WithParamInterface<QString> {
    protected:
        ToolRun run(const QStringList& arguments)
        {
            SCOPED_TRACE(arguments.join(' ').toStdString());
            const ToolRun result = runToolWith(arguments, limitToolMemory, kAllowedMilliseconds);
            EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode;
            if (result.exitCode == 1) {
                EXPECT_FALSE(result.errorLines().isEmpty());
            }
            for (const QString& line : result.errorLines())
                EXPECT_TRUE(line.startsWith("emblo-lib: ")) << line.toStdString();
            return result;
        }
    };

    TEST_P(EveryCommand, EndsCleanlyWithinTheLimits)
    {
        const QString file = GetParam();
        run({ "list", file });
        const ToolRun json = run({ "list", "--json", file });
        EXPECT_TRUE(QJsonDocument::fromJson(json.out.toUtf8()).isArray()) << json.out.left(200).toStdString();
        run({ "extract", "--png", "-o", path("out"), file });
        run({ "thumbnail", file, path("thumbnail.png") });
        run({ "convert", file, path("converted.icl") });
        run({ "pack", path("packed.icl"), file });
        if (file.endsWith(".svg")) {
            // A refused drawing leaves nothing behind.
            const ToolRun made = run({ "make", "--preset", "windows", "--classic", path("made.ico"), file });
            EXPECT_EQ(made.exitCode == 0, QFileInfo::exists(path("made.ico")));
        }
    }

    INSTANTIATE_TEST_SUITE_P(HostileFiles, EveryCommand, testing::ValuesIn(hostileFixtures()),
        [](const testing::TestParamInfo<QString>& testCase) {
            std::string name = QDir(fixturePath("hostile")).relativeFilePath(testCase.param).toStdString();
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c)))
                    c = '_';
            return name;
        });

} // namespace
} // namespace emblo::test
