/*
 * Drives the settings dialog through DialogHarness. ShowFor fills the boxes for a format number
 * and a source path, UserSelects and SetFilterChecked act as the user, and ConfirmSettings copies
 * the boxes into h.settings. The harness supplies probe answers through sourceDurationUs and
 * sourcePicture, and records probe requests in probed and shown messages in messages. The tests
 * cover filling from the format table, audio-only, disc and QuickTime formats, the codec change
 * applied only on user selection, output naming, the length proposed from the probe, the
 * time-field key filter, and defaults that follow the source picture.
 */
#include "DialogHarness.h"

#include "profiles/SourceDefaults.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace vantrel;

TEST(SettingsDialog, FillForPspFormatWritesOutputNameAndBoxes)
{
    DialogHarness h;
    h.ShowFor(4);
    // With no source given the harness uses "/clips/a.m2ts" and the folder "/out". The output name
    // is built from the bare ".mp4" extension, while the ".psp.mp4" OutputExt is kept separately
    // in settings.
    EXPECT_EQ(h.dialog.SourceField(), "/clips/a.m2ts");
    EXPECT_EQ(h.settings.OutputFile, "/out/a.mp4");
    EXPECT_EQ(h.settings.OutputExt, ".psp.mp4");
    EXPECT_EQ(h.Text(BoxId::FrameSize), "320*240 (PSP所有固件版本适用)");
    EXPECT_EQ(h.dialog.Box(BoxId::SampleRate).Items, std::vector<std::string>{"24000"});
    EXPECT_EQ(h.Text(BoxId::VideoEncoder), "MPEG4视频压缩器");
    EXPECT_EQ(h.Text(BoxId::Volume), "音量保持不变");
    // All 28 items of V are offered, with the default item selected.
    EXPECT_EQ(h.dialog.Box(BoxId::Volume).Items.size(), 28u);
    EXPECT_TRUE(h.settings.OutputFormat.empty());
    EXPECT_TRUE(h.dialog.DiscTarget().empty());
    EXPECT_FALSE(h.dialog.AudioOnly());
    // For a video format every box, audio ones included, is enabled.
    for (int box = 0; box < BoxCount; ++box)
        EXPECT_TRUE(h.dialog.Box(static_cast<BoxId>(box)).Enabled);
}

TEST(SettingsDialog, DvdFormatOffersDiscLabelsAndSecondDuplicate)
{
    DialogHarness h;
    h.ShowFor(19);
    EXPECT_EQ(h.dialog.Box(BoxId::VideoEncoder).Items,
              (std::vector<std::string>{"PAL_DVD视频压缩器", "NTSC_DVD视频压缩器"}));
    // The selected indices are checked as well as the texts, because the sample-rate list holds
    // "44100" twice and the default is the later copy at 3.
    EXPECT_EQ(h.Text(BoxId::FrameSize), "720*480");
    EXPECT_EQ(h.dialog.Box(BoxId::FrameSize).Selected, 13);
    EXPECT_EQ(h.dialog.Box(BoxId::SampleRate).Selected, 3);
    EXPECT_EQ(h.Text(BoxId::SampleRate), "44100");
    // DiscTarget comes from the row's DiscDvd mark; for format 4 it was empty.
    EXPECT_EQ(h.dialog.DiscTarget(), "dvd");
    EXPECT_EQ(h.settings.OutputFile, "/out/a.mpg");
}

