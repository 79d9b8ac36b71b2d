// Every file under tests/fixtures/hostile/ (written by make_hostile.py there) is a
// well-formed file with one field that lies. Each must end cleanly: a clear error
// or a refusal, nothing half-read left behind, nothing that was there changed.

#include "TestSupport.h"

#include "editor/EditorOpen.h"
#include "icons/AdvancedIcon.h"
#include "library/16BitReader.h"
#include "library/IconLibrary.h"
#include "platform/IconHandle.h"
#include "platform/IniFile.h"
#include "platform/PeModule.h"
#include "platform/PngPicture.h"
#include "shared/Bitmap.h"
#include "shared/BmpFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using test::fixturePath;

    QString hostile(const char* relative)
    {
        return fixturePath(QStringLiteral("hostile/") + QString::fromUtf8(relative));
    }

    // What a call did: the message of the error it threw, or empty.
    template <typename Call> QString errorOf(Call call)
    {
        try {
            call();
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }

    // The expected text, with the file's path for "%1" where it names the file.
    QString expected(const char* text, const QString& path)
    {
        const QString message = QString::fromUtf8(text);
        return message.contains(QLatin1String("%1")) ? message.arg(path) : message;
    }

    // A test name from a fixture's path: "ico/offset_past_end.ico" -> "ico_offset_past_end_ico".
    std::string caseName(const char* file)
    {
        std::string name(file);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }

    constexpr auto byFile = [](const auto& info) { return caseName(info.param.file); };
    constexpr auto byPath
        = [](const testing::TestParamInfo<const char*>& info) { return caseName(info.param); };

    // Every image left in an icon is whole: its bytes are as many as its entry says.
    void expectWholeImages(const TAdvancedIcon& icon)
    {
        for (uint16_t i = 0; i < icon.Images().Count(); ++i)
            EXPECT_EQ(
                qsizetype(icon.Images().Get(i)->Info().BytesInRes), icon.Images().Get(i)->Data().size());
    }

    // ------------------------------------------------------------------ .ico

    struct IcoCase {
        const char* file;
        const char* loadError; // TAdvancedIcon::LoadFromFile; "%1" stands for the path
        const char* openError; // the editor's Open of the same file
    };

    class HostileIco : public testing::TestWithParam<IcoCase> { };

    TEST_P(HostileIco, LoadingEndsWithAClearErrorAndNoBrokenImage)
    {
        const QString path = hostile(GetParam().file);
        TAdvancedIcon icon;
        const QString error = errorOf([&] { icon.LoadFromFile(path); });
        EXPECT_EQ(error, expected(GetParam().loadError, path));
        expectWholeImages(icon);
        // Slots are reserved only for entries the file could hold (14 bytes each).
        EXPECT_LE(int(icon.Images().Capacity()),
            std::max<int>(icon.Images().Count(), int(QFileInfo(path).size() / 14)));
    }

    TEST_P(HostileIco, TheEditorRefusesItAndKeepsItsPicture)
    {
        TBitmap picture(32, 32);
        picture.Canvas().SetPixel(3, 4, clRed);
        const QImage before = picture.Image().copy();
        const QString error = errorOf([&] { LoadEditorPicture(hostile(GetParam().file), picture); });
        EXPECT_EQ(error, QString::fromUtf8(GetParam().openError));
        EXPECT_EQ(picture.Image(), before);
    }

    // Files with no end, or gigabytes claimed in a few blocks of disk: a sparse 4 GB file
    // and a link to /dev/zero under each name a file is opened by. Each is refused before
    // memory is sized from it.
    TEST(EndlessFiles, AreRefusedBeforeAnythingIsSizedFromThem)
    {
        QTemporaryDir dir;
        struct Case {
            QString path;
            QString error;
        };
        std::vector<Case> cases;
        for (const char* name : { "sparse.ico", "sparse.bmp", "sparse.png" }) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(qint64(4) << 30));
            cases.push_back({ path,
                QStringLiteral("Cannot open file %1: it is 4096 MB, more than the 96 MB a picture or icon "
                               "file may have.")
                    .arg(path) });
        }
        for (const char* name : { "zero.ico", "zero.bmp", "zero.png" }) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
            cases.push_back({ path,
                QStringLiteral("Cannot open file %1: it is a device, not a regular file.").arg(path) });
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            TBitmap picture(32, 32);
            if (c.path.endsWith(QLatin1String(".png"))) {
                EXPECT_EQ(errorOf([&] { (void)LoadPngPicture(c.path); }), c.error);
                continue;
            }
            EXPECT_EQ(errorOf([&] { LoadEditorPicture(c.path, picture); }), c.error);
        }
    }

    // A sparse file whose directory names a picture of 3.75 GB, all of it inside the file,
    // and a module's picture of that size: neither is read into memory.
    TEST(EndlessFiles, APictureOfGigabytesIsRefusedBeforeItIsRead)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sparse.ico"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray directory("\0\0\1\0\1\0\x20\x20\0\0\1\0\x20\0", 14);
        directory.append(QByteArray("\0\0\0\xF0\x16\0\0\0", 8)); // 0xF0000000 bytes at 22
        file.write(directory);
        ASSERT_TRUE(file.resize(qint64(4) << 30));
        file.close();
        TAdvancedIcon icon;
        EXPECT_EQ(errorOf([&] { icon.LoadFromFile(path); }),
            QStringLiteral("The pictures of %1 add up to more than the 96 MB an icon file may hold.")
                .arg(path));
        EXPECT_EQ(icon.Images().Count(), 0);

        const auto source = FileSource::open(path);
        ASSERT_TRUE(source);
        TIconImageInfo info;
        info.BytesInRes = 0xF0000000u;
        const TIconImage image(info, ByteRange { source, 22, 0xF0000000u });
        EXPECT_EQ(errorOf([&] { (void)image.Data(); }),
            QStringLiteral("A picture in %1 is 3840 MB, more than the 96 MB a picture may have.").arg(path));
    }

    INSTANTIATE_TEST_SUITE_P(Table, HostileIco,
        testing::Values(IcoCase { "ico/count_65535_short.ico", "Stream read error", "Stream read error" },
            IcoCase { "ico/offset_past_end.ico", "Stream read error", "Icon image is not valid" },
            IcoCase { "ico/size_past_end.ico", "Stream read error", "Icon image is not valid" },
            IcoCase { "ico/offset_ffffffff.ico", "Stream read error", "Icon image is not valid" },
            IcoCase { "ico/size_ffffffff.ico", "Stream read error", "Icon image is not valid" },
            IcoCase { "ico/offset_size_overflow.ico", "Stream read error", "Icon image is not valid" },
            IcoCase { "ico/directory_cut_short.ico", "Stream read error", "Stream read error" },
            IcoCase { "ico/same_picture_many_times.ico",
                "The directory of %1 names its pictures more often than the file's size allows.",
                "Icon image is not valid" },
            // Loads as bytes; the picture, whose text chunk claims 2 GiB, does not decode.
            IcoCase { "ico/png_text_claims_2gib_50_times.ico", "", "Icon image is not valid" },
            // Nothing to show or no 32 x 32 picture: the editor refuses it for its size.
            IcoCase { "ico/no_images.ico", "", "" }, IcoCase { "ico/many_alike_pictures.ico", "", "" }),
        byFile);

    // ------------------------------------------------------------------ pictures

    class HostilePicture : public testing::TestWithParam<const char*> { };

    // No picture is made, and an image holding the bytes draws nothing.
    TEST_P(HostilePicture, DecodesToNothingAndDrawsNothing)
    {
        const QByteArray bytes = test::readFile(hostile(GetParam()));
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(IconHandle::decode(bytes).isNull());

        TIconImageInfo info;
        info.BytesInRes = uint32_t(bytes.size());
        const TIconImage image(info, bytes);
        TBitmap canvas(48, 48);
        const QImage before = canvas.Image().copy();
        image.Draw(canvas.Canvas(), 0, 0);
        EXPECT_EQ(canvas.Image(), before);
    }

    INSTANTIATE_TEST_SUITE_P(Table, HostilePicture,
        testing::Values("image/header_size_12.dib", "image/header_size_39.dib", "image/header_size_huge.dib",
            "image/width_0.dib", "image/width_negative.dib", "image/width_int_min.dib",
            "image/width_huge.dib", "image/height_0.dib", "image/height_negative.dib",
            "image/height_int_min.dib", "image/height_huge.dib", "image/bpp_0.dib", "image/bpp_2.dib",
            "image/bpp_3.dib", "image/bpp_5.dib", "image/bpp_16.dib", "image/bpp_64.dib",
            "image/colors_used_300.dib", "image/colors_used_ffffffff.dib", "image/compressed.dib",
            "image/colour_rows_cut_short.dib", "image/mask_missing_32bit.dib", "image/png_claims_100000.png",
            "image/png_size_differs.png", "image/png_cut_short.png", "image/png_text_claims_2gib.png",
            "image/png_ztxt_claims_2gib.png", "image/png_itxt_claims_2gib.png",
            "image/png_idat_beyond_rows.png"),
        byPath);

    // PNG pictures made into icons (emblo-lib make, the library window's Add PNG): each is
    // refused before any pixel is used, with a message that names the file and the reason.
    struct PngCase {
        const char* file;
        const char* message;
    };

    class HostilePngInput : public testing::TestWithParam<PngCase> { };

    TEST_P(HostilePngInput, IsRefusedWithItsReason)
    {
        const QString path = hostile(GetParam().file);
        EXPECT_EQ(errorOf([&] { LoadPngPicture(path); }), expected(GetParam().message, path));
    }

    INSTANTIATE_TEST_SUITE_P(Table, HostilePngInput,
        testing::Values(
            PngCase { "image/png_claims_100000.png",
                "%1 claims to be 100000x100000 pixels; pictures of 1 to 4096 pixels a side are taken." },
            PngCase { "image/png_cut_in_header.png", "%1 is cut short: its PNG header is incomplete." },
            PngCase { "image/png_cut_short.png",
                "%1 is cut short or damaged: its chunks run past the end of the file." },
            PngCase { "image/png_text_claims_2gib.png",
                "%1 is cut short or damaged: its chunks run past the end of the file." },
            PngCase { "image/png_cut_in_pixels.png",
                "%1 is cut short or damaged: its chunks run past the end of the file." },
            PngCase { "image/png_size_differs.png", "%1 cannot be decoded: its picture data is damaged." },
            PngCase { "image/png_16_bit.png",
                "%1 has 16 bits per channel; PNG pictures of up to 8 bits per channel are taken." },
            PngCase { "image/png_grey_alpha.png",
                "%1 is grey with alpha, which is not taken; save it as RGBA or as grey without alpha." },
            PngCase { "image/png_idat_beyond_rows.png",
                "%1 is damaged: it holds more image data than its 4x4 pixels can take." },
            PngCase { "image/width_0.dib", "%1 is not a PNG picture." }),
        byFile);

    // A text chunk that inflates to megabytes is no part of the picture, which reads as
    // though the chunk were not there.
    TEST(HostilePngText, ACompressedTextBombIsLeftOutAndThePictureReads)
    {
        const QString path = hostile("image/png_ztxt_bomb.png");
        const QImage picture = LoadPngPicture(path);
        ASSERT_EQ(picture.size(), QSize(4, 4));
        EXPECT_TRUE(picture.text().isEmpty());
        EXPECT_FALSE(IconHandle::decode(test::readFile(path)).isNull());
    }

    // A pixel that names an entry beyond a two-entry colour table shows black, and
    // nothing beyond the table is read.
    TEST(HostilePictureIndex, IndexBeyondTheTableShowsBlack)
    {
        const IconHandle handle = IconHandle::decode(test::readFile(hostile("image/index_beyond_table.dib")));
        ASSERT_FALSE(handle.isNull());
        ASSERT_EQ(handle.width(), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(handle.colors().pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
    }

    // ------------------------------------------------------------------ BMP

    class HostileBmp : public testing::TestWithParam<const char*> { };

    TEST_P(HostileBmp, TheEditorSaysTheBitmapIsNotValidAndKeepsItsPicture)
    {
        TBitmap picture(32, 32);
        picture.Canvas().SetPixel(1, 2, clBlue);
        const QImage before = picture.Image().copy();
        const QString error = errorOf([&] { LoadEditorPicture(hostile(GetParam()), picture); });
        EXPECT_EQ(error, QStringLiteral("Bitmap image is not valid"));
        EXPECT_EQ(picture.Image(), before);
        EXPECT_EQ(picture.PixelFormat(), TPixelFormat::Device);
    }

    INSTANTIATE_TEST_SUITE_P(Table, HostileBmp,
        testing::Values("bmp/rle_bomb.bmp", "bmp/height_int_min.bmp", "bmp/width_0.bmp",
            "bmp/width_negative.bmp", "bmp/bpp_0.bmp", "bmp/bpp_3.bmp", "bmp/bpp_64.bmp",
            "bmp/rows_cut_short.bmp", "bmp/header_size_huge.bmp"),
        byPath);

    // A run-length picture claiming 4000 x 4000 is refused for its size, from its
    // header alone: the picture stays, and no error about its pixels comes up.
    TEST(HostileBmpSize, AClaimedSizeOtherThan32IsRefusedBeforeDecoding)
    {
        const QString path = hostile("bmp/rle_claims_4000x4000.bmp");
        EXPECT_EQ(bmpClaimedSize(test::readFile(path)), QSize(4000, 4000));
        TBitmap picture(32, 32);
        picture.Canvas().SetPixel(1, 2, clBlue);
        const QImage before = picture.Image().copy();
        bool loaded = true;
        EXPECT_EQ(errorOf([&] { loaded = LoadEditorPicture(path, picture); }), QString());
        EXPECT_FALSE(loaded);
        EXPECT_EQ(picture.Image(), before);
    }

    // ------------------------------------------------------------------ libraries

    // A library that already shows a file, to see that a failed load changes nothing.
    TIconLibrary loadedLibrary()
    {
        TIconLibrary library;
        library.LoadFromFile(fixturePath(QStringLiteral("pe/groups32.dll")));
        return library;
    }

    QStringList namesOf(const TIconLibrary& library)
    {
        QStringList names;
        for (int i = 0; i < library.Icons.Count(); ++i)
            names.append(library.Icons.Name(i));
        return names;
    }

    struct ModuleCase {
        const char* file;
        QStringList groups; // the icons a load shows; none: the library stays as it was
        const char* error; // what the load throws, if anything
    };

    class HostileModule : public testing::TestWithParam<ModuleCase> { };

    TEST_P(HostileModule, LoadsWhatIsWholeOrLeavesTheLibraryAsItWas)
    {
        TIconLibrary library = loadedLibrary();
        const QStringList before = namesOf(library);
        ASSERT_FALSE(before.isEmpty());
        const QString path = hostile(GetParam().file);
        const QString error = errorOf([&] { library.LoadFromFile(path); });
        EXPECT_EQ(error, expected(GetParam().error, path));
        if (GetParam().groups.isEmpty()) {
            EXPECT_EQ(namesOf(library), before);
            EXPECT_EQ(library.FileName, fixturePath(QStringLiteral("pe/groups32.dll")));
            return;
        }
        EXPECT_EQ(namesOf(library), GetParam().groups);
        EXPECT_EQ(library.FileName, path);
        for (int i = 0; i < library.Icons.Count(); ++i)
            expectWholeImages(*library.Icons.Icon(i));
    }

    const QStringList kNone;
    const QStringList kOnlySeven { QStringLiteral("7") };

    INSTANTIATE_TEST_SUITE_P(Pe, HostileModule,
        testing::Values(ModuleCase { "pe/e_lfanew_past_end.dll", kNone, "" },
            ModuleCase { "pe/rva_in_no_section.dll", kNone, "" },
            ModuleCase { "pe/pe32_marked_pe32plus.dll", kNone, "" },
            ModuleCase { "pe/pe32plus_marked_pe32.dll", kNone, "" },
            ModuleCase { "pe/directory_points_to_itself.dll", kNone, "" },
            ModuleCase { "pe/entry_count_65535.dll", kNone, "" },
            // The broken group is left out as if absent; the whole one is read.
            ModuleCase { "pe/directory_points_to_parent.dll", kOnlySeven, "" },
            ModuleCase { "pe/depth_beyond_three.dll", kOnlySeven, "" },
            ModuleCase { "pe/name_runs_off_the_end.dll", kOnlySeven, "" },
            ModuleCase { "pe/group_names_missing_icon.dll", kNone, "Resource 9 not found" },
            ModuleCase { "pe/same_picture_many_times.dll", kNone,
                "The icon groups of %1 name its pictures more often than its size allows." }),
        byFile);

    INSTANTIATE_TEST_SUITE_P(Ne, HostileModule,
        testing::Values(ModuleCase { "ne/shift_0.icl", { QStringLiteral("shift_0 001") }, "" },
            ModuleCase { "ne/shift_16.icl", kNone, "" }, ModuleCase { "ne/shift_31.icl", kNone, "" },
            ModuleCase { "ne/shift_255.icl", kNone, "" },
            ModuleCase { "ne/type_table_unterminated.icl", kNone, "" },
            ModuleCase { "ne/count_past_table.icl", kNone, "" },
            ModuleCase { "ne/name_past_end.icl", kNone, "" },
            ModuleCase { "ne/offset_past_end.icl", kNone, "" },
            ModuleCase { "ne/group_names_missing_icon.icl", kNone, "" },
            ModuleCase { "ne/header_offset_below_60.icl", kNone, "" },
            ModuleCase { "ne/no_ne_signature.icl", kNone, "" },
            ModuleCase { "ne/same_picture_many_times.icl", kNone, "" }),
        byFile);

    // The 16-bit reader's own verdict on each file: why it gave up.
    struct NeCase {
        const char* file;
        const char* reason; // "%1" stands for the path
    };

    class HostileNe : public testing::TestWithParam<NeCase> { };

    TEST_P(HostileNe, TheReaderSaysWhyAndHandsOverNoIcons)
    {
        const QString path = hostile(GetParam().file);
        T16BitReader reader(path);
        EXPECT_FALSE(reader.Load());
        EXPECT_TRUE(reader.Icons.empty());
        EXPECT_EQ(reader.ErrorMessage(), expected(GetParam().reason, path));
    }

    INSTANTIATE_TEST_SUITE_P(Table, HostileNe,
        testing::Values(
            NeCase { "ne/shift_16.icl",
                "A resource of %1 lies beyond the end of the file: unexpected end of data at offset "
                "0x170 while reading [0x150000, 0x170000)." },
            NeCase { "ne/shift_31.icl",
                "A resource of %1 lies beyond the end of the file: unexpected end of data at offset 0x170 "
                "while "
                "reading [0xa80000000, 0xb80000000)." },
            NeCase { "ne/shift_255.icl",
                "A resource of %1 lies beyond the end of the file: its offset and length count units of "
                "2^255 "
                "bytes, more than any file holds." },
            NeCase { "ne/type_table_unterminated.icl",
                "The file %1 ends inside its header or resources: unexpected end of data at offset 0xaa "
                "while "
                "reading [0xaa, 0xac)." },
            NeCase { "ne/count_past_table.icl",
                "The resource table of %1 is cut short: unexpected end of data at offset 0xb4 while reading "
                "[0x8a, 0xc007e)." },
            NeCase { "ne/name_past_end.icl",
                "The file %1 ends inside its header or resources: unexpected end of data at offset 0x170 "
                "while "
                "reading [0xb1, 0x179)." },
            NeCase { "ne/offset_past_end.icl",
                "A resource of %1 lies beyond the end of the file: unexpected end of data at offset 0x100 "
                "while "
                "reading [0x150, 0x170)." },
            NeCase { "ne/group_names_missing_icon.icl", "Icon Resource Not Found" },
            NeCase { "ne/header_offset_below_60.icl", "Invalid Windows 16 Offset" },
            NeCase { "ne/no_ne_signature.icl", "Invalid Windows 16 Header" },
            NeCase { "ne/same_picture_many_times.icl",
                "The icon groups of %1 name its resources more often than its size allows." }),
        byFile);

    // ------------------------------------------------------------------ settings

    struct IniCase {
        const char* file;
        int left; // what EWindow's Left reads as, 7 standing for "no integer there"
        QByteArray leftLine; // the line that held it, empty for none
    };

    class HostileIni : public testing::TestWithParam<IniCase> { };

    QList<QByteArray> linesOf(const QByteArray& bytes)
    {
        QList<QByteArray> lines = bytes.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // A line of one list missing from the other, counting repeats.
    QList<QByteArray> missingFrom(QList<QByteArray> lines, const QList<QByteArray>& others)
    {
        for (const QByteArray& line : others)
            lines.removeOne(line);
        return lines;
    }

    TEST_P(HostileIni, ReadsWhatIsThereAndAWriteChangesOnlyItsLine)
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("emblo.ini"));
        const QByteArray before = test::readFile(hostile(GetParam().file));
        ASSERT_TRUE(QFile::copy(hostile(GetParam().file), path));

        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 7), GetParam().left);
        ini.WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 5);

        EXPECT_EQ(TIniFile(path).ReadInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 7), 5);
        const QList<QByteArray> after = linesOf(test::readFile(path));
        const QByteArray& leftLine = GetParam().leftLine;
        EXPECT_EQ(missingFrom(linesOf(before), after),
            leftLine.isEmpty() ? QList<QByteArray> {} : QList<QByteArray> { leftLine });
        const QList<QByteArray> added = missingFrom(after, linesOf(before));
        EXPECT_TRUE(added.contains("Left=5")) << added.size();
    }

    INSTANTIATE_TEST_SUITE_P(Table, HostileIni,
        testing::Values(IniCase { "ini/binary.ini", 7, "" },
            IniCase { "ini/bad_utf8_and_nul.ini", 7, QByteArray("Left=\xff\xfe\x00 12", 11) },
            IniCase { "ini/duplicate_sections.ini", 1, "Left=1" },
            IniCase { "ini/utf8_cut_short_at_end.ini", 3, "Left=3" }),
        byFile);

    // Files in the encodings and line breaks other editors write. Each reads, and a
    // write changes only the bytes of its value: encoding, byte order mark and line
    // breaks stay, and no second section is added.
    struct EncodedIniCase {
        const char* file;
        QStringConverter::Encoding encoding;
    };

    class EncodedIni : public testing::TestWithParam<EncodedIniCase> { };

    TEST_P(EncodedIni, ReadsAndAWriteKeepsTheEncodingAndTheLineBreaks)
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("emblo.ini"));
        ASSERT_TRUE(QFile::copy(hostile(GetParam().file), path));
        const QByteArray before = test::readFile(path);

        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 7), 3);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Keep"), QString()),
            QStringLiteral("caf\u00e9 \u2713"));
        ini.WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 5);

        QStringEncoder encode(GetParam().encoding, QStringEncoder::Flag::Stateless);
        QByteArray expected = before;
        expected.replace(
            QByteArray(encode(QStringLiteral("Left=3"))), QByteArray(encode(QStringLiteral("Left=5"))));
        ASSERT_NE(expected, before);
        EXPECT_EQ(test::readFile(path), expected);
        EXPECT_EQ(TIniFile(path).ReadInteger(QStringLiteral("EWindow"), QStringLiteral("Left"), 7), 5);
    }

    INSTANTIATE_TEST_SUITE_P(Table, EncodedIni,
        testing::Values(EncodedIniCase { "ini/utf8_bom.ini", QStringConverter::Utf8 },
            EncodedIniCase { "ini/utf16le.ini", QStringConverter::Utf16LE },
            EncodedIniCase { "ini/utf16be.ini", QStringConverter::Utf16BE },
            EncodedIniCase { "ini/cr_only.ini", QStringConverter::Utf8 }),
        byFile);

    // A key the file lacks goes into its one section, with the file's own line break.
    TEST(EncodedIniNewKey, GoesIntoTheExistingSectionWithTheFilesLineBreak)
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("emblo.ini"));
        ASSERT_TRUE(QFile::copy(hostile("ini/utf16le.ini"), path));
        TIniFile(path).WriteInteger(QStringLiteral("EWindow"), QStringLiteral("Top"), 9);
        const QString text = QStringDecoder(
            QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom)(test::readFile(path));
        EXPECT_EQ(text,
            QStringLiteral("\ufeff[EWindow]\r\nLeft=3\r\nTop=9\r\n\r\n[Other]\r\nKeep=caf\u00e9 \u2713\r\n"));
    }

} // namespace
} // namespace emblo
