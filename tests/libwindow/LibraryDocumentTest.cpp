// The library window's document alone: no window is made in these tests.
#include "libwindow/LibraryDocument.h"
#include "LibWindowFixture.h"
#include "platform/Exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace emblo::test {
namespace {

    // Widths as each image's Info gives them, in image order, so one comparison checks the number
    // of images, their order and which one sits where. Info holds the width in a byte, which is
    // enough for the sides used here, 128 at most.
    std::vector<int> widths(const TAdvancedIcon& icon)
    {
        std::vector<int> result;
        for (int i = 0; i < icon.Images().Count(); ++i)
            result.push_back(icon.Images().Get(i)->Info().Width);
        return result;
    }

    // Goes by the library's own order, so a comparison also shows where an icon was added or which
    // one went.
    QStringList names(const LibraryDocument& document)
    {
        QStringList result;
        const TIconList& icons = document.Library().Icons;
        for (int i = 0; i < icons.Count(); ++i)
            result << icons.Name(i);
        return result;
    }

    class LibraryDocumentTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // Each report is appended as it comes, so a test can check both how often the observer
            // was called and with what. Set-up may report too, which is why the tables of cases
            // empty the list just before the command under test.
            document.SetChangedObserver([this](bool changed) { heard.push_back(changed); });
        }

        // Icons a {16}, b {48 at 24 bits, 16 at 32 bits, 32 at 8 bits} and c {32}.
        void addThreeIcons()
        {
            // Goes straight to the library's icon list and not through the document's AddIcon,
            // which would mark the document as changed. The tests rely on an unchanged document
            // after this.
            document.Library().Icons.AddIcon(QStringLiteral("a"), iconWith({ 16 }));
            auto mixed = std::make_unique<TAdvancedIcon>();
            // The three images are placed so that each sort gives an order of its own: 48, 16, 32
            // as added, 16, 32, 48 by size, and 32, 48, 16 by colours (8, 24, 32 bits). Only Info
            // carries these bit counts; imageOf makes the pixels at 24 bits each time.
            mixed->Images().Add(imageOf(48, qRgb(10, 0, 0), 24));
            mixed->Images().Add(imageOf(16, qRgb(20, 0, 0), 32));
            mixed->Images().Add(imageOf(32, qRgb(30, 0, 0), 8));
            document.Library().Icons.AddIcon(QStringLiteral("b"), std::move(mixed));
            document.Library().Icons.AddIcon(QStringLiteral("c"), iconWith({ 32 }));
        }

        // The library read from an .icl whose second icon's pictures are then cut away,
        // with that icon selected: its selection failed.
        void failSelectionOfSecondIcon()
        {
            TIconLibrary written;
            written.Icons.AddIcon(QStringLiteral("small"), iconWith({ 16 }));
            written.Icons.AddIcon(QStringLiteral("large"), iconWith({ 16, 128 })); // read apart
            const QString icl = dir.filePath(QStringLiteral("lib.icl"));
            written.SaveToFile(icl);
            document.Library().LoadFromFile(icl);
            // The first icon is selected and its image copied while the file is still whole. The
            // working copy is then not empty before the failure, and a later AddCopiedImage cannot
            // be refused merely for want of a copied image.
            document.Select(0);
            ASSERT_TRUE(document.CopyImage(0));
            // Loading has succeeded by now; the cut comes between load and selection. Select(1)
            // still has to read from the file, finds it ended after 64 bytes and throws.
            ASSERT_TRUE(QFile(icl).resize(64));
            EXPECT_THROW(document.Select(1), EReadError);
            ASSERT_TRUE(document.SelectionFailed());
        }

        // Declared before the document, so it is destroyed after it: the folder with lib.icl
        // outlasts the document that was loaded from it.
        QTemporaryDir dir;
        LibraryDocument document;
        // The values passed to the changed observer, oldest first.
        std::vector<bool> heard;
    };

    // Runs each command on the middle icon of three, so that a store into the wrong place would
    // show in a neighbour on either side. The result is checked twice, in the working copy and in
    // the library's icon, since a command has to change the first and store it into the second.
    TEST_F(LibraryDocumentTest, ImageCommandsChangeTheSelectedIconAndNoOther)
    {
        struct Case {
            const char* command;
            std::function<bool(LibraryDocument&)> run; // on the second icon, selected
            // What the icon holds afterwards, starting from 48, 16, 32. Deleting image 0 leaves
            // 16, 32; copying image 2 and adding it appends a second 32.
            std::vector<int> widths;
        };
        const Case cases[] = {
            { "sort by size", [](LibraryDocument& d) { return d.SortBySize(1); }, { 16, 32, 48 } },
            { "sort by colours", [](LibraryDocument& d) { return d.SortByColors(1); }, { 32, 48, 16 } },
            { "delete image", [](LibraryDocument& d) { return d.DeleteImage(1, 0); }, { 16, 32 } },
            { "copy then add", [](LibraryDocument& d) { return d.CopyImage(2) && d.AddCopiedImage(1); },
                { 48, 16, 32, 32 } },
            { "add image", [](LibraryDocument& d) { return d.AddImage(1, imageOf(64)); },
                { 48, 16, 32, 64 } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command);
            // Takes away the icons and the changed flag of the case before. Without it the icons
            // would pile up and the check that selecting changes nothing would fail from the
            // second case on.
            document.Clear();
            addThreeIcons();
            document.Select(1);
            heard.clear();
            ASSERT_FALSE(document.Changed()) << "selecting changes nothing";

            ASSERT_TRUE(c.run(document));
            EXPECT_EQ(widths(document.Current()), c.widths);
            EXPECT_EQ(widths(*document.Library().Icons.Icon(1)), c.widths) << "stored back";
            // Compares addresses, not contents: the widths are equal by now, and a shared image
            // object would let later work on the copy reach the library unstored.
            EXPECT_NE(document.Current().Images().Get(0), document.Library().Icons.Icon(1)->Images().Get(0))
                << "the library holds its own copy, not the working one";
            EXPECT_EQ(widths(*document.Library().Icons.Icon(0)), std::vector<int>({ 16 }));
            EXPECT_EQ(widths(*document.Library().Icons.Icon(2)), std::vector<int>({ 32 }));
            EXPECT_TRUE(document.Changed());
            // One report for each case, also for "copy then add", which makes two calls: copying
            // leaves the library as it was and reports nothing.
            EXPECT_EQ(heard, std::vector<bool>({ true }));
        }
    }

    // Icon a has a single image, so index 0 is the last one left, 1 is just past the end and -1
    // just before the start.
    TEST_F(LibraryDocumentTest, ImageCommandsWithoutAnImageOrIconChangeNothing)
    {
        addThreeIcons();
        document.Select(0);
        EXPECT_FALSE(document.DeleteImage(0, 0)) << "the last image stays";
        EXPECT_FALSE(document.DeleteImage(0, 1));
        EXPECT_FALSE(document.CopyImage(-1));
        EXPECT_FALSE(document.CopyImage(1));
        EXPECT_FALSE(document.AddCopiedImage(0)) << "nothing copied yet";
        EXPECT_FALSE(document.HasCopiedImage());
        EXPECT_FALSE(document.AddImage(0, nullptr));
        EXPECT_EQ(widths(*document.Library().Icons.Icon(0)), std::vector<int>({ 16 }));
        EXPECT_FALSE(document.Changed());

        // With no icon selected the working copy still changes, but no icon takes it.
        ASSERT_TRUE(document.AddImage(-1, imageOf(48)));
        // The 16 is still there from Select(0), and the 48 was added behind it. The changed flag
        // speaks for the library, so it stays off when only the working copy grows.
        EXPECT_EQ(widths(document.Current()), std::vector<int>({ 16, 48 }));
        EXPECT_EQ(widths(*document.Library().Icons.Icon(0)), std::vector<int>({ 16 }));
        EXPECT_FALSE(document.Changed());
    }

    TEST_F(LibraryDocumentTest, CopyKeepsItsOwnImageAcrossSelectionsAndAddsAFreshCopyEachTime)
    {
        addThreeIcons();
        document.Select(1);
        ASSERT_TRUE(document.CopyImage(0));
        ASSERT_NE(document.Copied(), nullptr);
        // Same bytes but a different object: the copy has to outlive the working images, which the
        // next Select replaces.
        EXPECT_EQ(document.Copied()->Data(), document.Current().Images().Get(0)->Data());
        EXPECT_NE(document.Copied(), document.Current().Images().Get(0));

        document.Select(2);
        ASSERT_TRUE(document.AddCopiedImage(2));
        ASSERT_TRUE(document.AddCopiedImage(2));
        EXPECT_EQ(widths(*document.Library().Icons.Icon(2)), std::vector<int>({ 32, 48, 48 }));
        // Images 1 and 2 are the two added ones. Each must be an object of its own, apart from the
        // other and from the kept copy, or the icon would hold one image twice.
        EXPECT_NE(document.Current().Images().Get(1), document.Current().Images().Get(2));
        EXPECT_NE(document.Current().Images().Get(1), document.Copied());
        EXPECT_EQ(widths(*document.Library().Icons.Icon(1)), std::vector<int>({ 48, 16, 32 }));
    }

    // Each command starts from the icons a, b, c and a flag set beforehand. The two that end with
    // an unchanged document start from a changed one, so that the flag is seen to fall.
    TEST_F(LibraryDocumentTest, IconCommandsAndTheChangedFlag)
    {
        struct Case {
            const char* command;
            bool changedBefore;
            std::function<void(LibraryDocument&)> run;
            QStringList names;
            bool changedAfter;
        };
        const Case cases[] = {
            { "delete", false, [](LibraryDocument& d) { EXPECT_TRUE(d.DeleteIcon(1)); }, { "a", "c" }, true },
            { "delete none", false, [](LibraryDocument& d) { EXPECT_FALSE(d.DeleteIcon(-1)); },
                { "a", "b", "c" }, false },
            { "delete beyond", false, [](LibraryDocument& d) { EXPECT_FALSE(d.DeleteIcon(3)); },
                { "a", "b", "c" }, false },
            { "rename", false, [](LibraryDocument& d) { EXPECT_TRUE(d.RenameIcon(2, QStringLiteral("z"))); },
                { "a", "b", "z" }, true },
            { "rename to the same", false,
                [](LibraryDocument& d) { EXPECT_FALSE(d.RenameIcon(0, QStringLiteral("a"))); },
                { "a", "b", "c" }, false },
            { "rename to nothing", false,
                [](LibraryDocument& d) { EXPECT_FALSE(d.RenameIcon(0, QString())); }, { "a", "b", "c" },
                false },
            { "add", false, [](LibraryDocument& d) { d.AddIcon(QStringLiteral("d"), iconWith({ 16 })); },
                { "a", "b", "c", "d" }, true },
            { "clear", true, [](LibraryDocument& d) { d.Clear(); }, {}, false },
            { "take an icon", true,
                [](LibraryDocument& d) {
                    // Taking an icon empties the library and makes the icon the working copy. This
                    // case has to stay last in the table, because the check after the loop looks
                    // at the working copy it leaves.
                    d.TakeIcon(iconWith({ 24, 24 }));
                },
                {}, false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command);
            document.Library().Icons.Clear();
            addThreeIcons();
            document.Select(0);
            // Set after the icons and the selection are in place, and before the reports are
            // emptied, so that only what the command itself reports is compared.
            document.SetChanged(c.changedBefore);
            heard.clear();

            c.run(document);
            EXPECT_EQ(names(document), c.names);
            EXPECT_EQ(document.Changed(), c.changedAfter);
            if (c.changedAfter != c.changedBefore) {
                EXPECT_EQ(heard, std::vector<bool>({ c.changedAfter })) << "the window's title hears it";
            }
        }
        EXPECT_EQ(widths(document.Current()), std::vector<int>({ 24, 24 })) << "the taken icon is worked on";
    }

    // The working copy is empty after the failure. Were a command to store it, the library's icon
    // would lose the pictures that could not be read, so each one has to refuse.
    TEST_F(LibraryDocumentTest, AfterAFailedSelectionImageCommandsStoreNothing)
    {
        failSelectionOfSecondIcon();
        EXPECT_EQ(document.Current().Images().Count(), 0) << "the first icon's images must not stand in";
        EXPECT_FALSE(document.MayChangeImages(1));
        EXPECT_TRUE(document.MayChangeImages(-1)) << "no icon selected: nothing to protect";
        EXPECT_FALSE(document.SortBySize(1));
        EXPECT_FALSE(document.SortByColors(1));
        EXPECT_FALSE(document.AddCopiedImage(1));
        EXPECT_FALSE(document.AddImage(1, imageOf(32)));
        EXPECT_FALSE(document.DeleteImage(1, 0));
        // Made by hand to name the very icon at index 1, so that a wrong icon is not what turns
        // the image away.
        LibraryImageOrigin origin { document.Library().Icons.Icon(1), 0, {} };
        EXPECT_FALSE(document.StoreEditedImage(1, imageOf(16), origin));

        EXPECT_EQ(document.Current().Images().Count(), 0);
        EXPECT_FALSE(document.Changed());
        EXPECT_TRUE(heard.empty());

        // Comes third, after the two icons from the file, and was made in memory, so selecting it
        // does not depend on the file that was cut.
        document.Library().Icons.AddIcon(QStringLiteral("whole"), iconWith({ 32, 16 }));
        document.Select(2);
        EXPECT_FALSE(document.SelectionFailed()) << "a selection that reads its pictures ends the rule";
        EXPECT_TRUE(document.SortBySize(2));
        EXPECT_EQ(widths(*document.Library().Icons.Icon(2)), std::vector<int>({ 16, 32 }));
        EXPECT_TRUE(document.Changed());
    }

    // The origin is taken when an image leaves for editing and shown again when it comes back. An
    // index alone would not do: after the sort, 48, 16, 32 has become 16, 32, 48, and image 1 is
    // another picture; after icon 0 is deleted, index 1 means icon c.
    TEST_F(LibraryDocumentTest, EditedImageGoesBackOnlyIntoTheUnchangedIconItCameFrom)
    {
        struct Case {
            const char* between;
            std::function<void(LibraryDocument&)> run;
            int selected; // the icon selected when the image comes back
            bool stored;
        };
        const Case cases[] = {
            { "nothing", [](LibraryDocument&) {}, 1, true },
            { "its images sorted", [](LibraryDocument& d) { d.SortBySize(1); }, 1, false },
            { "another icon selected", [](LibraryDocument& d) { d.Select(0); }, 0, false },
            { "deselected", [](LibraryDocument&) {}, -1, false },
            { "an icon before it deleted", [](LibraryDocument& d) { d.DeleteIcon(0); }, 1, false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.between);
            document.Clear();
            addThreeIcons();
            document.Select(1);
            LibraryImageOrigin origin = document.OriginOf(1, 1);
            ASSERT_EQ(origin.icon, document.Library().Icons.Icon(1));
            ASSERT_EQ(origin.image, 1);
            c.run(document);
            // Sorting and deleting have set the flag themselves. Cleared here, it tells afterwards
            // whether the returning image was stored.
            document.SetChanged(false);
            const std::vector<int> before = widths(document.Current());

            EXPECT_EQ(document.StoreEditedImage(c.selected, imageOf(64), origin), c.stored);
            EXPECT_EQ(document.Changed(), c.stored);
            if (c.stored) {
                EXPECT_EQ(widths(document.Current()), std::vector<int>({ 48, 64, 32 })) << "in its place";
                EXPECT_EQ(widths(*document.Library().Icons.Icon(1)), std::vector<int>({ 48, 64, 32 }));
                // The same origin still holds after its own store, so an image can be sent back
                // repeatedly: the 64 in the middle gives way to the 24.
                EXPECT_TRUE(document.StoreEditedImage(1, imageOf(24), origin)) << "stored again";
                EXPECT_EQ(widths(*document.Library().Icons.Icon(1)), std::vector<int>({ 48, 24, 32 }));
            } else {
                EXPECT_EQ(widths(document.Current()), before);
            }
        }
        document.Clear();
        addThreeIcons();
        document.Select(1);
        // A fresh origin that fits the selected icon, so the missing image is the one reason for
        // the refusal.
        LibraryImageOrigin origin = document.OriginOf(1, 0);
        EXPECT_FALSE(document.StoreEditedImage(1, nullptr, origin)) << "no image, nothing stored";
        EXPECT_EQ(widths(document.Current()), std::vector<int>({ 48, 16, 32 }));
    }

    // An icon taken alone is only the working copy: the library is empty and the selected index is
    // -1. The origin must then recognise the working icon itself, with no library icon to compare.
    TEST_F(LibraryDocumentTest, AnImageOfAnIconLoadedAloneGoesBackIntoThatIconOnly)
    {
        struct Case {
            const char* between;
            std::function<void(LibraryDocument&)> run;
            bool stored;
        };
        const Case cases[] = {
            { "nothing", [](LibraryDocument&) {}, true },
            { "the same icon loaded again",
                [](LibraryDocument& d) {
                    // Has the same sizes and colours as the first one. It is refused all the same,
                    // so a match of contents does not count as the same icon.
                    d.TakeIcon(iconWith({ 48, 16 }));
                },
                false },
            { "its images sorted", [](LibraryDocument& d) { d.SortBySize(-1); }, false },
            { "cleared", [](LibraryDocument& d) { d.Clear(); }, false },
            { "an icon added and selected",
                [](LibraryDocument& d) {
                    // The added icon has two images as well, so index 1 exists in it and the
                    // refusal cannot come from an index out of range.
                    d.AddIcon(QStringLiteral("added"), iconWith({ 16, 48 }));
                    d.Select(0);
                },
                false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.between);
            document.Clear();
            document.TakeIcon(iconWith({ 48, 16 }));
            LibraryImageOrigin origin = document.OriginOf(-1, 1);
            ASSERT_EQ(origin.image, 1) << "no library icon is needed";
            c.run(document);
            // Only the last case leaves an icon in the library, and it is selected there; the
            // others go on with none selected.
            const int selected = document.Library().Icons.IsEmpty() ? -1 : 0;
            const std::vector<int> before = widths(document.Current());
            // Adding an icon has already set the flag in the last case, so it is compared with its
            // value from before the store and not with false.
            const bool changedBefore = document.Changed();

            EXPECT_EQ(document.StoreEditedImage(selected, imageOf(64), origin), c.stored);
            EXPECT_EQ(document.Changed(), changedBefore) << "no library icon took the image";
            if (c.stored) {
                EXPECT_EQ(widths(document.Current()), std::vector<int>({ 48, 64 })) << "in its place";
                EXPECT_TRUE(document.StoreEditedImage(-1, imageOf(24), origin)) << "stored again";
                EXPECT_EQ(widths(document.Current()), std::vector<int>({ 48, 24 }));
            } else {
                EXPECT_EQ(widths(document.Current()), before);
                if (selected == 0) {
                    EXPECT_EQ(widths(*document.Library().Icons.Icon(0)), std::vector<int>({ 16, 48 }));
                }
            }
        }
    }

} // namespace
} // namespace emblo::test