TEST(SettingsDialog, AudioOnlyFormatsDisableTheVideoBoxesAndFilters)
{
    DialogHarness h;
    // Checked before showing, so the audio-only fill has to uncheck this filter as well as disable
    // it.
    h.dialog.SetFilterChecked(FilterBox::Negative, true);
    h.ShowFor(200);
    EXPECT_TRUE(h.dialog.AudioOnly());
    const struct {
        BoxId box;
        const char* onlyItem;
    } videoBoxes[] = {
        {BoxId::VideoEncoder, "该格式无视频"}, {BoxId::VideoBitrate, "无"}, {BoxId::FrameSize, "无"},
        {BoxId::FrameRate, "无"},           {BoxId::Aspect, "无"},
    };
    // Each video box holds one placeholder item, selected and disabled; the encoder box's
    // placeholder text differs from the others' "无".
    for (const auto& v : videoBoxes) {
        EXPECT_FALSE(h.dialog.Box(v.box).Enabled) << BoxCaption(v.box);
        EXPECT_EQ(h.dialog.Box(v.box).Items, std::vector<std::string>{v.onlyItem});
        EXPECT_EQ(h.Text(v.box), v.onlyItem);
    }
    for (BoxId usable : {BoxId::AudioEncoder, BoxId::AudioBitrate, BoxId::SampleRate,
                         BoxId::Volume, BoxId::Channels})
        EXPECT_TRUE(h.dialog.Box(usable).Enabled) << BoxCaption(usable);
    for (FilterBox filter : {FilterBox::HorizontalFlip, FilterBox::VerticalFlip, FilterBox::Negative}) {
        EXPECT_FALSE(h.dialog.Filter(filter).Enabled);
        EXPECT_FALSE(h.dialog.Filter(filter).Checked);
    }

    // The next video format enables them again.
    h.ShowFor(500);
    EXPECT_FALSE(h.dialog.AudioOnly());
    EXPECT_TRUE(h.dialog.Box(BoxId::FrameSize).Enabled);
    EXPECT_TRUE(h.dialog.Filter(FilterBox::Negative).Enabled);
}

TEST(SettingsDialog, AmrFormatIsMonoAt8000)
{
    DialogHarness h;
    // 209 is the .amr row marked AudioOnly, so the channel and rate boxes each reduce to a single
    // item.
    h.ShowFor(209);
    EXPECT_EQ(h.dialog.Box(BoxId::Channels).Items, std::vector<std::string>{"单声道"});
    EXPECT_EQ(h.dialog.Box(BoxId::SampleRate).Items, std::vector<std::string>{"8000"});
    EXPECT_EQ(h.Text(BoxId::AudioBitrate), "7.4");
    EXPECT_EQ(h.settings.OutputFile, "/out/a.amr");
}

TEST(SettingsDialog, QuickTimeFormatsForceMovAndTheNextFormatClearsIt)
{
    DialogHarness h;
    h.ShowFor(106);
    // QuickTime rows set OutputFormat to "mov"; showing a row without that mark must empty it
    // again.
    EXPECT_EQ(h.settings.OutputFormat, "mov");
    h.ShowFor(1);
    EXPECT_TRUE(h.settings.OutputFormat.empty());
}

TEST(SettingsDialog, CodecChangeForPlainAviFormats)
{
    DialogHarness h;
    h.ShowFor(1);
    // Selecting MJ on format 1 applies CodecChangeFor(1, MJ), so the bitrate box becomes B6 with
    // 15 items and index 8 is selected. Choosing D5 afterwards switches it to B1 at index 2.
    h.dialog.UserSelects(BoxId::VideoEncoder, 5);  // "Mjpeg 视频压缩器"
    ASSERT_EQ(h.Text(BoxId::VideoEncoder), "Mjpeg 视频压缩器");
    // This reference is kept across the next UserSelects, and the refilled list is read through
    // it.
    const TChoiceBox& bitrates = h.dialog.Box(BoxId::VideoBitrate);
    EXPECT_EQ(bitrates.Items.size(), 15u);
    EXPECT_EQ(bitrates.Items.back(), "9000 kbps(极高质量)");
    EXPECT_EQ(h.Text(BoxId::VideoBitrate), "3000 kbps(高质量)");

    h.dialog.UserSelects(BoxId::VideoEncoder, 0);  // "Divx 5 视频压缩器"
    EXPECT_EQ(bitrates.Items.size(), 8u);
    EXPECT_EQ(h.Text(BoxId::VideoBitrate), "528 kbps(中等质量)");
}

