// Edit, "Text Font...": the dialog shows the font the text is drawn with, and OK on what
// it showed leaves the text as it was.
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "ModalDialogs.h"

#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/ScriptedDialogService.h"
#include "shared/Bitmap.h"

#include <QFontDialog>
#include <QFontInfo>

namespace emblo::test {
namespace {

    class TextFontTest : public EditorFixture {
    protected:
        static const TFont& viewFont() { return EmbloU::PicBitmap().Canvas().Font; }

        // The view with the caption stamped by the text tool; the stroke is undone after.
        TBitmap stampedText()
        {
            window->pnttextClick();
            window->picMouseDown(Qt::LeftButton, Qt::NoModifier, 60, 200);
            window->picMouseUp(Qt::LeftButton, Qt::NoModifier, 60, 200);
            TBitmap stamped(EmbloU::PicBitmap());
            window->Undo1Click();
            return stamped;
        }

        // The family that text in the view's font is drawn with: "arial" is drawn with
        // whatever font the system has for it.
        static QString drawnFamily() { return QFontInfo(ToQFont(viewFont())).family(); }
    };

    TEST_F(TextFontTest, TheDialogOffersTheFontTheTextIsDrawnWith)
    {
        ScopedScriptedDialogs dialogs;
        open();
        action("Text2")->trigger();
        ASSERT_EQ(dialogs->fontsOffered.size(), 1);
        const FontChoice& offered = dialogs->fontsOffered[0];
        EXPECT_EQ(offered.font.family().toStdString(), drawnFamily().toStdString());
        EXPECT_EQ(offered.font.pointSize(), 144);
        EXPECT_FALSE(offered.font.bold());
        EXPECT_FALSE(offered.font.italic());
        // The window-text colour the font starts with.
        EXPECT_EQ(offered.color, QColor(Qt::black));
    }

    TEST_F(TextFontTest, OkOnTheOfferedFontKeepsTheTextAsItWas)
    {
        ScopedScriptedDialogs dialogs;
        open();
        const TFont before = viewFont();
        const TBitmap text = stampedText();
        ASSERT_FALSE(samePixels(text, EmbloU::PicBitmap()));
        // Cancelled first, to learn what the dialog is offered; then OK on exactly that.
        action("Text2")->trigger();
        ASSERT_EQ(dialogs->fontsOffered.size(), 1);
        dialogs->fontAnswers = { dialogs->fontsOffered[0] };
        action("Text2")->trigger();
        EXPECT_EQ(viewFont(), before);
        EXPECT_EQ(EmbloU::FontDialogFont(), before);
        EXPECT_TRUE(samePixels(stampedText(), text));
    }

    // What the user changes is taken; what is left as offered stays as it was, the name
    // "arial" too.
    TEST_F(TextFontTest, OnlyWhatTheUserChangedChanges)
    {
        struct Case {
            const char* what;
            void (*change)(QFont&);
            void (*expect)(TFont&);
        } const cases[] = {
            { "size", [](QFont& f) { f.setPointSize(40); }, [](TFont& f) { f.Size = 40; } },
            { "bold", [](QFont& f) { f.setBold(true); }, [](TFont& f) { f.Bold = true; } },
            { "family", [](QFont& f) { f.setFamily(QStringLiteral("Liberation Serif")); },
                [](TFont& f) { f.Name = QStringLiteral("Liberation Serif"); } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ScopedScriptedDialogs dialogs;
            window.reset();
            open();
            TFont expected = viewFont();
            c.expect(expected);
            action("Text2")->trigger();
            ASSERT_EQ(dialogs->fontsOffered.size(), 1);
            FontChoice answer = dialogs->fontsOffered[0];
            c.change(answer.font);
            dialogs->fontAnswers = { answer };
            action("Text2")->trigger();
            EXPECT_EQ(viewFont(), expected);
        }
    }

    // The text is drawn in the colour chosen with the font, whatever the pen's colour.
    TEST_F(TextFontTest, TheTextTakesTheColourChosenWithTheFont)
    {
        ScopedScriptedDialogs dialogs;
        open();
        control<TColorPickerButton>("selpen")->SetSelectionColor(clBlue);
        action("Text2")->trigger();
        ASSERT_EQ(dialogs->fontsOffered.size(), 1);
        FontChoice red = dialogs->fontsOffered[0];
        red.color = Qt::red;
        dialogs->fontAnswers = { red };
        action("Text2")->trigger();
        EXPECT_EQ(viewFont().Color, clRed);
        EXPECT_EQ(EmbloU::FontDialogFont().Color, clRed);
        // The dialog keeps the colour for its next use.
        action("Text2")->trigger();
        ASSERT_EQ(dialogs->fontsOffered.size(), 3);
        EXPECT_EQ(dialogs->fontsOffered[2].color, QColor(Qt::red));

        const TBitmap text = stampedText();
        int inked = 0;
        for (int y = 0; y < text.Height(); ++y)
            for (int x = 0; x < text.Width(); ++x)
                if (const TColor pixel = text.Canvas().Pixel(x, y); pixel != clWhite) {
                    ASSERT_EQ(pixel, clRed) << x << "," << y;
                    ++inked;
                }
        EXPECT_GT(inked, 100);
    }

    // The real dialog, offscreen: it opens on the font the text is drawn with, and OK
    // without a change keeps the font and the text.
    TEST_F(TextFontTest, OkInTheRealDialogKeepsTheTextAsItWas)
    {
        open();
        const TFont before = viewFont();
        const TBitmap text = stampedText();
        QFont shown;
        OnModalDialog user([&shown](QWidget* modal) {
            auto* fonts = qobject_cast<QFontDialog*>(modal);
            if (!fonts)
                fonts = modal->findChild<QFontDialog*>();
            if (!fonts)
                return false;
            shown = fonts->currentFont();
            QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
            return true;
        });
        action("Text2")->trigger();
        ASSERT_TRUE(user.done());
        EXPECT_EQ(shown.family().toStdString(), drawnFamily().toStdString());
        EXPECT_EQ(shown.pointSize(), 144);
        EXPECT_EQ(viewFont(), before);
        EXPECT_TRUE(samePixels(stampedText(), text));
    }

} // namespace
} // namespace emblo::test
