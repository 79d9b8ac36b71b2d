// "Edit Image" sends any image of the selected icon to the editor, and the editor's
// "Store in Library" puts the edited image back in its place.
#include "LibWindowFixture.h"

#include "editor/EditorPicture.h"
#include "platform/IconHandle.h"
#include "platform/widgets/ColorPickerButton.h"

#include <QAction>
#include <QPushButton>

namespace emblo::test {
namespace {

    // Each test starts with two icons in the library, the first selected: "first" holds a 16 and a
    // 48-pixel image, "second" a 32-pixel one. The tests count on this order, since image index 1
    // of icon 0 is the one they edit.
    class EditImageTest : public LibWindowTest {
    protected:
        void SetUp() override
        {
            LibWindowTest::SetUp();
            std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons;
            icons.emplace_back(QStringLiteral("first"), iconWith({ 16, 48 }));
            icons.emplace_back(QStringLiteral("second"), iconWith({ 32 }));
            showIcons(std::move(icons));
            selectIcon(0);
        }

        // Moves the selection and then calls the click handler directly, so the window takes in
        // the newly selected icon as it would after a user's click.
        void selectIcon(int index)
        {
            window->LibraryList()->SetItemIndex(index);
            window->LIBListBoxClick();
        }

        // Finds the button by its Qt object name. The ASSERT ends only this helper, so a test
        // carries on after a missing button, with the failure recorded. QPushButton::click() does
        // nothing on a disabled button.
        void clickButton(const char* name)
        {
            auto* button = window->findChild<QPushButton*>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            button->click();
        }

        QAction* storeInLibrary() const
        {
            return editor->findChild<QAction*>(QStringLiteral("StoreInLibrary1"));
        }

        // Edits the 48-pixel image of the first icon: its top-left cell painted blue.
        void editTheLargeImage()
        {
            // Index 1 is the 48-pixel image; the width check below fails if the 16-pixel one
            // reached the editor instead.
            window->ImageList()->SetItemIndex(1);
            clickButton("ButtonEditImage");
            ASSERT_EQ(EmbloU::Picture().Width(), 48);
            editor->pntblockClick();
            editor->btnsolidClick();
            editor->findChild<TColorPickerButton*>(QStringLiteral("selbrush"))->SetSelectionColor(clBlue);
            // Mouse positions are in the enlarged view, not in image pixels: (2, 2) falls in cell
            // (0, 0), while the (7, 2) used by later strokes falls in cell (1, 0).
            editor->picMouseDown(Qt::LeftButton, Qt::NoModifier, 2, 2);
            editor->picMouseUp(Qt::LeftButton, Qt::NoModifier, 2, 2);
            ASSERT_TRUE(editor->Modified());
        }

        // Comparing decoded pictures checks the pixels alone, whatever bytes the image is stored
        // as.
        static QImage decoded(const TAdvancedIcon& icon, int index)
        {
            return icon.Images().Get(index)->Decode().toImage();
        }
    };

    // Follows one edit the whole way: editor, library, saved file, and the file read back from
    // disk. Store is disabled until Edit Image has given the editor an image to return.
    TEST_F(EditImageTest, AnEditedImageGoesBackInItsPlaceAndIntoTheSavedIcon)
    {
        EXPECT_FALSE(storeInLibrary()->isEnabled());
        editTheLargeImage();
        EXPECT_EQ(EmbloU::Picture().Kind(), PictureKind::TrueColor);
        ASSERT_TRUE(storeInLibrary()->isEnabled());
        storeInLibrary()->trigger();
        EXPECT_TRUE(window->LibraryChanged());
        EXPECT_FALSE(editor->Modified());

        // The answer has to be queued before the click, because the save dialog takes it while the
        // click is being handled.
        dialogs->saveAnswers.push_back(path(QStringLiteral("saved.ico")));
        clickButton("ButtonSaveIcon");
        TAdvancedIcon saved;
        ASSERT_TRUE(saved.LoadFromFile(path(QStringLiteral("saved.ico"))));
        ASSERT_EQ(saved.Images().Count(), 2);
        EXPECT_EQ(decoded(saved, 0), decoded(*iconWith({ 16 }), 0)); // the other image as it was
        const QImage edited = decoded(saved, 1);
        ASSERT_EQ(edited.size(), QSize(48, 48));
        EXPECT_EQ(edited.pixel(0, 0), qRgb(0, 0, 255));
        // The neighbouring cell keeps its red, so the stroke changed cell (0, 0) and not the whole
        // picture.
        EXPECT_EQ(edited.pixel(1, 0), qRgb(200, 0, 0));

        // The stored image is the one the editor holds now: a second store works too.
        editor->picMouseDown(Qt::LeftButton, Qt::NoModifier, 7, 2);
        editor->picMouseUp(Qt::LeftButton, Qt::NoModifier, 7, 2);
        storeInLibrary()->trigger();
        EXPECT_TRUE(dialogs->messages.isEmpty());
        // Read from the library itself, since saved.ico was written before this second stroke.
        EXPECT_EQ(decoded(*window->Library().Icons.Icon(0), 1).pixel(1, 0), qRgb(0, 0, 255));
    }

