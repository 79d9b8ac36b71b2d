// Pictures named on the command line that only the editor's Open Image takes.
#include "../libwindow/LibWindowFixture.h"
#include "app/OpenFiles.h"
#include "editor/EditorPicture.h"

namespace emblo::test {
namespace {

    class PicturesFromTheDesktopTest : public LibWindowTest { };

    TEST_F(PicturesFromTheDesktopTest, APngOpensInTheEditorAtItsOwnSizeInTrueColour)
    {
        QImage picture(48, 40, QImage::Format_ARGB32);
        // Alpha 77 lies between clear and opaque, so the comparison with the opened picture also
        // fails when partial transparency is dropped or flattened on the way.
        picture.fill(qRgba(10, 20, 30, 77));
        const QString file = writeFile(QStringLiteral("soft.png"), pngBytes(picture));
        OpenFiles(*editor, *window, { file });
        EXPECT_TRUE(dialogs->messages.isEmpty());
        const EditorPicture& opened = EmbloU::Picture();
        EXPECT_EQ(opened.Kind(), PictureKind::TrueColor);
        EXPECT_EQ(opened.ToImage(), picture);
        EXPECT_EQ(editor->DocumentFileName(), file);
    }

    TEST_F(PicturesFromTheDesktopTest, APngThatCannotBeReadIsReportedByName)
    {
        // The length is given because it counts exactly the eight bytes of a valid PNG signature
        // and four more that form no chunk: the file is recognisable as a PNG, but has no picture
        // to decode.
        const QString file = writeFile(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n-cut", 12));
        OpenFiles(*editor, *window, { file });
        // Must stop the test on failure, since the next lines read messages[0].
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("Cannot open file ")));
        EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("broken.png")));
        EXPECT_TRUE(EmbloU::Picture().Standard());
    }

} // namespace
} // namespace emblo::test
