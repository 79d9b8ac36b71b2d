/*
 * Checks how emblo-lib lists, extracts, converts and draws cursors from .cur and .ani files and
 * from 32-bit and 16-bit modules. Fixtures go through the tool, and its JSON records are boiled
 * down by summary and stepsOf to short strings, so that names, sizes, hotspots and play order
 * compare as plain text. For broken animations the tests build RIFF files from chunks or change
 * single bytes of a good fixture, write the result into the scratch folder and compare the tool's
 * reason. Where icotool is installed, it reads two of the written files as a second opinion.
 */
#include "CliTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

namespace emblo::test {
namespace {

    QString cursorFixture(const char* name)
    {
        return fixturePath(QStringLiteral("modules/") + name);
    }

    // "NAME type WxH@X,Y ..." for each icon of a --jsonl record, hotspots where it has them.
    QStringList summary(const QJsonObject& record)
    {
        QStringList lines;
        for (const QJsonValue& value : record.value("icons").toArray()) {
            const QJsonObject icon = value.toObject();
            QString line = icon.value("name").toString() + ' ' + icon.value("type").toString();
            // The word main marks the icon the record names as the main one, so the expected
            // strings also fix which icon that is.
            if (icon.value("main").toBool())
                line += " main";
            for (const QJsonValue& imageValue : icon.value("images").toArray()) {
                const QJsonObject image = imageValue.toObject();
                line += QStringLiteral(" %1x%2")
                            .arg(image.value("width").toInt())
                            .arg(image.value("height").toInt());
                // An icon image has no hotspot, so it stays at 16x16 where a cursor image becomes
                // 16x16@7,1.
                if (image.contains("hotspot")) {
                    const QJsonArray hotspot = image.value("hotspot").toArray();
                    line += QStringLiteral("@%1,%2").arg(hotspot.at(0).toInt()).arg(hotspot.at(1).toInt());
                }
            }
            lines << line;
        }
        return lines;
    }

    QJsonObject record(const QString& file)
    {
        const ToolRun run = runTool({ "list", "--jsonl", file });
        // Status 0 is expected of each file read this way; tests on broken files run the tool
        // themselves and parse its output, since there 1 is right.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8()).object();
    }

