// The real font dialog of the dialog service, offscreen.
#include "ModalDialogs.h"

#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/QtDialogService.h"

#include <QFontDialog>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using test::OnModalDialog;

    // The active modal may be the font dialog itself or a window that holds one as a descendant,
    // so both are tried. The result is null when neither is the case, and each callback below
    // answers false then.
    QFontDialog* fontDialogIn(QWidget* modal)
    {
        if (auto* fonts = qobject_cast<QFontDialog*>(modal))
            return fonts;
        return modal->findChild<QFontDialog*>();
    }

    // The dialog lists the families installed; a font asked for by another name ("arial")
    // is shown as the family it is drawn with, not as whatever the list starts with.
    TEST(FontDialogTest, TheDialogOpensOnTheFontItIsGiven)
    {
        QFont asked(QStringLiteral("arial"));
        asked.setPointSize(144);
        QFont italic(QStringLiteral("Liberation Serif"));
        italic.setPointSize(40);
        italic.setItalic(true);
        for (const QFont& given : { asked, italic }) {
            SCOPED_TRACE(given.family().toStdString());
            QFont shown;
            // Set up before chooseFont is called, because that call returns only once the dialog
            // is closed, and this callback is what closes it.
            OnModalDialog user([&shown](QWidget* modal) {
                QFontDialog* fonts = fontDialogIn(modal);
                if (!fonts)
                    return false;
                shown = fonts->currentFont();
                // Invoked by name because modal is a plain QWidget, which has no accept of its
                // own. Queued, so the dialog closes from the event loop after this callback has
                // returned.
                QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
                return true;
            });
            QtDialogService service;
            const std::optional<FontChoice> chosen = service.chooseFont(nullptr, { given, Qt::black });
            // Checked first, since shown is still a default font if the callback never reached the
            // dialog.
            ASSERT_TRUE(user.done());
            ASSERT_TRUE(chosen.has_value());
            // QFontInfo gives the family the system really draws with, so "arial" passes under
            // whatever family stands in for it.
            EXPECT_EQ(shown.family().toStdString(), QFontInfo(given).family().toStdString());
            EXPECT_EQ(shown.pointSize(), given.pointSize());
            EXPECT_EQ(shown.italic(), given.italic());
            EXPECT_EQ(chosen->font.family().toStdString(), shown.family().toStdString());
            EXPECT_EQ(chosen->font.pointSize(), given.pointSize());
            EXPECT_EQ(chosen->color, QColor(Qt::black));
        }
    }

    // The dialog's colour control starts on the colour given and answers the one chosen.
    TEST(FontDialogTest, TheColourControlGivesTheColourChosen)
    {
        QColor shown;
        OnModalDialog user([&shown](QWidget* modal) {
            QFontDialog* fonts = fontDialogIn(modal);
            auto* color = fonts ? fonts->findChild<TColorPickerButton*>() : nullptr;
            if (!color)
                return false;
            // Read before the selection is set below, so shown keeps the colour the dialog opened
            // with: blue, while the answer must be red.
            shown = ToQColor(color->SelectionColor());
            EXPECT_TRUE(color->isVisible());
            color->SetSelectionColor(clRed);
            QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
            return true;
        });
        QFont given(QStringLiteral("Liberation Serif"));
        given.setPointSize(40);
        QtDialogService service;
        const std::optional<FontChoice> chosen = service.chooseFont(nullptr, { given, Qt::blue });
        ASSERT_TRUE(user.done());
        EXPECT_EQ(shown, QColor(Qt::blue));
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->color, QColor(Qt::red));
        // Compared with the literal name, not with a QFontInfo lookup as in the test above, so
        // this needs the family to be installed.
        EXPECT_EQ(chosen->font.family().toStdString(), "Liberation Serif");
        EXPECT_EQ(chosen->font.pointSize(), 40);
    }

    TEST(FontDialogTest, CancelChoosesNothing)
    {
        OnModalDialog user([](QWidget* modal) {
            if (!fontDialogIn(modal))
                return false;
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return true;
        });
        QtDialogService service;
        EXPECT_FALSE(service.chooseFont(nullptr, { QFont(QStringLiteral("Liberation Sans")), Qt::red }));
        // An empty answer alone would not prove that the callback found the font dialog and
        // rejected it.
        EXPECT_TRUE(user.done());
    }

} // namespace
} // namespace emblo
