// The real font dialog of the dialog service, offscreen.
#include "ModalDialogs.h"

#include "platform/widgets/QtDialogService.h"

#include <QFontDialog>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using test::OnModalDialog;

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
            OnModalDialog user([&shown](QWidget* modal) {
                QFontDialog* fonts = fontDialogIn(modal);
                if (!fonts)
                    return false;
                shown = fonts->currentFont();
                QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
                return true;
            });
            QtDialogService service;
            const std::optional<QFont> chosen = service.chooseFont(nullptr, given);
            ASSERT_TRUE(user.done());
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ(shown.family().toStdString(), QFontInfo(given).family().toStdString());
            EXPECT_EQ(shown.pointSize(), given.pointSize());
            EXPECT_EQ(shown.italic(), given.italic());
            EXPECT_EQ(chosen->family().toStdString(), shown.family().toStdString());
            EXPECT_EQ(chosen->pointSize(), given.pointSize());
        }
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
        EXPECT_EQ(service.chooseFont(nullptr, QFont(QStringLiteral("Liberation Sans"))), std::nullopt);
        EXPECT_TRUE(user.done());
    }

} // namespace
} // namespace emblo
