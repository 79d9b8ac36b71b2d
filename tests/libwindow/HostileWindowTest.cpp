// The library window with hostile inputs (tests/fixtures/hostile/, written by
// make_hostile.py there): small files of pictures that decode to far more than the file,
// and pictures too small for the text beside them.
#include "LibWindowFixture.h"
#include "platform/KeptHandle.h"
#include "shared/Bitmap.h"

#include <QFile>
#include <QFontMetrics>
#include <functional>

namespace emblo::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory aside for a while, so the peak there says nothing
    // of what the window keeps.
    constexpr bool kPeakShowsWhatIsKept = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr bool kPeakShowsWhatIsKept = false;
#else
    constexpr bool kPeakShowsWhatIsKept = true;
#endif
#else
    constexpr bool kPeakShowsWhatIsKept = true;
#endif

    // The peak resident memory of this process so far, in bytes (VmHWM).
    int64_t peakResidentBytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        return -1;
    }

    // Starts the peak anew from what is resident now, where the system allows it, so that
    // what the test's set-up took does not hide what the test takes.
    void resetPeakResident()
    {
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        if (clearRefs.open(QIODevice::WriteOnly))
            clearRefs.write("5");
    }

    void paintLists(TEmbloLibF& window)
    {
        QCoreApplication::processEvents();
        window.LibraryList()->viewport()->grab();
        window.ImageList()->viewport()->grab();
    }

    void showRow(TOwnerDrawListBox& list, int row)
    {
        list.SetItemIndex(row);
        list.scrollTo(list.currentIndex());
    }

    // Files whose every picture is 2048 x 2048 (16 MiB decoded) in 17 KB or less: 100 icons
    // of one picture each, and one icon of 100 pictures.
    class LargePictures : public LibWindowTest, public testing::WithParamInterface<const char*> {
    protected:
        void open(const QString& file)
        {
            if (file.endsWith(QStringLiteral(".ico"))) {
                // "Load Icon" of the library into an empty one: added and selected at once.
                window->ButtonClearLibraryClick();
                dialogs->openAnswers.push_back({ file });
                window->Button1Click();
            } else {
                ASSERT_TRUE(window->OpenLibrary(file));
            }
        }
    };

    TEST_P(LargePictures, SteppingThroughEveryIconAndImageKeepsDecodedPicturesWithinTheBudget)
    {
        constexpr int64_t kBudget = int64_t(48) << 20;
        // What one picture takes while it is decoded and scaled down, beside those kept.
        constexpr int64_t kOnePictureAtWork = int64_t(80) << 20;
        const ScopedDecodeBudget budget(kBudget);
        window->resize(672, 568);
        window->show();
        paintLists(*window);
        resetPeakResident();
        const int64_t start = peakResidentBytes();

        open(fixturePath(QStringLiteral("hostile/") + QString::fromUtf8(GetParam())));
        ASSERT_GT(window->LibraryList()->Count(), 0);
        int images = 0;
        for (int i = 0; i < window->LibraryList()->Count(); ++i) {
            showRow(*window->LibraryList(), i);
            window->LIBListBoxClick();
            paintLists(*window);
            for (int j = 1; j < window->ImageList()->Count(); ++j) {
                showRow(*window->ImageList(), j);
                paintLists(*window);
            }
            images += window->ImageList()->Count();
            EXPECT_LE(KeptHandle::heldBytes(), kBudget) << "icon " << i;
        }
        EXPECT_EQ(images, 100);
        // Keeping every picture decoded takes 1.7 GB here.
        if (kPeakShowsWhatIsKept) {
            EXPECT_LE(peakResidentBytes() - start, kBudget + kOnePictureAtWork);
        }
    }

    INSTANTIATE_TEST_SUITE_P(HostileFiles, LargePictures,
        testing::Values("pe/png_2048_in_100_groups.dll", "ico/png_2048_named_100_times.ico"),
        [](const testing::TestParamInfo<const char*>& file) {
            return std::string(file.param).find(".ico") != std::string::npos ? "one_icon_of_100"
                                                                             : "100_icons";
        });

    using DrawRow = std::function<void(int index, TCanvas& canvas, const TRect& rect)>;

    // The list's first two rows are as high as their text, and each drawn alone, 20 pixels
    // down a white canvas with a lime brush, leaves everything outside its row white.
    void expectRowsHoldTheirText(const TOwnerDrawListBox& list, const DrawRow& draw)
    {
        const int textHeight = QFontMetrics(ToQFont(list.CanvasFont())).height();
        ASSERT_GT(textHeight, 5);
        constexpr int kMargin = 20;
        for (int i = 0; i < 2; ++i) {
            const int height = list.ItemHeight(i);
            EXPECT_EQ(height, textHeight) << "row " << i;
            TBitmap picture(400, height + 2 * kMargin);
            TCanvas& canvas = picture.Canvas();
            canvas.Font = list.CanvasFont();
            canvas.Brush.Color = clLime;
            draw(i, canvas, TRect { 0, kMargin, 400, kMargin + height });
            int ink = 0;
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < 400; ++x) {
                    if (y < kMargin || y >= kMargin + height)
                        ASSERT_EQ(canvas.Pixel(x, y), clWhite)
                            << "text outside row " << i << " at " << x << "," << y;
                    else if (x >= 100 && canvas.Pixel(x, y) != clLime)
                        ++ink;
                }
            EXPECT_GT(ink, 0) << "row " << i << " shows its text";
        }
    }

    // Rows of 1 x 1 pictures (8000 of them in the fixture) would be 5 pixels high, their
    // texts running into each other.
    TEST_F(LibWindowTest, RowsOfTinyPicturesAreTallEnoughForTheirText)
    {
        dialogs->openAnswers.push_back(
            { fixturePath(QStringLiteral("hostile/ico/many_alike_pictures.ico")) });
        window->LoadICOClick();
        ASSERT_EQ(window->ImageList()->Count(), 8000);
        expectRowsHoldTheirText(*window->ImageList(), [&](int i, TCanvas& canvas, const TRect& rect) {
            window->ICOListBoxDrawItem(window->ImageList(), i, canvas, rect, {});
        });

        window->Library().Icons.AddIcon(QStringLiteral("tiny"), iconWith({ 1 }));
        window->Library().Icons.AddIcon(QStringLiteral("tiny too"), iconWith({ 1 }));
        window->ShowLibrary();
        expectRowsHoldTheirText(*window->LibraryList(), [&](int i, TCanvas& canvas, const TRect& rect) {
            window->LIBListBoxDrawItem(window->LibraryList(), i, canvas, rect, {});
        });
    }

} // namespace
} // namespace emblo::test
