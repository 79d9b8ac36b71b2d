// Edit, "Text Font...": the dialog shows the font the text is drawn with, and OK on what
// it showed leaves the text as it was.
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "ModalDialogs.h"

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
        const QFont& offered = dialogs->fontsOffered[0];
        EXPECT_EQ(offered.family().toStdString(), drawnFamily().toStdString());
        EXPECT_EQ(offered.pointSize(), 144);
        EXPECT_FALSE(offered.bold());
        EXPECT_FALSE(offered.italic());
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
            QFont answer = dialogs->fontsOffered[0];
            c.change(answer);
            dialogs->fontAnswers = { answer };
            action("Text2")->trigger();
            EXPECT_EQ(viewFont(), expected);
        }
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
