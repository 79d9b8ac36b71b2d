/*
 * Runs the external wrestool program on a module and compares its answer with what TIconLibrary
 * holds. Group names come from its text listing. Pictures come from the .ico it extracts for one
 * group, which is taken apart here byte by byte, so that this project's own icon loader plays no
 * part in the expected value. One test starts from fixture modules, the other from a library
 * written during the test.
 */
#include "LibraryTestSupport.h"
#include "TestSupport.h"
#include "platform/ByteReader.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// icoutils' wrestool reads the same modules independently: it must list the
// groups we list, in the same order, and extract the same pictures.

namespace emblo {
namespace {

    using namespace test;

    // The RT_GROUP_ICON names wrestool lists, in its order: MAINICON, or 7.
    QStringList wrestoolGroups(const QString& file)
    {
        // Type 14 is RT_GROUP_ICON, so the listing holds icon groups and not the single pictures.
        const QString listing = QString::fromUtf8(
            runTool(QStringLiteral("wrestool"), { QStringLiteral("-l"), QStringLiteral("--type=14"), file }));
        QStringList names;
        // The quotes are optional in the pattern: both --name='MAINICON' and --name=7 give the
        // bare name, which can be passed back to wrestool as it is.
        static const QRegularExpression name(QStringLiteral("--name='?([^' ]+)'?"));
        for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const auto match = name.match(line);
            EXPECT_TRUE(match.hasMatch()) << line.toStdString();
            names << match.captured(1);
        }
        return names;
    }

    // The pictures of the .ico that wrestool makes of one group.
    std::vector<QByteArray> wrestoolPictures(const QString& file, const QString& group)
    {
        const QByteArray ico = runTool(QStringLiteral("wrestool"),
            { QStringLiteral("-x"), QStringLiteral("--type=14"), QStringLiteral("--name=") + group, file });
        ByteReader in(ico);
        // The count follows two 16-bit words, the reserved one and the type.
        in.skip(4);
        const uint16_t count = in.u16();
        std::vector<QByteArray> pictures;
        for (uint16_t i = 0; i < count; ++i) {
            // Directory entries are 16 bytes each after a 6-byte header, with size and offset in
            // their last 8 bytes. For i = 1 the seek goes to 6 + 16 + 8 = 30. It must be repeated
            // each round, because copying a picture moves the reader away from the directory.
            in.seek(6 + 16 * i + 8);
            const uint32_t size = in.u32();
            const uint32_t offset = in.u32();
            in.seek(offset);
            pictures.push_back(in.copy(size));
        }
        EXPECT_TRUE(in.ok()) << "wrestool's .ico of " << group.toStdString() << " is cut short";
        return pictures;
    }

    void expectSamePictures(const QString& file, const QString& wrestoolName, const TAdvancedIcon& icon)
    {
        SCOPED_TRACE(wrestoolName.toStdString());
        const auto pictures = wrestoolPictures(file, wrestoolName);
        // ASSERT leaves only this helper, which is enough to keep pictures[i] in range below.
        ASSERT_EQ(pictures.size(), size_t(icon.Images().Count()));
        for (uint16_t i = 0; i < icon.Images().Count(); ++i)
            EXPECT_EQ(icon.Images().Get(i)->Data(), pictures[i]) << "image " << i;
    }

    TEST(WrestoolCrossCheckTest, PeModulesReadAlike)
    {
        for (const char* fixture : { "pe/groups32.dll", "pe/groups64.dll", "pe/badheader32.dll" }) {
            SCOPED_TRACE(fixture);
            const QString path = fixturePath(QString::fromLatin1(fixture));
            TIconLibrary library;
            library.LoadFromFile(path);
            const QStringList names = wrestoolGroups(path);
            // The order matters as well as the names, since names[i] is used below to fetch the
            // pictures of icon i.
            ASSERT_EQ(iconNames(library.Icons), names);
            for (int i = 0; i < library.Icons.Count(); ++i) {
                // A group without images is compared by name alone.
                if (library.Icons.Icon(i)->Images().Count() > 0)
                    expectSamePictures(path, names[i], *library.Icons.Icon(i));
            }
        }
    }

    TEST(WrestoolCrossCheckTest, IclWeWriteReadsAlike)
    {
        TIconLibrary library;
        library.LoadOwnIcons();
        library.Icons.AddIcon(QStringLiteral("Large"), iconOf(images(picture32x32x4())));
        // Index 4 is the icon just added, because the program's own icons take 0 to 3.
        library.Icons.Icon(4)->Images().Add(rawImage(70001, 'z')); // the estimate passes 65535: shift 1
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("own.icl"));
        library.SaveToFile(path);

        // Groups are numbered 1..n in the file; wrestool lists them by number.
        QStringList numbers;
        for (int i = 1; i <= library.Icons.Count(); ++i)
            numbers << QString::number(i);
        EXPECT_EQ(wrestoolGroups(path), numbers);
        for (int i = 0; i < library.Icons.Count(); ++i)
            expectSamePictures(path, numbers[i], *library.Icons.Icon(i));
    }

} // namespace
} // namespace emblo