    // A store is refused with one message once the icon is no longer selected or its images have
    // changed, and the edit stays in the editor. Both cases share one window, and the deletion
    // comes last because it takes away the second image that editTheLargeImage() needs.
    TEST_F(EditImageTest, AnIconChangedOrDeselectedInBetweenIsNotStoredInto)
    {
        struct Case {
            const char* what;
            std::function<void()> inBetween;
        };
        const Case cases[] = {
            { "deselected", [this] { selectIcon(1); } },
            { "image deleted",
                [this] {
                    window->ImageList()->SetItemIndex(0);
                    clickButton("ButtonDeleteIconImage");
                } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            selectIcon(0);
            // The first case leaves its edit unsaved, so Edit Image in the second case asks about
            // it; Discard lets the new image in.
            dialogs->questionAnswers = { Answer::Discard };
            editTheLargeImage();
            c.inBetween();
            // Counted after the step in between, so that the deletion itself is not taken for a
            // store. The last image is the 48-pixel one in both cases: index 1 of two, or index 0
            // once the 16-pixel image is gone.
            const int imagesBefore = window->Library().Icons.Icon(0)->Images().Count();
            const QImage before = decoded(*window->Library().Icons.Icon(0), imagesBefore - 1);
            // Leaves only what the store itself reports to be counted below.
            dialogs->messages.clear();
            storeInLibrary()->trigger();
            ASSERT_EQ(dialogs->messages.size(), 1);
            EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("The image was not stored")));
            EXPECT_EQ(decoded(*window->Library().Icons.Icon(0), imagesBefore - 1), before);
            EXPECT_TRUE(editor->Modified()); // still unsaved
        }
    }

    // With no library loaded, the icon lives in window->Current(), and the store has to reach it
    // there. The saved file is checked as well, as in the library case.
    TEST_F(EditImageTest, AnIconLoadedAloneIsEditedAndStoredBackIntoIt)
    {
        dialogs->openAnswers.push_back({ writeIco(QStringLiteral("alone.ico"), { 16, 48 }) });
        clickButton("ButtonLoadIcon");
        ASSERT_EQ(imageCount(), 2);
        ASSERT_TRUE(window->Library().Icons.IsEmpty());
        editTheLargeImage();
        ASSERT_TRUE(storeInLibrary()->isEnabled());
        storeInLibrary()->trigger();
        EXPECT_TRUE(dialogs->messages.isEmpty());
        EXPECT_FALSE(editor->Modified());
        EXPECT_EQ(decoded(window->Current(), 1).pixel(0, 0), qRgb(0, 0, 255));
        EXPECT_EQ(window->ImageList()->ItemIndex(), 1) << "the stored image stays selected";

        dialogs->saveAnswers.push_back(path(QStringLiteral("saved.ico")));
        clickButton("ButtonSaveIcon");
        TAdvancedIcon saved;
        ASSERT_TRUE(saved.LoadFromFile(path(QStringLiteral("saved.ico"))));
        ASSERT_EQ(saved.Images().Count(), 2);
        EXPECT_EQ(decoded(saved, 1).pixel(0, 0), qRgb(0, 0, 255));
        EXPECT_EQ(decoded(saved, 1).pixel(1, 0), qRgb(80, 0, 0)) << "the rest as it was";

        // Another icon loaded in between takes nothing meant for the one before.
        editor->picMouseDown(Qt::LeftButton, Qt::NoModifier, 7, 2);
        editor->picMouseUp(Qt::LeftButton, Qt::NoModifier, 7, 2);
        dialogs->openAnswers.push_back({ path(QStringLiteral("alone.ico")) });
        // Loads the very same file again. Its images match those first edited, yet the store is
        // refused, so equal contents are not enough: it has to be the icon that the edit came
        // from. The pixel stays at 80 because the earlier save went to saved.ico, not alone.ico.
        clickButton("ButtonLoadIcon");
        storeInLibrary()->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("The image was not stored")));
        EXPECT_EQ(decoded(window->Current(), 1).pixel(1, 0), qRgb(80, 0, 0));
        EXPECT_TRUE(editor->Modified());
    }

    // Cancel has to leave the drawing untouched. The request is for the 16-pixel image, so if it
    // were loaded anyway, the picture would differ in size as well as in pixels.
    TEST_F(EditImageTest, EditImageAsksAboutUnsavedWorkFirst)
    {
        editTheLargeImage();
        const QImage drawn = EmbloU::Picture().ToImage();
        window->ImageList()->SetItemIndex(0);
        dialogs->questionAnswers = { Answer::Cancel };
        clickButton("ButtonEditImage");
        ASSERT_EQ(dialogs->questions.size(), 1);
        EXPECT_EQ(EmbloU::Picture().ToImage(), drawn);

        // Another way into the editor ends the way back.
        dialogs->questionAnswers = { Answer::Discard };
        // The cancelled request left the edit unsaved, so clearing needs its own Discard. The new
        // blank picture no longer belongs to the icon, which is why Store is disabled again.
        editor->btnclearClick();
        EXPECT_FALSE(storeInLibrary()->isEnabled());
    }

} // namespace
} // namespace emblo::test