TEST(SettingsDialog, CodecChangeForPhoneFormats)
{
    DialogHarness h;
    h.ShowFor(101);
    // On 101, DX gives S17 at 1 and X1 gives S11 at 4; both land on "176*144", so only the item
    // count and the first item show that the list changed.
    h.dialog.UserSelects(BoxId::VideoEncoder, 5);  // "Divx 视频压缩器"
    ASSERT_EQ(h.Text(BoxId::VideoEncoder), "Divx 视频压缩器");
    EXPECT_EQ(h.dialog.Box(BoxId::FrameSize).Items,
              (std::vector<std::string>{"128*96", "176*144", "352*288", "740*567"}));
    EXPECT_EQ(h.Text(BoxId::FrameSize), "176*144");

    h.dialog.UserSelects(BoxId::VideoEncoder, 3);  // "XviD 视频压缩器1"
    EXPECT_EQ(h.dialog.Box(BoxId::FrameSize).Items.size(), 11u);
    EXPECT_EQ(h.dialog.Box(BoxId::FrameSize).Items.front(), "112*96");
    EXPECT_EQ(h.Text(BoxId::FrameSize), "176*144");

    // M4 is offered here but changes nothing.
    h.dialog.UserSelects(BoxId::VideoEncoder, 2);
    ASSERT_EQ(h.Text(BoxId::VideoEncoder), "MPEG4 视频压缩器");
    // With no change for M4, the S11 list from the previous pick stays.
    EXPECT_EQ(h.dialog.Box(BoxId::FrameSize).Items.front(), "112*96");
}

TEST(SettingsDialog, FillingDoesNotRunTheCodecChangeAndShowingTwiceGivesTheSameBoxes)
{
    DialogHarness h;
    h.ShowFor(101);
    // Snapshot after a fresh show. Showing the same format again after user changes must reproduce
    // every box exactly, so filling neither keeps picks nor runs the codec change.
    std::vector<TChoiceBox> first;
    for (int box = 0; box < BoxCount; ++box)
        first.push_back(h.dialog.Box(static_cast<BoxId>(box)));
    // H264 is the default of 101 and has no change: S5 stays.
    EXPECT_EQ(first[static_cast<int>(BoxId::FrameSize)].Items.size(), 25u);

    h.dialog.UserSelects(BoxId::VideoEncoder, 5);
    h.dialog.UserSelects(BoxId::Volume, 0);
    h.dialog.UserSelects(BoxId::AudioEncoder, 2);
    h.dialog.SetFilterChecked(FilterBox::HorizontalFlip, true);
    h.ShowFor(101);
    for (int box = 0; box < BoxCount; ++box)
        EXPECT_EQ(h.dialog.Box(static_cast<BoxId>(box)), first[box]) << box;
    // Showing also unchecks the filters.
    EXPECT_FALSE(h.dialog.Filter(FilterBox::HorizontalFlip).Checked);
}

TEST(SettingsDialog, OutputNameReplacesOnlyTheLastExtension)
{
    const struct {
        int formatType;
        const char* source;
        const char* output;
    } cases[] = {
        {504, "/clips/a.b.vob", "/out/a.b.avi"},
        {504, "/clips/noext", "/out/noext.avi"},
        {504, "/clips.d/noext", "/out/noext.avi"},
        {209, "/clips/talk.MTS", "/out/talk.amr"},
    };
    for (const auto& c : cases) {
        DialogHarness h;
        // Only the source's file name part is used, and the output always goes to "/out". Only the
        // text after the last dot in that name is replaced, so the dot in "/clips.d" is ignored
        // and an upper-case ".MTS" is replaced too.
        h.ShowFor(c.formatType, c.source);
        EXPECT_EQ(h.settings.OutputFile, c.output) << c.source;
    }
}