    TEST(Cursors, CursorFilesModuleGroupsAndAnimatedFramesListWithTheirHotspots)
    {
        struct Case {
            const char* file;
            QString kind;
            QStringList icons;
        };
        // The spinner's third frame is an icon among cursors. It takes the number 3 from its place
        // in the file, and is the main one although two cursors come before it.
        const Case cases[] = {
            { "arrow.cur", "cur", { "arrow cursor main 32x32@9,4 16x16@2,1" } },
            // Cursor groups follow the icon groups, so the first icon group stays the main one.
            { "cursors.dll", "pe32",
                { "APP icon main 16x16", "HAND cursor 16x16@7,1 32x32@14,2", "1 cursor 32x32@3,5" } },
            { "spinner.ani", "ani",
                { "spinner-1 cursor 32x32@1,2", "spinner-2 cursor 32x32@3,4", "spinner-3 icon main 16x16" } },
            // A 16-bit module's cursors as a 32-bit module's; its icon takes a made-up name, as
            // the names area holds more names than icon groups.
            { "cursors16.exe", "ne",
                { "cursors16 001 icon main 16x16", "HAND cursor 16x16@7,1 32x32@14,2",
                    "1 cursor 32x32@3,5" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const QJsonObject listed = record(cursorFixture(c.file));
            EXPECT_EQ(listed.value("kind").toString(), c.kind);
            EXPECT_EQ(summary(listed), c.icons);
        }
        const ToolRun text = runTool({ "list", cursorFixture("arrow.cur") });
        EXPECT_TRUE(text.out.contains("  arrow (cursor): 2 images\n")) << text.out.toStdString();
        EXPECT_TRUE(text.out.contains(", hotspot 9,4\n")) << text.out.toStdString();
    }

    TEST(Cursors, TheTextListCountsIconsAndCursorsApart)
    {
        struct Case {
            const char* file;
            const char* heading;
        };
        const Case cases[] = {
            { "arrow.cur", ": cur, 1 cursor\n" },
            { "cursors.dll", ": pe32, 1 icon, 2 cursors\n" },
            { "cursors16.exe", ": ne, 1 icon, 2 cursors\n" },
            { "spinner.ani", ": ani, 1 icon, 2 cursors\n" },
            // A file without cursors keeps the heading it always had.
            { "odd_sizes.dll", ": pe32, 4 icons\n" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const ToolRun run = runTool({ "list", cursorFixture(c.file) });
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            // section takes the first line without its break, so the break is added back. With it
            // the comparison covers the whole heading and fails on words after the counts.
            EXPECT_EQ(run.out.section('\n', 0, 0) + '\n', cursorFixture(c.file) + c.heading);
        }
    }

    TEST(Cursors, TheJsonListGivesHotspotsToo)
    {
        const QJsonArray files = listJson({ cursorFixture("cursors16.exe"), cursorFixture("arrow.cur") });
        ASSERT_EQ(files.size(), 2);
        QStringList hotspots;
        for (const QJsonValue& file : files) {
            for (const QJsonValue& icon : file.toObject().value("icons").toArray()) {
                for (const QJsonValue& image : icon.toObject().value("images").toArray()) {
                    const QJsonArray hotspot = image.toObject().value("hotspot").toArray();
                    // An image without a hotspot gives an empty array here; "none" keeps its place
                    // in the list, so the icon of cursors16.exe is seen to come first.
                    hotspots << (hotspot.isEmpty()
                            ? QStringLiteral("none")
                            : QStringLiteral("%1,%2").arg(hotspot.at(0).toInt()).arg(hotspot.at(1).toInt()));
                }
            }
        }
        EXPECT_EQ(hotspots, QStringList({ "none", "7,1", "14,2", "3,5", "9,4", "2,1" }));
    }

    // "ICON/JIFFIES ..." of a record's steps; "null" for a frame left out, "-" for no time.
    QString stepsOf(const QJsonObject& record)
    {
        QStringList steps;
        for (const QJsonValue& value : record.value("steps").toArray()) {
            const QJsonObject step = value.toObject();
            const QJsonValue icon = step.value("icon");
            // A step's icon is an index into the record's icons, counted from 0, so 2/20 is the
            // third icon shown for 20 jiffies.
            steps << (icon.isNull() ? QStringLiteral("null") : QString::number(icon.toInt())) + '/'
                    + (step.contains("jiffies") ? QString::number(step.value("jiffies").toInt()) : "-");
        }
        return steps.join(' ');
    }

    TEST(Cursors, AnAnimatedCursorGivesItsStepsInPlayingOrder)
    {
        EXPECT_EQ(stepsOf(record(cursorFixture("spinner.ani"))), "0/10 1/10 2/10");
        // The sequence shows the first frame twice, each step for its own time.
        const QJsonObject sequenced = record(cursorFixture("sequenced.ani"));
        // Four steps for three icons: the first one, 0, returns as the third step, and is listed
        // once in icons.
        EXPECT_EQ(stepsOf(sequenced), "0/5 1/10 0/5 2/20");
        EXPECT_EQ(summary(sequenced).size(), 3);
        // --json shares the record.
        const QJsonArray listed = listJson({ cursorFixture("sequenced.ani") });
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(stepsOf(listed.at(0).toObject()), "0/5 1/10 0/5 2/20");
        // Files of other kinds have no steps.
        EXPECT_FALSE(record(cursorFixture("arrow.cur")).contains("steps"));
    }

    class CursorOutput : public CliTest { };

    // An animated cursor of spinner.ani's three frames with the chunks given before them.
    QByteArray aniWith(const QByteArray& chunks)
    {
        const QByteArray spinner = readFile(cursorFixture("spinner.ani"));
        // Leaves out 56 bytes of the fixture: 12 of RIFF, size and ACON, 8 of the header chunk's
        // own name and size, and its 36 of data. What follows is the frame list, which the given
        // chunks now precede.
        const QByteArray body = "ACON" + chunks + spinner.mid(12 + 8 + 36);
        QByteArray size(4, '\0');
        // The RIFF size counts from ACON on, so it is the file's length less the 8 bytes before
        // it.
        qToLittleEndian(uint32_t(body.size()), size.data());
        return "RIFF" + size + body;
    }

    QByteArray chunk(const char* id, const std::vector<uint32_t>& values, qsizetype bytes = -1)
    {
        QByteArray data(qsizetype(4 * values.size()), '\0');
        for (size_t i = 0; i < values.size(); ++i)
            qToLittleEndian(values[i], data.data() + 4 * i);
        if (bytes >= 0)
            data.truncate(bytes);
        QByteArray size(4, '\0');
        qToLittleEndian(uint32_t(data.size()), size.data());
        return QByteArray(id, 4) + size + data;
    }

    QByteArray header(uint32_t steps)
    {
        // Nine values of four bytes make the 36 that the first one states. The second counts the
        // three frames taken from the spinner, and the third is the number of steps a test wants
        // to claim.
        return chunk("anih", { 36, 3, steps, 0, 0, 0, 0, 10, 3 });
    }

    TEST_F(CursorOutput, ABrokenPlayOrderIsReportedAndTheFramesStillList)
    {
        struct Case {
            const char* what;
            QByteArray file;
            QString error;
        };
        // The errors count steps and frames from 1 where the file counts from 0, so the second
        // value of the sequence, 7, is step 2 showing frame 8. 0x7FFFFFFF is the 2147483647 of the
        // message. The cut header holds five values of four bytes, hence 20 of 36.
        const Case cases[] = {
            { "a step beyond the frames", aniWith(header(3) + chunk("seq ", { 0, 7, 1 })),
                "has a broken animation: step 2 of its sequence shows frame 8, and it holds 3 frames." },
            { "a header counting more steps than the sequence holds",
                aniWith(header(0x7FFFFFFF) + chunk("seq ", { 0, 1, 2, 1 })),
                "has a broken animation: its sequence (seq) holds 4 steps, and its header (anih) counts "
                "2147483647." },
            { "rates for fewer steps",
                aniWith(header(3) + chunk("rate", { 5, 5 }) + chunk("seq ", { 0, 1, 2 })),
                "has a broken animation: its list of rates (rate) holds 2 steps, and its header (anih) "
                "counts 3." },
            { "a header cut short", aniWith(chunk("anih", { 36, 3, 3, 0, 0 })),
                "is cut short: its animation header (anih) holds 20 of its 36 bytes." },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QFile file(path("broken.ani"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
            file.close();
            const ToolRun run = runTool({ "list", "--jsonl", path("broken.ani") });
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.errorLines(), QStringList { "emblo-lib: " + path("broken.ani") + ' ' + c.error });
            const QJsonObject listed = QJsonDocument::fromJson(run.out.toUtf8()).object();
            EXPECT_EQ(summary(listed).size(), 3);
            // A play order that does not hold together is left out whole, while the three frames
            // stay usable.
            EXPECT_FALSE(listed.contains("steps"));
        }

        // A frame left out leaves its steps without an icon; the others count from 0 in "icons".
        QByteArray badFrame = readFile(cursorFixture("sequenced.ani"));
        // Past "fram" lie the 8 bytes of the first frame chunk's name and size, and then the frame
        // itself, whose third byte is the low byte of its type: 1 for an icon, 2 for a cursor.
        const qsizetype firstFrame = badFrame.indexOf("fram") + 4 + 8;
        badFrame[firstFrame + 2] = '\x07'; // neither icon nor cursor
        QFile file(path("sequenced.ani"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(badFrame);
        file.close();
        const ToolRun run = runTool({ "list", "--jsonl", path("sequenced.ani") });
        EXPECT_EQ(run.exitCode, 1);
        // Frame 0 is gone, so its two steps show null but keep their 5 jiffies. The frames once
        // numbered 1 and 2 are now icons 0 and 1, with their 10 and 20.
        EXPECT_EQ(stepsOf(QJsonDocument::fromJson(run.out.toUtf8()).object()), "null/5 0/10 null/5 1/20");
    }

    TEST_F(CursorOutput, ExtractWritesCursorsAsCurFilesThatKeepTheirHotspots)
    {
        const ToolRun run = runTool({ "extract", "-o", folder(), cursorFixture("cursors.dll"),
            cursorFixture("arrow.cur"), cursorFixture("spinner.ani") });
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The module's items are named after their groups here, the .cur after its file, and the
        // frames of the animation after the file and their number. The extension follows each
        // item's type, so the spinner gives two .cur files and one .ico.
        EXPECT_EQ(filesIn(folder()),
            QStringList({ "1.cur", "APP.ico", "HAND.cur", "arrow.cur", "spinner-1.cur", "spinner-2.cur",
                "spinner-3.ico" }));
        // A .cur file copied through extract is the same file.
        EXPECT_EQ(readFile(path("arrow.cur")), readFile(cursorFixture("arrow.cur")));
        // Read back by us and by icoutils, which knows cursors on its own.
        EXPECT_EQ(summary(record(path("HAND.cur"))), QStringList { "HAND cursor main 16x16@7,1 32x32@14,2" });
        const QString icotool = QStandardPaths::findExecutable("icotool");
        // Comes after the checks that need no other program, so these still run where icotool is
        // missing.
        if (icotool.isEmpty())
            GTEST_SKIP() << "icotool (icoutils) is not installed";
        QProcess process;
        process.start(icotool, { "-l", path("HAND.cur") });
        ASSERT_TRUE(process.waitForFinished());
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
            "--cursor --index=1 --width=16 --height=16 --bit-depth=4 --palette-size=16 --hotspot-x=7 "
            "--hotspot-y=1\n"
            "--cursor --index=2 --width=32 --height=32 --bit-depth=4 --palette-size=16 --hotspot-x=14 "
            "--hotspot-y=2\n");
    }

    TEST_F(CursorOutput, A16BitModuleGivesTheSameCursorFilesAsA32BitOne)
    {
        // Both modules hold the same pictures and hotspots; the 16-bit one rounds each
        // resource up to 16 bytes, fill that is no part of the picture.
        for (const char* module : { "cursors.dll", "cursors16.exe" }) {
            const QString into = path(module);
            ASSERT_TRUE(QDir().mkdir(into));
            const ToolRun run = runTool({ "extract", "-o", into, cursorFixture(module) });
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        }
        EXPECT_EQ(filesIn(path("cursors16.exe")), QStringList({ "1.cur", "HAND.cur", "cursors16 001.ico" }));
        for (const char* cursor : { "HAND.cur", "1.cur" }) {
            SCOPED_TRACE(cursor);
            const QByteArray bytes = readFile(path(QStringLiteral("cursors16.exe/") + cursor));
            // Two empty results would also be equal, so one of them must hold bytes.
            EXPECT_FALSE(bytes.isEmpty());
            EXPECT_EQ(bytes, readFile(path(QStringLiteral("cursors.dll/") + cursor)));
        }
        const QString icotool = QStandardPaths::findExecutable("icotool");
        if (icotool.isEmpty())
            GTEST_SKIP() << "icotool (icoutils) is not installed";
        QProcess process;
        process.start(icotool, { "-l", path("cursors16.exe/1.cur") });
        ASSERT_TRUE(process.waitForFinished());
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
            "--cursor --index=1 --width=32 --height=32 --bit-depth=1 --palette-size=2 --hotspot-x=3 "
            "--hotspot-y=5\n");
    }

    TEST_F(CursorOutput, ConvertKeepsCursorsOutOfIconLibraries)
    {
        const ToolRun module = runTool({ "convert", cursorFixture("cursors.dll"), path("out.icl") });
        EXPECT_EQ(module.exitCode, 0) << module.err.toStdString();
        EXPECT_EQ(summary(record(path("out.icl"))), QStringList { "APP icon main 16x16" });
        // A file that is itself a cursor is refused, even the spinner with its one icon frame, and
        // no library is left behind.
        for (const char* file : { "arrow.cur", "spinner.ani" }) {
            SCOPED_TRACE(file);
            const ToolRun run = runTool({ "convert", cursorFixture(file), path("cursor.icl") });
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains("holds cursors, and an icon library holds icons"))
                << run.err.toStdString();
            EXPECT_FALSE(QFile::exists(path("cursor.icl")));
        }
    }

    TEST_F(CursorOutput, ABrokenCursorGroupFailsTheCommandsThatTakeCursorsOnly)
    {
        struct Case {
            const char* file;
            QString icon;
        };
        for (const Case& c : { Case { "broken_cursor.dll", "APP.ico" },
                 Case { "broken_cursor16.exe", "broken_cursor16 001.ico" } }) {
            SCOPED_TRACE(c.file);
            const QString module = cursorFixture(c.file);
            const QString expected
                = "emblo-lib: " + module + ": cursor \"LOST\" was left out: Resource 9 not found.";
            for (const QStringList& arguments :
                { QStringList { "list", module }, QStringList { "extract", "-o", folder(), module } }) {
                SCOPED_TRACE(arguments.first().toStdString());
                const ToolRun run = runTool(arguments);
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.errorLines(), QStringList { expected });
            }
            // The extract above failed because of the cursor, yet it wrote the icon beside it.
            EXPECT_TRUE(QFile::exists(path(c.icon)));
            // convert takes icons alone, so the broken cursor does not concern it and the status
            // is 0.
            const ToolRun convert
                = runTool({ "convert", module, path(QStringLiteral("%1.icl").arg(c.file)) });
            EXPECT_EQ(convert.exitCode, 0) << convert.err.toStdString();
        }
    }

    TEST_F(CursorOutput, ACursorGivesAThumbnail)
    {
        const ToolRun run
            = runTool({ "thumbnail", "-s", "32", cursorFixture("arrow.cur"), path("arrow.png") });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(QImage(path("arrow.png")).size(), QSize(32, 32));
    }

    TEST_F(CursorOutput, A16BitModuleOfCursorsAloneGivesAThumbnail)
    {
        // The module without its icon group: its table's first block, RT_ICON, and the
        // second, RT_GROUP_ICON, become types no reader takes.
        QByteArray module = readFile(cursorFixture("cursors16.exe"));
        const qsizetype table = 0x80;
        // The two bytes are 0x8003 stored low byte first, the type of RT_ICON with the high bit
        // that marks a number rather than a name. The check stops the test before it changes the
        // wrong bytes should the fixture's table move.
        ASSERT_EQ(module.mid(table + 2, 2), QByteArray("\x03\x80", 2));
        module[table + 2] = '\x7f';
        // A block has 8 bytes of its own and 12 for each resource. The first holds one, so the
        // second block starts 20 bytes after it, at 0x96.
        module[table + 2 + 8 + 12] = '\x7e';
        QFile file(path("cursors.exe"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(module);
        file.close();
        // With no icon group left the first cursor becomes the main one.
        EXPECT_EQ(summary(record(path("cursors.exe"))),
            QStringList({ "HAND cursor main 16x16@7,1 32x32@14,2", "1 cursor 32x32@3,5" }));
        const ToolRun run = runTool({ "thumbnail", "-s", "32", path("cursors.exe"), path("cursors.png") });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(QImage(path("cursors.png")).size(), QSize(32, 32));
    }

    TEST_F(CursorOutput, BrokenAnimatedCursorsFailWithTheirReason)
    {
        const QByteArray good = readFile(cursorFixture("spinner.ani"));
        struct Case {
            const char* what;
            QByteArray bytes;
            QString error;
        };
        QByteArray noFrames = good.left(12 + 8 + 36);
        // The 56 bytes kept are the RIFF header and the animation header. The size is set to 0x30,
        // that is 48 or 56 less 8, so that the file counts as complete and fails for its lack of
        // frames, not for being cut.
        noFrames.replace(4, 4, QByteArray("\x30\0\0\0", 4));
        QByteArray badFrame = good;
        // 12 + 8 + 36 leads to the frame list, 12 more past LIST, its size and "fram", and 8 past
        // the first frame's name and size; the type is at 2 from there, byte 78.
        badFrame[12 + 8 + 36 + 12 + 8 + 2] = '\x07'; // the first frame's type: neither icon nor cursor
        // The half file still carries the sizes of the whole one, so a chunk claims to end where
        // there are no more bytes.
        const Case cases[] = {
            { "cut inside a chunk", good.left(good.size() / 2),
                "is cut short: a chunk ends beyond the file." },
            { "no frames", noFrames, "is an animated cursor without a list of frames." },
            { "a bad frame", badFrame, "Frame 1 of " },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QFile file(path("spinner.ani"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
            file.close();
            const ToolRun run = runTool({ "list", path("spinner.ani") });
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
        }
    }

} // namespace
} // namespace emblo::test
