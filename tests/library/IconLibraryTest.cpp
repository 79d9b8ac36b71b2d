/*
 * Exercises TIconList and TIconLibrary from the outside: naming and deleting icons, telling
 * modules from other files, loading PE modules and icon libraries, and saving. Many tests start
 * from a library that already holds an icon, so a load that works must replace it and one that
 * fails must leave both icons and file name alone. Failures come in three forms: LoadFromFile
 * returns quietly for files that are no readable module, throws when a PE module lacks a picture,
 * and TryLoad puts the reason into a sentence. Damaged input is made at run time in temporary
 * folders or taken from fixtures.
 */
#include "LibraryTestSupport.h"
#include "TestSupport.h"
#include "library/LibraryErrors.h"
#include "platform/ResourceModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    // Replaces any file of that name and returns its full path. The QFile closes on return, so
    // callers can open the file at once. The check is an EXPECT because gtest's ASSERT macros need
    // a function that returns void.
    QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::vector<int> imageCounts(const TIconList& icons)
    {
        std::vector<int> counts;
        for (int i = 0; i < icons.Count(); ++i)
            counts.push_back(icons.Icon(i)->Images().Count());
        return counts;
    }

    // A library holding one icon, so tests can see whether a load changed it.
    TIconLibrary markedLibrary()
    {
        TIconLibrary library;
        // The name is only a marker to compare against; no such file has to exist.
        library.FileName = QStringLiteral("before.icl");
        library.Icons.AddIcon(QStringLiteral("Before"), iconOf(images(picture32x32x4())));
        return library;
    }

    TEST(IconLibraryTest, AddIconNamesByCount)
    {
        TIconList icons;
        icons.AddIcon(QString(), std::make_unique<TAdvancedIcon>());
        icons.AddIcon(QStringLiteral("Named"), std::make_unique<TAdvancedIcon>());
        icons.AddIcon(QString(), std::make_unique<TAdvancedIcon>());
        // A null icon is dropped without an error and does not count towards the next default
        // name.
        icons.AddIcon(QStringLiteral("Ignored"), nullptr);
        EXPECT_EQ(iconNames(icons), QStringList({ "Icon 1", "Named", "Icon 3" }));
        // Two icons remain, so the next default name is built from a count of three and repeats
        // "Icon 3".
        icons.Delete(0);
        icons.AddIcon(QString(), std::make_unique<TAdvancedIcon>());
        EXPECT_EQ(iconNames(icons), QStringList({ "Named", "Icon 3", "Icon 3" }))
            << "a default name may repeat";
    }

    TEST(IconLibraryTest, DeleteOutsideTheListFreesNothing)
    {
        TIconList icons;
        icons.AddIcon(QStringLiteral("One"), std::make_unique<TAdvancedIcon>());
        icons.AddIcon(QStringLiteral("Two"), std::make_unique<TAdvancedIcon>());
        // The nearest invalid index on either side of a two-icon list.
        for (int index : { -1, 2 }) {
            test::expectError<EListError>(
                [&] { icons.Delete(index); }, QStringLiteral("List index out of bounds (%1)").arg(index));
        }
        // The failed deletions must leave the list usable, which the renaming below goes on to
        // show.
        EXPECT_EQ(iconNames(icons), QStringList({ "One", "Two" }));
        icons.SetName(1, QStringLiteral("Renamed"));
        EXPECT_EQ(icons.Name(1), QStringLiteral("Renamed"));
        EXPECT_THROW(icons.Icon(2), EListError);
    }

    TEST(IconLibraryTest, KindTest)
    {
        QByteArray pe = readFile(fixturePath(QStringLiteral("pe/groups32.dll")));
        QByteArray dos(128, '\0');
        dos.replace(0, 2, "MZ");
        dos[60] = 0x40; // new-header offset 64, where nothing is signed
        // New-header offset 0x10080, as a large stub puts it: all 32 bits of the field count.
        QByteArray farPe(0x10090, '\0');
        farPe.replace(0, 2, "MZ");
        // The offset of the new header is a 32-bit little-endian field at byte 60 of the DOS
        // header.
        qToLittleEndian(uint32_t(0x10080), farPe.data() + 60);
        // Copied before farPe gets its signature, so this one has "PE" only at 0x80, the low 16
        // bits of 0x10080. Code that read half of the field would take it for a module.
        QByteArray lowHalfPe = farPe;
        lowHalfPe.replace(0x80, 2, "PE");
        farPe.replace(0x10080, 2, "PE");
        // Keeps the "PE" at 0x80 but points far past the 4096 bytes present. Read as a signed
        // number the offset would be -128, so this also catches a bounds check done with the wrong
        // sign.
        QByteArray beyondEnd = lowHalfPe.left(0x1000);
        qToLittleEndian(uint32_t(0xFFFFFF80), beyondEnd.data() + 60);
        struct Case {
            const char* what;
            QByteArray bytes;
            bool module;
            bool is32Bit;
        };
        // The .icl row has no bytes of its own; the loop saves a real library in its place. For
        // rows that are no module the last column is not checked.
        const Case cases[] = {
            { "PE module", pe, true, true },
            { ".icl", QByteArray(), true, false },
            { ".ico", readFile(QStringLiteral(":/emblo/icons/A.ico")), false, false },
            { "DOS program", dos, false, false },
            { "PE beyond 65535", farPe, true, true },
            { "PE only at the offset's low half", lowHalfPe, false, false },
            { "offset beyond the file", beyondEnd, false, false },
            { "cut short", QByteArray("MZ"), false, false },
            { "empty", QByteArray(), false, false },
        };
        QTemporaryDir dir;
        TIconLibrary source;
        source.Icons.AddIcon(QStringLiteral("A"), iconOf(images(picture32x32x4())));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The name has no extension and is the same for each case, so the answer can only come
            // from the content.
            QString path = writeTemp(dir, QStringLiteral("kind"), c.bytes);
            // Wrapped in QByteArray to compare the text; two plain char pointers would compare
            // addresses.
            if (QByteArray(c.what) == ".icl")
                source.SaveToFile(path);
            // Starts as the opposite of the expected value, so the check below fails if the call
            // leaves it untouched.
            bool is32Bit = !c.is32Bit;
            EXPECT_EQ(IsModuleFile(path, is32Bit), c.module);
            if (c.module) {
                EXPECT_EQ(is32Bit, c.is32Bit);
            }
        }
        bool unused = false;
        // A file that cannot be opened is an error, not merely "no module".
        EXPECT_THROW(IsModuleFile(dir.filePath(QStringLiteral("missing")), unused), EFOpenError);
    }

    TEST(IconLibraryTest, LoadsThirtyTwoBitModulesInDirectoryOrder)
    {
        for (const char* file : { "pe/groups32.dll", "pe/groups64.dll" }) {
            SCOPED_TRACE(file);
            TIconLibrary library = markedLibrary();
            const QString path = fixturePath(QString::fromLatin1(file));
            library.LoadFromFile(path);
            EXPECT_EQ(library.FileName, path);
            // A PE resource directory lists named entries before numbered ones, and numbers by
            // value: 7 comes before 100, which sorting as text would reverse. "Before" is gone, so
            // loading replaces the icons instead of adding to them.
            EXPECT_EQ(iconNames(library.Icons), QStringList({ "MAINICON", "7", "100" }));
            EXPECT_EQ(imageCounts(library.Icons), std::vector<int>({ 1, 6, 1 }));
            const TIconImageList& help = library.Icons.Icon(1)->Images();
            // Images keep the order of the group directory: three sizes at 4 bits, then the same
            // three at 8.
            const int widths[] = { 16, 32, 48, 16, 32, 48 };
            const int bits[] = { 4, 4, 4, 8, 8, 8 };
            for (uint16_t i = 0; i < 6; ++i) {
                EXPECT_EQ(help.Get(i)->Info().Width, widths[i]);
                EXPECT_EQ(help.Get(i)->Info().BitCount, bits[i]);
            }
        }
    }

    TEST(IconLibraryTest, ModulesAsRealLinkersLeaveThemLoad)
    {
        // firstWidths holds the width of each icon's first image, which tells apart icons whose
        // names alone would not show which picture was taken.
        struct Case {
            const char* file;
            QStringList names;
            std::vector<int> firstWidths;
        };
        const Case cases[] = {
            { "modules/far_stub.dll", { "FAR" }, { 16 } }, // PE header at 0x10040
            { "modules/shared_language.dll", { "FIRST", "SECOND" }, { 16, 16 } },
            // One icon per name, in the first language of the directory (German, 16x16).
            { "modules/two_languages.dll", { "MAIN", "OTHER" }, { 16, 16 } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            TIconLibrary library = markedLibrary();
            library.LoadFromFile(fixturePath(QLatin1String(c.file)));
            EXPECT_EQ(iconNames(library.Icons), c.names);
            std::vector<int> widths;
            for (int i = 0; i < library.Icons.Count(); ++i)
                widths.push_back(library.Icons.Icon(i)->Images().Get(0)->Info().Width);
            EXPECT_EQ(widths, c.firstWidths);
        }
    }

    TEST(IconLibraryTest, GroupWithBadHeaderIsListedWithoutImages)
    {
        TIconLibrary library;
        library.LoadFromFile(fixturePath(QStringLiteral("pe/badheader32.dll")));
        // A damaged group header does not fail the load: the group keeps its name and place, with
        // no images, and the next one is read as usual.
        EXPECT_EQ(iconNames(library.Icons), QStringList({ "BAD", "GOOD" }));
        EXPECT_EQ(imageCounts(library.Icons), std::vector<int>({ 0, 1 }));
    }

    TEST(IconLibraryTest, MissingIconResourceLeavesTheLibraryAsItWas)
    {
        TIconLibrary library = markedLibrary();
        // The error comes partway through a module that is otherwise readable, so the library may
        // take over the new icons only once they have all been read.
        test::expectError<EResNotFound>(
            [&] { library.LoadFromFile(fixturePath(QStringLiteral("pe/missingicon32.dll"))); },
            QStringLiteral("Resource 999 not found"));
        EXPECT_EQ(library.FileName, QStringLiteral("before.icl"));
        EXPECT_EQ(iconNames(library.Icons), QStringList({ "Before" }));
    }

    TEST(IconLibraryTest, FilesThatAreNoReadableModuleChangeNothing)
    {
        QTemporaryDir dir;
        QByteArray dos(128, '\0');
        dos.replace(0, 2, "MZ");
        TIconLibrary broken;
        broken.Icons.AddIcon(QStringLiteral("A"), iconOf(images(picture32x32x4())));
        const QString icl = dir.filePath(QStringLiteral("broken.icl"));
        broken.SaveToFile(icl);
        QByteArray bytes = readFile(icl);
        // With a one-letter name the group directory fills bytes 243 to 262, and its last word, at
        // 261, is the image id. It changes from 1 to 9, an id the file does not have.
        qToLittleEndian(uint16_t(9), bytes.data() + 263 - 2); // the group names an absent icon
        const QString paths[] = {
            writeTemp(dir, QStringLiteral("A.ico"), readFile(QStringLiteral(":/emblo/icons/A.ico"))),
            writeTemp(dir, QStringLiteral("dos.exe"), dos),
            writeTemp(dir, QStringLiteral("broken.icl"), bytes),
            dir.filePath(QStringLiteral("missing.icl")),
        };
        for (const QString& path : paths) {
            SCOPED_TRACE(path.toStdString());
            TIconLibrary library = markedLibrary();
            // None of these may throw, not even the missing file, for which IsModuleFile does. An
            // absent icon in a 16-bit library is also passed over quietly, while in a PE module it
            // raises EResNotFound.
            library.LoadFromFile(path);
            EXPECT_EQ(library.FileName, QStringLiteral("before.icl"))
                << "the name changes only with the icons";
            EXPECT_EQ(iconNames(library.Icons), QStringList({ "Before" }));
        }
    }

    TEST(IconLibraryTest, OwnIconsAreTheFourGroups)
    {
        TIconLibrary library = markedLibrary();
        library.LoadOwnIcons();
        // The icons come from the running program, so its path becomes the library's file name.
        EXPECT_EQ(library.FileName, QCoreApplication::applicationFilePath());
        EXPECT_EQ(iconNames(library.Icons), QStringList({ "A", "HELP", "MAINICON", "WORLD" }));
        EXPECT_EQ(imageCounts(library.Icons), std::vector<int>({ 1, 6, 1, 6 }));
        for (int i = 0; i < library.Icons.Count(); ++i) {
            const TIconImageList& list = library.Icons.Icon(i)->Images();
            // Asking for the handle makes the image decode its bytes; the counts above would not
            // notice a picture that cannot be drawn.
            for (uint16_t j = 0; j < list.Count(); ++j)
                EXPECT_FALSE(list.Get(j)->GetHandle().isNull()) << "every own picture decodes";
        }
    }

    TEST(IconLibraryTest, SaveThenLoadKeepsNamesOrderInfoAndBytes)
    {
        TIconLibrary original;
        original.LoadOwnIcons();
        // Both special characters exist in Windows-1252, but the euro sign is not in Latin-1, so a
        // save through the wrong encoding would lose it.
        original.Icons.SetName(0, QStringLiteral("Café €"));
        // An icon without images must survive the round trip too, with its name and position.
        original.Icons.AddIcon(QStringLiteral("Empty"), std::make_unique<TAdvancedIcon>());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("own.icl"));
        original.SaveToFile(path);
        EXPECT_EQ(original.FileName, QCoreApplication::applicationFilePath()) << "saving keeps the name";

        TIconLibrary copy;
        copy.LoadFromFile(path);
        EXPECT_EQ(copy.FileName, path);
        // Has to stop the test on a mismatch, since the loop uses the same index for both lists.
        ASSERT_EQ(iconNames(copy.Icons), iconNames(original.Icons));
        for (int i = 0; i < original.Icons.Count(); ++i) {
            const TIconImageList& a = original.Icons.Icon(i)->Images();
            const TIconImageList& b = copy.Icons.Icon(i)->Images();
            ASSERT_EQ(a.Count(), b.Count());
            for (uint16_t j = 0; j < a.Count(); ++j) {
                EXPECT_EQ(a.Get(j)->Info(), b.Get(j)->Info());
                EXPECT_EQ(a.Get(j)->Data(), b.Get(j)->Data());
            }
        }
    }

    TEST(IconLibraryTest, SaveLimitsOnTheNumberOfIcons)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.icl"));
        TIconLibrary library;
        test::expectError<EICLReadError>(
            [&] { library.SaveToFile(path); }, QStringLiteral("Unable to write Iconlibrary with no icons"));
        EXPECT_FALSE(QFile::exists(path));

        // 32767 icons are more than the 16-bit offset of the names table can reach past
        // their resource table: refused, with the reason, before anything is written.
        for (int i = 1; i <= TIconLibrary::MaxIcons; ++i)
            library.Icons.AddIcon(QString(), std::make_unique<TAdvancedIcon>());
        // The count is exactly at MaxIcons, so the check on the number of icons lets it through
        // and the address limit is the one that answers: 84 + 12 x 32767 is 393288, far above
        // 65535.
        test::expectError<EICLReadError>([&] { library.SaveToFile(path); },
            QStringLiteral("Cannot write %1: its 32767 icons and 0 images are more than an icon library can "
                           "address; it holds at most 5454 icons and images together.")
                .arg(path));
        EXPECT_FALSE(QFile::exists(path));

        // Icon number 32768 crosses the limit on icons, whose message takes precedence over the
        // one about addresses.
        library.Icons.AddIcon(QString(), iconOf(images(rawImage(8, 'x'))));
        QFile::remove(path);
        test::expectError<EICLReadError>([&] { library.SaveToFile(path); },
            QStringLiteral("Iconlibraries with more than 32767 are not possible"));
        EXPECT_FALSE(QFile::exists(path));
    }

    // Whether the text is the pattern with a number (decimal or hex digits) in place of %1.
    bool matchesWithNumber(const QString& text, const QString& pattern)
    {
        // Splitting before escaping keeps the placeholder itself out of the escaped text. A
        // pattern without %1 stays one part and must then equal the whole text.
        QStringList parts = pattern.split(QStringLiteral("%1"));
        for (QString& part : parts)
            part = QRegularExpression::escape(part);
        // Anchored at both ends, so extra words around the sentence fail the match. Hex digits
        // must be lower case.
        return QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QStringLiteral("[0-9a-f]+"))))
            .match(text)
            .hasMatch();
    }

    TEST(IconLibraryTest, TryLoadTellsWhereAModuleCutShortEnds)
    {
        // groups32.dll keeps its resources in its last section, from file offset 0xa00.
        const QByteArray whole = readFile(fixturePath(QStringLiteral("pe/groups32.dll")));
        struct Case {
            qsizetype length;
            QString reason;
        };
        // The cuts move deeper into the file. At 0x900 the section holding the resources has not
        // begun; at 0xa10 the 16-byte head of the root directory is there but its entries are not;
        // at 0x4000 the directory can be read and a picture's data is cut off, at an address the
        // pattern leaves open.
        const Case cases[] = {
            { 0x900, QStringLiteral("The resource directory at 0xa00 lies beyond the end of the file (2304 bytes).") },
            { 0xa10,
                QStringLiteral("The resource directory at 0xa10 lies beyond the end of the file (2576 bytes).") },
            { 0x4000, QStringLiteral("The resource data at 0x%1 lies beyond the end of the file (16384 bytes).") },
        };
        QTemporaryDir dir;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.length);
            const QString path = dir.filePath(QStringLiteral("cut%1.dll").arg(c.length));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(whole.left(c.length));
            // Closed by hand because the object lives on through the load, which must see the
            // bytes on disk.
            file.close();
            TIconLibrary library;
            library.Icons.AddIcon(QStringLiteral("kept"), iconOf(images(picture32x32x4())));
            const TIconLibrary::LoadOutcome outcome = library.TryLoad(path);
            EXPECT_FALSE(outcome.loaded);
            EXPECT_TRUE(matchesWithNumber(outcome.reason, c.reason)) << outcome.reason.toStdString();
            // TryLoad keeps the same promise as LoadFromFile: a failed load changes neither the
            // icons nor the file name.
            EXPECT_EQ(iconNames(library.Icons), QStringList { "kept" });
            EXPECT_TRUE(library.FileName.isEmpty());
        }
    }

    TEST(IconLibraryTest, TryLoadTellsEveryFailureAsASentence)
    {
        QTemporaryDir dir;
        const QString cursor = dir.filePath(QStringLiteral("arrow.cur"));
        QFile file(cursor);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A cursor header is a zero word, type 2 and a count, where an icon file has type 1. The
        // explicit length of 6 is needed because the text contains zero bytes.
        file.write(QByteArray("\0\0\x02\0\x01\0", 6) + QByteArray(16, '\0'));
        file.close();
        struct Case {
            QString path;
            QString reason;
        };
        // Beyond modules and cursors, the last two rows are paths that are no regular files.
        // /dev/zero never ends, so it has to be refused before an attempt to read it whole.
        const Case cases[] = {
            { fixturePath(QStringLiteral("pe/missingicon32.dll")),
                QStringLiteral("One of its icon groups names a picture it does not hold (Resource %1 not found).") },
            { cursor, QStringLiteral("It is a cursor file, not a Windows module or an icon library.") },
            { fixturePath(QStringLiteral("modules/spinner.ani")),
                QStringLiteral("It is an animated cursor file, not a Windows module or an icon library.") },
            { QStringLiteral("/dev/zero"), QStringLiteral("Cannot open file /dev/zero: it is a device, not a regular file.") },
            { dir.path(), QStringLiteral("Cannot open file %1: it is a folder.").arg(dir.path()) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            TIconLibrary library;
            // A throw here would fail the test: even the missing picture, which LoadFromFile
            // reports as EResNotFound, has to come back as a reason.
            const TIconLibrary::LoadOutcome outcome = library.TryLoad(c.path);
            EXPECT_FALSE(outcome.loaded);
            EXPECT_TRUE(matchesWithNumber(outcome.reason, c.reason)) << outcome.reason.toStdString();
        }
        // LoadFromFile keeps letting a missing picture's error propagate.
        TIconLibrary library;
        EXPECT_THROW(library.LoadFromFile(fixturePath(QStringLiteral("pe/missingicon32.dll"))), EResNotFound);
    }

    TEST(IconLibraryTest, TooManyResourcesForSixteenBitOffsetsAreRefused)
    {
        // 65534 small resources: the names table would lie 786 KB past the NE header,
        // beyond its 16-bit offset. The save refuses instead of trying.
        TIconLibrary library;
        // Both counts stop exactly at 32767, so neither limit of its own applies and only the
        // total is refused. The offset would be 84 + 12 x 65534 = 786492, which 16 bits would cut
        // down to 60.
        for (int i = 1; i <= TIconLibrary::MaxIcons; ++i)
            library.Icons.AddIcon(QString(), iconOf(images(rawImage(8, 'x'))));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("full.icl"));
        test::expectError<EICLReadError>([&] { library.SaveToFile(path); },
            QStringLiteral("Cannot write %1: its 32767 icons and 32767 images are more than an icon library can "
                           "address; it holds at most 5454 icons and images together.")
                .arg(path));
        EXPECT_FALSE(QFile::exists(path));
    }

} // namespace
} // namespace emblo
