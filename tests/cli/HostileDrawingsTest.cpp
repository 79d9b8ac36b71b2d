/*
 * Feeds emblo-lib make seven SVG drawings, each with its own ground for refusal, and checks that
 * it turns every one down. Two helpers build the inputs that are too long to write out; the others
 * are literals, two of which point at a picture the test saves first. Each drawing is written to
 * disk and given to make once per preset under a memory limit. The run must exit with 1, name the
 * input in its first error line, give the expected reason and leave no output.
 */
#include "CliTestSupport.h"

#include <QFile>

namespace emblo::test {
namespace {

    // Each entity refers ten times to the one below it, so &a9; stands for 10^9 copies of a0, from
    // a document of less than 1 KB.
    QByteArray entityBomb()
    {
        QByteArray dtd = "<!ENTITY a0 \"lollollollollollollollollollol\">\n";
        for (int level = 1; level <= 9; ++level) {
            dtd += QStringLiteral("<!ENTITY a%1 \"").arg(level).toUtf8();
            for (int i = 0; i < 10; ++i)
                dtd += QStringLiteral("&a%1;").arg(level - 1).toUtf8();
            dtd += "\">\n";
        }
        return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n" + dtd
            + "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><text "
              "y=\"5\">&a9;</text></svg>\n";
    }

    // The tags are balanced and the rectangle is valid, so the depth of 100000 groups is the only
    // thing left to refuse.
    QByteArray deepNesting()
    {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
            + QByteArray("<g>").repeated(100000) + "<rect width=\"5\" height=\"5\"/>"
            + QByteArray("</g>").repeated(100000) + "</svg>";
    }

    // The name serves as trace label and as the stem of the input and output files, so it must be
    // unique in the set. The reason is matched without regard to case.
    struct HostileDrawing {
        const char* name;
        QByteArray bytes;
        const char* reason; // a part of the message that says why
    };

    // Each is refused with its reason, within the memory any command may take, and no
    // file of the set is written. The referenced file exists, so a reader that followed
    // the reference would draw it.
    TEST_F(CliTest, HostileDrawingsAreRefusedAndNothingIsWritten)
    {
        QImage red(8, 8, QImage::Format_ARGB32);
        red.fill(qRgba(255, 0, 0, 255));
        ASSERT_TRUE(red.save(path("secret.png")));
        const QByteArray local = QUrl::fromLocalFile(path("secret.png")).toEncoded();
        // The remote reference names the loopback interface, so the test reaches no other machine
        // even if a reader follows it.
        const std::vector<HostileDrawing> drawings {
            { "bomb", entityBomb(), "entity expansion limit" },
            { "huge",
                R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100000 100000">)"
                R"(<rect width="100000" height="100000" fill="red"/></svg>)",
                "100000x100000 units" },
            { "deep", deepNesting(), "nest more than" },
            { "remote",
                R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 8 8">)"
                R"(<image xlink:href="http://127.0.0.1:9/x.png" width="8" height="8"/></svg>)",
                "never fetched" },
            { "local",
                R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><image href=")" + local
                    + R"(" width="8" height="8"/></svg>)",
                "never fetched" },
            { "entity",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [ <!ENTITY x SYSTEM \"" + local
                    + "\"> ]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 "
                      "8\"><text>&x;</text></svg>",
                "external entity" },
            { "notsvg", R"(<html><body>no drawing</body></html>)", "not <svg>" },
        };
        for (const HostileDrawing& drawing : drawings) {
            SCOPED_TRACE(drawing.name);
            const QString input = path(QString::fromLatin1(drawing.name) + ".svg");
            QFile file(input);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(drawing.bytes);
            // QFile buffers its writes, so the file has to be closed before another process reads
            // it.
            file.close();
            for (const QString& preset : { QStringLiteral("windows"), QStringLiteral("hicolor") }) {
                const QString out = path(
                    QString::fromLatin1(drawing.name) + "-" + preset + (preset == "windows" ? ".ico" : ""));
                const ToolRun run = runToolWith({ "make", "--preset", preset, out, input }, limitToolMemory);
                EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
                // value(0) gives an empty string when nothing was reported, so a silent run fails
                // here instead of reading past the list.
                EXPECT_TRUE(run.errorLines().value(0).startsWith("emblo-lib: " + input))
                    << run.err.toStdString();
                EXPECT_TRUE(run.err.contains(QLatin1String(drawing.reason), Qt::CaseInsensitive))
                    << run.err.toStdString();
                // The path differs for each drawing and preset, so a file found here can only come
                // from the run just made.
                EXPECT_FALSE(QFileInfo::exists(out));
            }
        }
    }

} // namespace
} // namespace emblo::test