TEST(SettingsDialog, ShowingProbesTheSourceAndProposesItsLength)
{
    DialogHarness h;
    // 3'725'400'000 µs is 3725.4 s, and SourceDuration keeps the whole seconds, 3725 = 1 h 2 min 5
    // s. The six fields are start hours, minutes and seconds, then stop hours, minutes and
    // seconds.
    h.sourceDurationUs = 3'725'400'000;  // 3725.4 s
    h.ShowFor(500, "/clips/old.DAT");
    // The source is probed once per show, for the given path.
    ASSERT_EQ(h.probed.size(), 1u);
    EXPECT_EQ(h.probed[0].FileName, "/clips/old.DAT");
    EXPECT_EQ(h.probed[0].FileFormat, "mpeg");
    const TCutFields& cut = h.dialog.Cut();
    EXPECT_EQ(cut.SourceDuration(), 3725);
    const char* expected[] = {"00", "00", "00", "01", "02", "05"};
    for (int i = 0; i < TimeFieldCount; ++i)
        EXPECT_EQ(cut.Field(static_cast<TimeField>(i)), expected[i]) << i;

    h.sourceDurationUs = std::nullopt;  // the probe cannot open the next source
    h.ShowFor(500, "/clips/broken.mts");
    EXPECT_EQ(h.probed.back().FileFormat, "");
    // With no length known, the stop fields stay empty while the start fields still read "00".
    EXPECT_FALSE(h.dialog.Cut().SourceDuration());
    EXPECT_EQ(h.dialog.Cut().Field(TimeField::StopHours), "");
    EXPECT_EQ(h.dialog.Cut().Field(TimeField::StartHours), "00");
}

TEST(SettingsDialog, TimeFieldsTakeOnlyDigitsBackspaceAndEnter)
{
    DialogHarness h;
    // Backspace (8) and Enter (13) pass along with digits; each refused key shows one message, so
    // the five refusals below leave five messages.
    for (char32_t key : {U'0', U'7', U'9', char32_t{8}, char32_t{13}})
        EXPECT_TRUE(h.dialog.FilterTimeFieldKey(key)) << static_cast<int>(key);
    EXPECT_TRUE(h.messages.empty());
    for (char32_t key : {U'a', U'-', U' ', U':', U'秒'})
        EXPECT_FALSE(h.dialog.FilterTimeFieldKey(key)) << static_cast<int>(key);
    ASSERT_EQ(h.messages.size(), 5u);
    EXPECT_EQ(h.messages[0], "提示|对不起，这里只能输入数字！");
}

// Where a source's picture has another shape than a format's default, the size, aspect and rate
// defaults follow it; a source of the default's shape keeps the table's defaults.
TEST(SettingsDialog, DefaultsFollowTheSourcesShapeAndRate)
{
    // Width, height, display aspect and frame rate of a source; upright is 3:4, taller than wide.
    const TSourcePicture wide{1920, 1080, 16.0 / 9.0, 25};
    const TSourcePicture standard{320, 240, 4.0 / 3.0, 25};
    const TSourcePicture upright{240, 320, 3.0 / 4.0, 30};
    // For 511 a 16:9 source gets 640*360 and a 4:3 source gets 640*480 from the same list, and an
    // upright source gets the swapped 480*640. A 50 fps source still gets 25, because 50 is not
    // among the items; 504 keeps its size item and shows the rate in its own list's "25.00" form.
    const struct {
        const char* name;
        int formatType;
        TSourcePicture source;
        const char* size;
        const char* rate;
        const char* aspect;
    } cases[] = {
        {"16:9 into MP4", 511, wide, "640*360", "25", "宽屏视频16:9模式"},
        {"16:9 into AVCHD", 501, wide, "1280*720", "25", "宽屏视频16:9模式"},
        {"16:9 kept size", 504, wide, "保持原分辨率", "25.00", "宽屏视频16:9模式"},
        {"16:9 into a list without 16:9", 526, wide, "176*100", "12", "宽屏视频16:9模式"},
        {"4:3 into MP4", 511, standard, "640*480", "25", "普通视频4:3模式"},
        {"4:3 into a 16:9 default", 105, standard, "1600*1200", "25", "普通视频4:3模式"},
        {"upright into MP4", 511, upright, "480*640", "30", "保持原画面比例"},
        {"upright kept size", 504, upright, "保持原分辨率", "30.00", "保持原画面比例"},
        {"rate not offered", 511, {1920, 1080, 16.0 / 9.0, 50}, "640*360", "25", "宽屏视频16:9模式"},
    };
    for (const auto& c : cases) {
        DialogHarness h;
        h.sourcePicture = c.source;
        h.ShowFor(c.formatType);
        EXPECT_EQ(h.Text(BoxId::FrameSize), c.size) << c.name;
        EXPECT_EQ(h.Text(BoxId::FrameRate), c.rate) << c.name;
        EXPECT_EQ(h.Text(BoxId::Aspect), c.aspect) << c.name;
        // Every case has to pass ConfirmSettings and close the dialog, so the items chosen from
        // the source are valid settings.
        ASSERT_EQ(h.dialog.ConfirmSettings(), ConfirmOutcome::Closed) << c.name;
        // The added aspect item leaves the display aspect to the source.
        if (std::string_view(c.aspect) == KeepShapeItem) {
            EXPECT_EQ(h.settings.Aspect, "") << c.name;
        }
    }
}

