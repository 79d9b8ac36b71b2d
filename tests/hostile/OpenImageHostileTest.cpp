// Open Image reads every hostile picture file to a clear end: pictures the editor takes
// (1 to 256 pixels a side), or a refusal that says why.
#include "TestSupport.h"
#include "editor/PictureFiles.h"
#include "platform/Exception.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    QStringList hostilePictureFiles()
    {
        QStringList files;
        QDirIterator it(test::fixturePath(QStringLiteral("hostile")), { "*.ico", "*.png", "*.bmp", "*.cur" },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    TEST(OpenImageOfHostileFiles, EndsWithPicturesTheEditorTakesOrAReason)
    {
        const QStringList files = hostilePictureFiles();
        ASSERT_GE(files.size(), 30); // the corpus is there
        int opened = 0;
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            try {
                const std::vector<PictureChoice> choices = ReadPictureChoices(file);
                ASSERT_FALSE(choices.empty());
                for (const PictureChoice& choice : choices) {
                    const EditorPicture& picture = choice.picture;
                    EXPECT_GE(std::min(picture.Width(), picture.Height()), MinPictureSide);
                    EXPECT_LE(std::max(picture.Width(), picture.Height()), MaxPictureSide);
                    EXPECT_EQ(choice.shown.size(), QSize(picture.Width(), picture.Height()));
                    EXPECT_EQ(picture.Alpha().Width(), picture.Width());
                }
                ++opened;
            } catch (const Exception& error) {
                EXPECT_FALSE(error.message().isEmpty());
            }
        }
        // Lying fields do not make every file unreadable: some open, as the readers allow.
        EXPECT_GT(opened, 0);
    }

} // namespace
} // namespace emblo
