/*
 * Checks the colour picker button: which selections fire OnChange, what its drop-down holds, and
 * how the More action takes a colour from the dialog service. The tests reach the swatches and the
 * action by object name, so renaming those breaks them. Colours are integers with red in the low
 * byte. Dialog answers are scripted in advance, so no real dialog has to be answered.
 */
#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/ScriptedDialogService.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    // Counts the change events of a picker.
    struct ChangeCounter {
        // The lambda keeps this counter's address and the connection lasts as long as the picker,
        // so the counter must stay in place while the picker can still fire.
        explicit ChangeCounter(TColorPickerButton& picker)
        {
            QObject::connect(&picker, &TColorPickerButton::OnChange, [this] { ++count_; });
        }
        int count() const { return count_; }
        int count_ = 0;
    };

    TEST(ColorPickerTest, OnlyANewColourFiresOnChange)
    {
        TColorPickerButton picker;
        ChangeCounter changes(picker);
        picker.SetSelectionColor(0x000000); // the colour it starts with
        EXPECT_EQ(changes.count(), 0);
        picker.SetSelectionColor(0x0000FF);
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(picker.SelectionColor(), 0x0000FFu);
        picker.SetSelectionColor(0x0000FF);
        EXPECT_EQ(changes.count(), 1);
    }

    TEST(ColorPickerTest, DropDownOffersTheStandardColoursAndMore)
    {
        TColorPickerButton picker;
        ChangeCounter changes(picker);
        const auto swatches
            = picker.findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^swatch")));
        EXPECT_EQ(swatches.size(), TColorPickerButton::standardColors().size());
        // The name carries the colour as six hex digits with red last, so 0000ff is pure red.
        auto* red = picker.findChild<QToolButton*>(QStringLiteral("swatch0000ff"));
        ASSERT_NE(red, nullptr);
        red->click();
        EXPECT_EQ(picker.SelectionColor(), 0x0000FFu);
        EXPECT_EQ(changes.count(), 1);
        auto* more = picker.findChild<QAction*>(QStringLiteral("moreColors"));
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->text(), QStringLiteral("&More..."));
    }

    TEST(ColorPickerTest, MoreTakesAnyColourFromTheDialog)
    {
        ScopedScriptedDialogs dialogs;
        TColorPickerButton picker;
        picker.SetSelectionColor(0x00FF00);
        // Connected after the starting colour is set, so that change is not counted.
        ChangeCounter changes(picker);
        auto* more = picker.findChild<QAction*>(QStringLiteral("moreColors"));
        ASSERT_NE(more, nullptr);

        // One answer for each trigger, in order: a new colour, a cancel, then the colour already
        // selected. Only the first may change anything.
        dialogs->colorAnswers = { QColor(0x12, 0x34, 0x56), std::nullopt, QColor(0x12, 0x34, 0x56) };
        more->trigger();
        // 0x12 + (0x34 << 8) + (0x56 << 16) = 0x563412.
        EXPECT_EQ(picker.SelectionColor(), 0x563412u); // red in the low byte
        EXPECT_EQ(changes.count(), 1);
        ASSERT_EQ(dialogs->colorsOffered.size(), 1);
        EXPECT_EQ(dialogs->colorsOffered[0], QColor(0, 0xFF, 0)); // the dialog starts at the selection
        more->trigger(); // cancelled
        more->trigger(); // the same colour again
        EXPECT_EQ(picker.SelectionColor(), 0x563412u);
        EXPECT_EQ(changes.count(), 1);
    }

} // namespace
} // namespace emblo
