// Alt keys for buttons: each gets a letter of its own, and the real question box uses them.
#include "platform/widgets/Mnemonics.h"
#include "platform/widgets/QtDialogService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace emblo::test {
namespace {

    TEST(Mnemonics, EachTextGetsAFreeLetterAndKeepsItsOwn)
    {
        const struct {
            QStringList texts;
            QStringList marked;
        } cases[] = {
            { { "&Save", "Discard", "&Cancel" }, { "&Save", "&Discard", "&Cancel" } },
            // A taken first letter moves the mark to the next word's start, then to any letter.
            { { "&Save", "Close without Saving", "&Cancel" },
                { "&Save", "Close &without Saving", "&Cancel" } },
            { { "Yes", "Yellow" }, { "&Yes", "Y&ellow" } },
            { { "A&&B", "a" }, { "&A&&B", "a" } }, // "&&" is no mark; "a" has no free letter
            { { "OK", "ok" }, { "&OK", "o&k" } },
            { {}, {} },
        };
        for (const auto& c : cases)
            EXPECT_EQ(withMnemonics(c.texts), c.marked) << c.texts.join(u'|').toStdString();
    }

    // The save question as the program shows it: every button has its Alt key.
    TEST(Mnemonics, TheSaveQuestionsButtonsHaveAltKeys)
    {
        QStringList seen;
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons())
                seen << button->text();
            box->button(QMessageBox::Cancel)->click();
        });
        QtDialogService dialogs;
        const Answer answer = dialogs.ask(nullptr, QStringLiteral("Emblo 5"),
            QStringLiteral("Save changes to the library?"), QuestionKind::SaveDiscardCancel);
        EXPECT_EQ(answer, Answer::Cancel);
        ASSERT_EQ(seen.size(), 3);
        QSet<QChar> keys;
        for (const QString& text : seen) {
            const qsizetype mark = text.indexOf(u'&');
            ASSERT_GE(mark, 0) << text.toStdString();
            EXPECT_TRUE(!keys.contains(text[mark + 1].toLower())) << text.toStdString();
            keys.insert(text[mark + 1].toLower());
        }
    }

} // namespace
} // namespace emblo::test
