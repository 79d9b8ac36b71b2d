// A library's file can change after it was loaded: cut short in place, replaced by a
// rename, or overwritten by saving the library itself over it. What was loaded stays
// what the library draws, copies and saves; where it cannot, the error names the file.

#include "LibraryTestSupport.h"
#include "TestSupport.h"
#include "library/16BitReader.h"
#include "library/32BitReader.h"
#include "shared/Bitmap.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    // Each icon's name and the bytes of each of its pictures, in order.
    struct Contents {
        // Runs parallel to `pictures`: entry i of both belongs to icon i. Names may repeat, so
        // icons are told apart by position.
        QStringList names;
        std::vector<std::vector<QByteArray>> pictures;
        // Memberwise comparison, so the order of icons and of pictures counts, as does an icon
        // with no pictures.
        friend bool operator==(const Contents&, const Contents&) = default;
    };

    // Calls Data() on each picture, so it throws when one can no longer be read. Callers that
    // compare with it thereby check that the library still serves all its pictures.
    Contents contentsOf(const TIconLibrary& library)
    {
        Contents contents;
        for (int i = 0; i < library.Icons.Count(); ++i) {
            contents.names << library.Icons.Name(i);
            std::vector<QByteArray> pictures;
            const TIconImageList& images = library.Icons.Icon(i)->Images();
            for (int k = 0; k < images.Count(); ++k)
                pictures.push_back(images.Get(k)->Data());
            contents.pictures.push_back(std::move(pictures));
        }
        return contents;
    }

    // Draws every picture and saves every icon and the library elsewhere; what is
    // saved must read back as the contents.
    void useEverything(const TIconLibrary& library, const QTemporaryDir& dir, const Contents& expected)
    {
        for (int i = 0; i < library.Icons.Count(); ++i) {
            const TAdvancedIcon& icon = *library.Icons.Icon(i);
            for (int k = 0; k < icon.Images().Count(); ++k) {
                // A new bitmap for each picture. Its pixels are not compared; the step shows that
                // drawing goes through without an error.
                TBitmap bitmap(256, 256);
                icon.Images().Get(k)->Draw(bitmap.Canvas(), 0, 0);
            }
            // An icon without pictures is left out of the .ico round trip, but it still counts in
            // the library saved below.
            if (icon.Images().Count() == 0)
                continue;
            // Each icon reuses this path, which works because the file is read back and compared
            // before the next turn overwrites it.
            const QString ico = dir.filePath(QStringLiteral("icon.ico"));
            icon.SaveToFile(ico);
            TAdvancedIcon back;
            ASSERT_TRUE(back.LoadFromFile(ico));
            ASSERT_EQ(back.Images().Count(), icon.Images().Count());
            // `expected` is indexed by the library's present positions, so a caller that deletes
            // icons must drop them from `expected` as well.
            for (int k = 0; k < back.Images().Count(); ++k)
                EXPECT_EQ(back.Images().Get(k)->Data(), expected.pictures[size_t(i)][size_t(k)]);
        }
        // The copy lies beside the library's own file, so this helper leaves that file as the test
        // prepared it.
        const QString icl = dir.filePath(QStringLiteral("copy.icl"));
        library.SaveToFile(icl);
        TIconLibrary back;
        back.LoadFromFile(icl);
        EXPECT_EQ(contentsOf(back), expected);
    }

    // The parameter is a fixture path, with "icl:" in front to have the module converted first.
    // Each test gets its own copy in a temporary directory, so changing the file leaves the
    // fixture alone.
    class LoadedFile : public testing::TestWithParam<const char*> {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp keeps the test body from running, so the tests can count on
            // a loaded library with at least one icon.
            ASSERT_TRUE(dir_.isValid());
            path_ = dir_.filePath(QStringLiteral("library.dll"));
            // "icl:" makes an .icl library of the module.
            QString source = QString::fromUtf8(GetParam());
            // mid(4) drops the four characters of "icl:", so "icl:modules/odd_sizes.dll" loads
            // modules/odd_sizes.dll. The result keeps the name library.dll in both branches.
            if (source.startsWith(QStringLiteral("icl:"))) {
                TIconLibrary module;
                module.LoadFromFile(fixturePath(source.mid(4)));
                module.SaveToFile(path_);
            } else {
                ASSERT_TRUE(QFile::copy(fixturePath(source), path_));
            }
            library_.LoadFromFile(path_);
            ASSERT_GT(library_.Icons.Count(), 0);
            // Taken while the file is still whole, this is what the tests compare with. It also
            // means that each picture of library_ has been read once before a test changes the
            // file.
            loaded_ = contentsOf(library_);
        }

        // Declared first and so destroyed last: the library is gone before the directory with its
        // file is removed.
        QTemporaryDir dir_;
        QString path_;
        TIconLibrary library_;
        Contents loaded_;
    };

    TEST_P(LoadedFile, SavedOverItselfLosesNothing)
    {
        // The target is the very file the library was loaded from, so writing must not destroy
        // pictures that are still to be taken from it.
        library_.SaveToFile(path_);
        // The open library must go on serving the same contents although the file beneath it now
        // holds what the save wrote.
        EXPECT_EQ(contentsOf(library_), loaded_);
        TIconLibrary back;
        back.LoadFromFile(path_);
        EXPECT_EQ(contentsOf(back), loaded_);
        // Once more over the library it has become.
        back.SaveToFile(path_);
        // Bytes after the second save. A third load and save must reproduce them exactly, so
        // saving an unchanged library again does not alter the file.
        const QByteArray once = readFile(path_);
        TIconLibrary again;
        again.LoadFromFile(path_);
        EXPECT_EQ(contentsOf(again), loaded_);
        again.SaveToFile(path_);
        EXPECT_EQ(readFile(path_), once);
    }

    TEST_P(LoadedFile, ReplacedByARenameKeepsServingWhatWasLoaded)
    {
        const QString other = dir_.filePath(QStringLiteral("other"));
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        // The C rename replaces an existing target, which QFile::rename refuses to do. The path
        // then leads to 4096 bytes of 'x', which is no library, so anything reread through the
        // path would show up.
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path_).constData()), 0);
        // No error is accepted here, unlike after a cut in place: a rename leaves the old file's
        // bytes untouched for whoever still has it open.
        useEverything(library_, dir_, loaded_);
        EXPECT_EQ(contentsOf(library_), loaded_);
    }

    TEST_P(LoadedFile, CutShortInPlaceServesWhatWasLoadedOrSaysWhichFile)
    {
        QFile file(path_);
        // Shortens the same file instead of putting a new one at its path, so a handle opened
        // earlier sees the cut too.
        ASSERT_TRUE(file.resize(64));
        // Two endings pass: everything is served with the loaded bytes, or an error names the
        // file. Wrong bytes fail in the comparisons, and an error without the path fails in the
        // handler.
        try {
            useEverything(library_, dir_, loaded_);
            EXPECT_EQ(contentsOf(library_), loaded_);
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(path_)) << error.message().toStdString();
        }
    }

    // Backup, sync and checkout tools set a file's times without touching its bytes: the
    // library goes on as if nothing happened, an icon deleted before included.
    TEST_P(LoadedFile, TouchedServesEverythingAndSavesWhatWasEdited)
    {
        Contents expected = loaded_;
        if (library_.Icons.Count() > 1) {
            // Only done when another icon remains, since Icon(0) is used below. `expected` loses
            // the same entry, which keeps the positions in step.
            library_.Icons.Delete(0);
            expected.names.removeFirst();
            expected.pictures.erase(expected.pictures.begin());
        }
        // As selecting the icon that is now first does: its pictures are read before the touch.
        const TIconImageList& selected = library_.Icons.Icon(0)->Images();
        for (int k = 0; k < selected.Count(); ++k)
            (void)selected.Get(k)->Data();
        touchLater(path_);

        useEverything(library_, dir_, expected);
        // useEverything saved elsewhere; this save goes over the touched file itself and must
        // carry the deletion with it.
        library_.SaveToFile(path_);
        TIconLibrary back;
        back.LoadFromFile(path_);
        EXPECT_EQ(contentsOf(back), expected);
    }

    // File times tick coarsely (a few milliseconds); a change made within the same tick as
    // the load would leave them as they were. Waits until a file written now gets a later
    // modification time than the one given.
    void waitForTimeToTick(const QString& path)
    {
        const QDateTime loaded = QFileInfo(path).lastModified();
        // Beside the file and so normally on the same file system, which makes the two
        // modification times comparable.
        const QString probe = path + QStringLiteral(".tick");
        // At most 1000 tries with a 1 ms sleep after each, so the wait is bounded; it ends early
        // once the probe's time is later.
        for (int i = 0; i < 1000; ++i) {
            // Opening for writing creates the probe or truncates it, which renews its modification
            // time on each turn.
            QFile file(probe);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            if (QFileInfo(probe).lastModified() > loaded)
                break;
            QThread::msleep(1);
        }
        QFile::remove(probe);
    }

    // Ways a file is written over in place (its inode kept), as cp or an editor does.
    struct InPlaceChange {
        const char* name;
        // Takes the file's original bytes and returns what is to be written over them.
        std::function<QByteArray(const QByteArray&)> contents;
        // Whether every byte a picture could lie in changed; else the pictures in what is
        // left as it was may still be served, with their own bytes.
        bool everyPictureChanged;
    };

    // The first two changes keep the file's size, so the size alone cannot reveal them. The third
    // keeps the first half, where pictures may lie whole.
    const InPlaceChange kInPlaceChanges[] = {
        { "another file of the same size",
            [](const QByteArray& old) {
                QByteArray other = old;
                // XOR with a nonzero value changes each byte it touches: 0x61 becomes 0x3B, and
                // 0x00 becomes 0x5A. The first 64 bytes stay as they were.
                for (qsizetype i = 64; i < other.size(); ++i)
                    other[i] = char(other[i] ^ 0x5A);
                return other;
            },
            true },
        { "bytes zeroed",
            [](const QByteArray& old) { return old.left(64) + QByteArray(old.size() - 64, '\0'); }, true },
        { "a shorter file", [](const QByteArray& old) { return old.left(old.size() / 2); }, false },
    };

    TEST_P(LoadedFile, WrittenOverInPlaceIsAnErrorNamingTheFileAndNothingIsSaved)
    {
        // Read before the loop, because each turn ends with the file changed and the next one has
        // to start from the original again.
        const QByteArray original = readFile(path_);
        for (const InPlaceChange& change : kInPlaceChanges) {
            SCOPED_TRACE(change.name);
            TIconLibrary library;
            // Removing the file first makes the turn start with a new one instead of writing into
            // the file the previous turn changed.
            ASSERT_TRUE(QFile::remove(path_));
            QFile fresh(path_);
            ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
            ASSERT_EQ(fresh.write(original), original.size());
            fresh.close();
            // A library of its own, not library_, whose pictures SetUp has already read. Here the
            // test asks for no picture between the load and the change.
            library.LoadFromFile(path_);
            ASSERT_GT(library.Icons.Count(), 0);
            // Has to stand between the load and the overwrite. Without it a change that keeps the
            // size could also keep the modification time.
            waitForTimeToTick(path_);
            const QByteArray changed = change.contents(original);
            QFile file(path_);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // truncates, keeps the inode
            ASSERT_EQ(file.write(changed), changed.size());
            // Closing flushes what QFile has buffered, so the checks below meet the complete new
            // contents.
            file.close();

            // Each picture is its own bytes or an error naming the file, never other bytes.
            const QString message = QStringLiteral("A picture can no longer be read from %1: the file was "
                                                   "cut short or changed since it was opened.")
                                        .arg(path_);
            QStringList lost;
            for (int i = 0; i < library.Icons.Count(); ++i) {
                const TIconImageList& images = library.Icons.Icon(i)->Images();
                // One unreadable picture is enough to make the whole icon count as lost, since an
                // icon cannot be saved without it.
                bool served = true;
                for (int k = 0; k < images.Count(); ++k) {
                    try {
                        // loaded_ fits this library too, as both were loaded from the same
                        // original bytes. A picture that is served must match it exactly.
                        EXPECT_EQ(images.Get(k)->Data(), loaded_.pictures[size_t(i)][size_t(k)]);
                    } catch (const EReadError& error) {
                        EXPECT_EQ(error.message(), message);
                        served = false;
                    }
                }
                if (change.everyPictureChanged) {
                    EXPECT_FALSE(served) << library.Icons.Name(i).toStdString();
                }
                if (!served)
                    lost << QLatin1Char('"') + library.Icons.Name(i) + QLatin1Char('"');
            }
            // With nothing lost the saves below would have no reason to fail, and the test would
            // prove nothing.
            ASSERT_FALSE(lost.isEmpty()) << "the pictures beyond the file's new end cannot be served";

            // The save says which icons cannot be kept, and writes nothing.
            for (const QString& target : { dir_.filePath(QStringLiteral("copy.icl")), path_ }) {
                // Tried once on a new path and once over the library's own file. Reaching the line
                // after the save means that no error was thrown, which is itself a failure.
                try {
                    library.SaveToFile(target);
                    ADD_FAILURE() << "saved to " << target.toStdString();
                } catch (const EReadError& error) {
                    const QString text = error.message();
                    EXPECT_TRUE(
                        text.startsWith(QStringLiteral("Cannot write %1: the pictures of ").arg(target)))
                        << text.toStdString();
                    EXPECT_TRUE(text.contains(message)) << text.toStdString();
                    for (const QString& name : iconNames(library.Icons)) {
                        const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
                        // Checks both directions: a lost icon must be named and a served one must
                        // not be. The quotes keep a short name such as 1 from matching inside 11.
                        EXPECT_EQ(text.contains(quoted), lost.contains(quoted)) << text.toStdString();
                    }
                }
            }
            EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("copy.icl"))));
            EXPECT_EQ(readFile(path_), changed) << "the save over the file wrote something";
        }
    }

    // Bytes in memory that count what is read of them.
    class CountingSource : public ByteSource {
    public:
        explicit CountingSource(QByteArray bytes)
            : bytes_(std::move(bytes))
        {
        }
        uint64_t size() const override { return bytes_.size(); }
        std::optional<QByteArray> read(uint64_t offset, uint64_t count) const override
        {
            // Counts the bytes asked for, before the read and whether or not it succeeds.
            bytesRead += count;
            return bytes_.read(offset, count);
        }
        // Mutable because read() is const in the interface; public so that tests can take
        // differences between two moments.
        mutable uint64_t bytesRead = 0;

    private:
        MemorySource bytes_;
    };

    TEST(PicturesInTheFile, ALibraryReadsItsTablesAtLoadAndEachPictureWhenUsed)
    {
        // 40 pictures of 20000 bytes make 800000, so the file is larger than that and the limit of
        // a quarter lies above 200000. Tables fit under it, while a load that read all pictures
        // would not.
        constexpr int kIcons = 40;
        constexpr uint32_t kPictureBytes = 20000;
        TIconLibrary written;
        for (int i = 0; i < kIcons; ++i)
            written.Icons.AddIcon(
                QStringLiteral("I%1").arg(i), iconOf(images(rawImage(kPictureBytes, char('a' + i % 26)))));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.icl"));
        written.SaveToFile(path);
        // The reader gets the saved file's bytes from memory, so each byte it asks for passes
        // through the counter.
        const auto source = std::make_shared<CountingSource>(readFile(path));

        T16BitReader reader(path, source);
        ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
        ASSERT_EQ(int(reader.Icons.size()), kIcons);
        EXPECT_LT(source->bytesRead, source->size() / 4) << "the load read pictures";

        const uint64_t beforeUse = source->bytesRead;
        const TIconImage& picture = *reader.Icons[7].icon->Images().Get(0);
        EXPECT_EQ(picture.Info().BytesInRes, kPictureBytes);
        // Icon 7 was filled with 'a' + 7, which is 'h', so a picture taken from another position
        // nearby would be noticed.
        EXPECT_EQ(picture.Data(), QByteArray(kPictureBytes, 'h'));
        // Exactly one picture's worth: using it reads neither its neighbours nor the same bytes
        // twice.
        EXPECT_EQ(source->bytesRead - beforeUse, kPictureBytes);
    }

    TEST(PicturesInTheFile, AModuleReadsItsPicturesHeadersAtLoadAndEachPictureWhenUsed)
    {
        const auto source = std::make_shared<CountingSource>(
            readFile(fixturePath(QStringLiteral("modules/odd_sizes.dll"))));
        T32BitReader reader(QStringLiteral("odd_sizes.dll"), source);
        ASSERT_TRUE(reader.Load());
        // Adds up the sizes the entries state, without touching the pictures' data, so the sum
        // does not disturb the count it is compared with.
        uint64_t pictureBytes = 0;
        const TIconImage* tall = nullptr;
        for (const NamedIcon& named : reader.Icons) {
            for (int k = 0; k < named.icon->Images().Count(); ++k)
                pictureBytes += named.icon->Images().Get(k)->Info().BytesInRes;
            if (named.name == QStringLiteral("TALL"))
                tall = named.icon->Images().Get(0);
        }
        ASSERT_NE(tall, nullptr);
        EXPECT_LT(source->bytesRead, pictureBytes / 2) << "the load read pictures";
        // The height is held in one byte, so 313 comes out as 313 - 256 = 57.
        EXPECT_EQ(tall->Info().Height, 313 & 0xFF) << "the size rule still reads the picture's header";

        const uint64_t beforeUse = source->bytesRead;
        EXPECT_EQ(tall->Data().size(), qsizetype(tall->Info().BytesInRes));
        // Although the load has already looked at the header, Data() reads the picture from its
        // beginning, so the difference is its full size.
        EXPECT_EQ(source->bytesRead - beforeUse, tall->Info().BytesInRes);
    }

    TEST(PicturesInTheFile, APictureTheFileNoLongerHoldsIsNeitherDrawnNorSavedAndTheErrorNamesTheFile)
    {
        TIconLibrary written;
        written.Icons.AddIcon(QStringLiteral("Real"), iconOf(images(picture32x32x4())));
        written.Icons.AddIcon(QStringLiteral("Large"), iconOf(images(rawImage(200000, 'z'))));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("library.icl"));
        written.SaveToFile(path);
        TIconLibrary library;
        library.LoadFromFile(path);
        ASSERT_EQ(library.Icons.Count(), 2);
        // Done after the load: the library knows both icons, but their pictures, 744 and 200000
        // bytes long, lie beyond the 64 bytes left.
        ASSERT_TRUE(QFile(path).resize(64));

        const TIconImage& lost = *library.Icons.Icon(1)->Images().Get(0);
        TBitmap bitmap(32, 32);
        // Drawing must return without throwing, and GetHandle gives a null handle; the error comes
        // from asking for the bytes.
        lost.Draw(bitmap.Canvas(), 0, 0);
        EXPECT_TRUE(lost.GetHandle().isNull());
        expectError<EReadError>([&] { (void)lost.Data(); },
            QStringLiteral("A picture can no longer be read from %1: the file was cut short or changed since "
                           "it was opened.")
                .arg(path));
        const QString copy = dir.filePath(QStringLiteral("copy.icl"));
        // Both icons are lost, so the message lacks the closing sentence about the other icons
        // that ChangedInPlace expects. Their names differ, so no icon numbers are added.
        expectError<EReadError>([&] { library.SaveToFile(copy); },
            QStringLiteral(
                "Cannot write %1: the pictures of the icons \"Real\" and \"Large\" cannot be kept, so "
                "nothing was written. A picture can no longer be read from %2: the file was cut short "
                "or changed since it was opened.")
                .arg(copy, path));
        EXPECT_FALSE(QFile::exists(copy));
    }

    // A library whose file was written over in place after some of its pictures were read:
    // those pictures still read as they did, the others cannot be told from new ones.
    class ChangedInPlace : public testing::Test {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(dir_.isValid());
            TIconLibrary written;
            // Four pictures of equal size, each with its own letter, so mixed-up bytes would show.
            // Two icons share a name to see how the error tells them apart.
            written.Icons.AddIcon(QStringLiteral("Shown"), iconOf(images(rawImage(3000, 'a'))));
            written.Icons.AddIcon(QStringLiteral("Twin"), iconOf(images(rawImage(3000, 'b'))));
            written.Icons.AddIcon(QStringLiteral("Twin"), iconOf(images(rawImage(3000, 'c'))));
            written.Icons.AddIcon(QStringLiteral("Other"), iconOf(images(rawImage(3000, 'd'))));
            written.SaveToFile(path_);
            library_.LoadFromFile(path_);
            ASSERT_EQ(library_.Icons.Count(), 4);
            // Shown in the window, as the first icon is once loaded.
            ASSERT_EQ(library_.Icons.Icon(0)->Images().Get(0)->Data(), shown_);

            // Every byte but the shown picture's changes; the file keeps its inode.
            const QByteArray original = readFile(path_);
            // Finds the shown picture in the file by its run of 3000 'a' bytes; the loop below
            // spares exactly the range from `at` to at + 3000.
            const qsizetype at = original.indexOf(shown_);
            ASSERT_GE(at, 0);
            QByteArray changed = original;
            for (qsizetype i = 0; i < changed.size(); ++i)
                if (i < at || i >= at + shown_.size())
                    changed[i] = char(changed[i] ^ 0x5A);
            writeInPlace(path_, changed);
        }

        // Must stay above path_ and copy_, whose initialisers use it: members are initialised in
        // the order they are declared.
        QTemporaryDir dir_;
        const QString path_ = dir_.filePath(QStringLiteral("library.icl"));
        const QString copy_ = dir_.filePath(QStringLiteral("copy.icl"));
        // Has to match the size and letter given to the icon "Shown" in SetUp, since it serves
        // both as the expected data and as the pattern searched for.
        const QByteArray shown_ = QByteArray(3000, 'a');
        TIconLibrary library_;
    };

    TEST_F(ChangedInPlace, TheSaveNamesTheFileAndExactlyTheIconsThatCannotBeKeptAndWritesNothing)
    {
        // Only the shared name gets numbers, and they count from 1: the icons at index 1 and 2 are
        // called icon 2 and icon 3. %1 is the target and %2 the library's file, which are the same
        // path in the second save.
        const QString message = QStringLiteral(
            "Cannot write %1: the pictures of the icons \"Twin\" (icon 2), \"Twin\" (icon 3) and \"Other\" "
            "cannot be "
            "kept, so nothing was written. A picture can no longer be read from %2: the file was cut short "
            "or "
            "changed since it was opened. The other icons can be saved once these are deleted.");
        expectError<EReadError>([&] { library_.SaveToFile(copy_); }, message.arg(copy_, path_));
        EXPECT_FALSE(QFile::exists(copy_));
        // Read just before the save over the file, so the comparison afterwards shows whether that
        // failed save altered anything.
        const QByteArray changed = readFile(path_);
        expectError<EReadError>([&] { library_.SaveToFile(path_); }, message.arg(path_, path_));
        EXPECT_EQ(readFile(path_), changed) << "the save over the file wrote something";
    }

    TEST_F(ChangedInPlace, ThePicturesReadBeforeTheChangeAreSavedOnceTheOthersAreDeleted)
    {
        // Deleted from the back, so removing index 3 does not shift index 2. "Shown" and the first
        // "Twin" remain.
        library_.Icons.Delete(3);
        library_.Icons.Delete(2);
        // An icon edited since holds its pictures in memory.
        library_.Icons.Icon(1)->Images().Clear();
        // Replaces the unreadable 3000 bytes of 'b' with 50 bytes in memory, so the icon no longer
        // depends on the changed file and the save can go through.
        library_.Icons.Icon(1)->Images().Add(rawImage(50, 'e'));
        library_.SaveToFile(copy_);

        TIconLibrary back;
        back.LoadFromFile(copy_);
        ASSERT_EQ(iconNames(back.Icons), QStringList({ "Shown", "Twin" }));
        EXPECT_EQ(back.Icons.Icon(0)->Images().Get(0)->Data(), shown_);
        EXPECT_EQ(back.Icons.Icon(1)->Images().Get(0)->Data(), QByteArray(50, 'e'));
        // And selecting the shown icon again still copies its pictures.
        TAdvancedIcon selected;
        selected.Assign(*library_.Icons.Icon(0));
        EXPECT_EQ(selected.Images().Get(0)->Data(), shown_);
    }

    // Tests are named by the parameter's index because GoogleTest allows only letters, digits and
    // underscores there, and the paths contain slashes, dots and a colon.
    INSTANTIATE_TEST_SUITE_P(Modules, LoadedFile,
        testing::Values(
            "pe/groups32.dll", "pe/groups64.dll", "modules/two_languages.dll", "icl:modules/odd_sizes.dll"),
        [](const auto& param) { return std::to_string(param.index); });

} // namespace
} // namespace emblo