// Sound formats keep their video boxes at "无"; the user's picks stay as made, and are what the
// dialog starts on when the same format is shown again.
TEST(SettingsDialog, UserPicksStayAndComeBackForTheSameFormat)
{
    DialogHarness h;
    h.sourcePicture = TSourcePicture{1920, 1080, 16.0 / 9.0, 25};
    // An audio-only format shows "无" in the aspect box even with a wide source, so the source
    // shape does not reach the disabled boxes.
    h.ShowFor(200);
    EXPECT_EQ(h.Text(BoxId::Aspect), "无");

    h.ShowFor(511);
    // Selects by item text; a missing text would give the index size(), so the items picked here
    // must exist in 511's lists.
    const auto pick = [&](BoxId box, const std::string& item) {
        const auto& items = h.dialog.Box(box).Items;
        h.dialog.UserSelects(box, static_cast<int>(std::find(items.begin(), items.end(), item) - items.begin()));
    };
    pick(BoxId::Aspect, "普通视频4:3模式");
    pick(BoxId::FrameSize, "640*480");
    h.dialog.SetFilterChecked(FilterBox::VerticalFlip, true);
    ASSERT_EQ(h.dialog.ConfirmSettings(), ConfirmOutcome::Closed);
    // The aspect item is stored in settings as the bare ratio "4:3".
    EXPECT_EQ(h.settings.Aspect, "4:3");
    EXPECT_EQ(h.settings.FrameSize, "640*480");
    // UserChoices records only boxes the user picked; boxes never picked stay empty strings.
    const TUserChoices choices = h.dialog.UserChoices();
    EXPECT_EQ(choices.Boxes[static_cast<int>(BoxId::FrameSize)], "640*480");
    EXPECT_EQ(choices.Boxes[static_cast<int>(BoxId::VideoBitrate)], "");  // never picked

    h.ShowFor(511);
    // Restoring after showing the same format brings back the picked boxes and the filter, and
    // reading the choices again gives an equal value.
    h.dialog.RestoreUserChoices(choices);
    EXPECT_EQ(h.Text(BoxId::Aspect), "普通视频4:3模式");
    EXPECT_EQ(h.Text(BoxId::FrameSize), "640*480");
    EXPECT_TRUE(h.dialog.Filter(FilterBox::VerticalFlip).Checked);
    EXPECT_EQ(h.dialog.UserChoices(), choices);

    h.ShowFor(512);  // another format: its own defaults
    // For another format the stored choices are not applied: 512 keeps the aspect it takes from
    // the wide source, and the filter stays unchecked.
    h.dialog.RestoreUserChoices(choices);
    EXPECT_EQ(h.Text(BoxId::Aspect), "宽屏视频16:9模式");
    EXPECT_FALSE(h.dialog.Filter(FilterBox::VerticalFlip).Checked);
}
