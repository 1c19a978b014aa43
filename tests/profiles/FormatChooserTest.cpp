/*
 * Tests the format chooser. Show, page switches and entry selection set settings.FormatType to the
 * page base plus the selected position. GoOn shows a prompt when nothing is selected; otherwise it
 * runs the settings dialog callback and closes with result "1" if the callback returns true, while
 * Cancel gives "2". ChooserHarness records each message and the FormatType at each dialog run, and
 * it answers from a queue.
 */
#include "profiles/FormatChooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Drives a chooser whose settings dialog answers with the queued outcomes.
struct ChooserHarness {
    TOutputSettings settings;
    std::vector<std::string> messages;
    // Recording each FormatType shows which format the dialog was opened for.
    std::vector<int> dialogFormats;  // FormatType each time the settings dialog ran
    std::vector<bool> dialogAnswers;
    TFormatChooser chooser{settings,
                           [this](std::string_view text, std::string_view title) {
                               messages.push_back(std::string(title) + "|" + std::string(text));
                           },
                           [this] {
                               dialogFormats.push_back(settings.FormatType);
                               // front() on an empty vector is undefined behaviour, so a test must
                               // queue one answer for each dialog run it triggers.
                               const bool answer = dialogAnswers.front();
                               dialogAnswers.erase(dialogAnswers.begin());
                               return answer;
                           }};
};

const std::string kPrompt = "提示|请选择一个要转换的类型,然后点击“下一步”按钮！";

}  // namespace

TEST(FormatChooser, StartsOnPageOneWithFormat500AndAudioPageUnselected)
{
    ChooserHarness h;
    h.chooser.Show();
    EXPECT_EQ(h.settings.FormatType, 500);
    EXPECT_EQ(h.chooser.ActivePage(), 0);
    // Pages 1 and 2 start with position 0 selected, while page 3, the audio page, starts with no
    // selection.
    EXPECT_EQ(h.chooser.SelectedPosition(1), 0);
    EXPECT_EQ(h.chooser.SelectedPosition(2), 0);
    EXPECT_FALSE(h.chooser.SelectedPosition(3).has_value());
    h.dialogAnswers = {true};
    h.chooser.GoOn();
    EXPECT_EQ(h.dialogFormats, std::vector<int>{500});
    EXPECT_EQ(h.chooser.ChooserResult(), "1");
    EXPECT_FALSE(h.chooser.Visible());
}

TEST(FormatChooser, SelectionAndPageSwitchSetFormatType)
{
    ChooserHarness h;
    h.chooser.Show();
    h.chooser.SwitchToPage(1);
    h.chooser.SelectEntry(5);
    // Page 1 has base 100, so position 5 gives 105; switching back to page 1 later gives 100, not
    // 105.
    EXPECT_EQ(h.settings.FormatType, 105);
    h.chooser.SwitchToPage(2);
    EXPECT_EQ(h.settings.FormatType, 1);
    h.chooser.SwitchToPage(1);
    EXPECT_EQ(h.settings.FormatType, 100);
    h.chooser.SwitchToPage(3);
    // Page 3 has no selection, yet switching to it still sets FormatType to its base, 200.
    EXPECT_EQ(h.settings.FormatType, 200);

    h.chooser.SwitchToPage(0);
    h.chooser.SelectEntry(4);
    EXPECT_EQ(h.settings.FormatType, 504);
    h.chooser.SelectEntry(22);
    EXPECT_EQ(h.settings.FormatType, 522);
    EXPECT_TRUE(h.messages.empty());
}

TEST(FormatChooser, GoingOnWithoutSelectionOnlyPrompts)
{
    ChooserHarness h;
    h.chooser.Show();
    h.chooser.SelectEntry(7);
    // A click on empty space clears the selection and shows the prompt at once.
    h.chooser.ClickEmptySpace();
    EXPECT_EQ(h.messages, std::vector<std::string>{kPrompt});
    h.chooser.GoOn();
    EXPECT_EQ(h.messages.size(), 2u);
    EXPECT_EQ(h.messages.back(), kPrompt);
    EXPECT_TRUE(h.dialogFormats.empty());
    EXPECT_TRUE(h.chooser.Visible());
    // A position past the page's end is a click on empty space.
    h.chooser.SwitchToPage(3);
    // The audio page has 10 entries, at positions 0 to 9, so position 10 is past its end.
    h.chooser.SelectEntry(10);
    EXPECT_EQ(h.messages.size(), 3u);
    EXPECT_FALSE(h.chooser.SelectedPosition(3).has_value());
}

TEST(FormatChooser, ResultAfterCancelledAndConfirmedSettings)
{
    ChooserHarness h;
    h.chooser.Show();
    h.dialogAnswers = {false};
    h.chooser.GoOn();
    EXPECT_TRUE(h.chooser.Visible());
    h.chooser.Cancel();
    EXPECT_EQ(h.chooser.ChooserResult(), "2");
    EXPECT_FALSE(h.chooser.Visible());

    // Showing again resets only the result: page and selections stay.
    h.chooser.SwitchToPage(2);
    // Position 18 on page 2, whose base is 1, gives format 19.
    h.chooser.SelectEntry(18);
    h.chooser.Show();
    EXPECT_EQ(h.chooser.ChooserResult(), "1");
    EXPECT_EQ(h.chooser.ActivePage(), 2);
    h.dialogAnswers = {false, true};
    h.chooser.GoOn();
    h.chooser.SelectEntry(22);
    h.chooser.GoOn();
    // The first run, for 500, was answered false before Cancel; then 19 is answered false and the
    // chooser stays open, and 23 is answered true and the chooser closes.
    EXPECT_EQ(h.dialogFormats, (std::vector<int>{500, 19, 23}));
    EXPECT_EQ(h.chooser.ChooserResult(), "1");
    EXPECT_FALSE(h.chooser.Visible());
}
