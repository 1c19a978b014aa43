/*
 * Checks the static format data that the settings dialog fills its boxes from. It tests each
 * option list's size and end items, that encoder labels are distinct and found only by their exact
 * text, and that every catalogue number has exactly one format row. Each row's per-box defaults
 * must index into the items that box offers, and CodecChangeFor swaps one box's list when certain
 * encoders are chosen for certain formats. BoxContents turns a row and a box into the item texts
 * and a default index, which is the form the checks compare.
 */
#include "profiles/Catalogue.h"
#include "profiles/EncoderLabels.h"
#include "profiles/FormatTable.h"
#include "profiles/OptionLists.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace vantrel;

TEST(OptionLists, CountsAndEndItems)
{
    // The table order must match AllOptionLists exactly, because the loop pairs entries by index
    // and not by name; a list added or moved anywhere else fails first on the name check.
    const struct {
        const char* name;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {"V", 28, "无声音", "音量增加7倍"},
        {"B1", 8, "128 kbps(超低质量)", "2000 kbps(极高质量)"},
        {"B2", 5, "216 kbps(超低质量)", "1500 kbps(很高质量)"},
        {"B3", 12, "216 kbps(超低质量)", "2500 kbps(极高质量)"},
        {"B4", 9, "192 kbps (超低质量)", "2000 kbps(极高质量)"},
        {"B5", 11, "192 kbps (超低质量)", "2000 kbps(极高质量)"},
        {"B6", 15, "128 kbps(超低质量)", "9000 kbps(极高质量)"},
        {"B7", 11, "128 kbps(超低质量)", "3000 kbps(极高质量)"},
        {"B8", 13, "192 kbps (超低质量)", "3000 kbps(极高质量)"},
        {"B9", 10, "768 kbps (高质量)", "3500 kbps(极高质量)"},
        {"B10", 10, "128 kbps(超低质量)", "3000 kbps(极高质量)"},
        {"B11", 14, "192 kbps (超低质量)", "3500 kbps(极高质量)"},
        {"B12", 13, "128 kbps(超低质量)", "4000 kbps(极高质量)"},
        {"B13", 1, "无", "无"},
        {"B14", 9, "128 kbps(超低质量)", "2000 kbps(极高质量)"},
        {"B15", 15, "8 kbps", "384 kbps"},
        {"B16", 7, "216 kbps(超低质量)", "1800 kbps(很高质量)"},
        {"B17", 11, "192 kbps (超低质量)", "3000 kbps(极高质量)"},
        {"S1", 16, "保持原分辨率", "1280*720"},
        {"S2", 4, "320*240 (PSP所有固件版本适用)", "720*480  (PSP 3.4或更高固件版本适用)"},
        {"S3", 7, "320*240 (PSP所有固件版本适用)", "1920*1080  (高清晰HD格式)"},
        {"S4", 7, "128*96", "640*480"},
        {"S5", 25, "保持原分辨率", "2560*1600"},
        {"S6", 14, "保持原分辨率", "4096*3112"},
        {"S7", 16, "保持原分辨率", "2560*1600"},
        {"S8", 11, "保持原分辨率", "2560*1600"},
        {"S9", 1, "无", "无"},
        {"S10", 17, "保持原分辨率", "1920*1080"},
        {"S11", 11, "112*96", "320*240"},
        {"S12", 20, "128*96", "2560*1600"},
        {"S13", 5, "640*480", "1280*720"},
        {"S14", 25, "保持原分辨率", "2560*1600"},
        {"S15", 19, "128*96", "2560*1600"},
        {"S16", 12, "128*96", "1280*720"},
        {"S17", 4, "128*96", "740*567"},
        {"R1", 12, "保持原帧速率", "30.00"},
        {"R2", 3, "15.00", "29.97"},
        {"R3", 7, "20.00", "30.00"},
        {"R4", 9, "10", "30"},
        {"R5", 11, "保持原帧速率", "30.00"},
        {"R6", 1, "无", "无"},
        {"R7", 7, "1", "15"},
        {"A1", 17, "16", "320"},
        {"A2", 3, "64", "128"},
        {"A3", 9, "64", "320"},
        {"A4", 1, "自动音频比特率", "自动音频比特率"},
        {"A5", 8, "4.75", "12.2"},
        {"A6", 8, "48", "128"},
        {"F1", 6, "11025", "48000"},
        {"F2", 1, "24000", "24000"},
        {"F3", 4, "24000", "48000"},
        {"F4", 2, "44100", "48000"},
        {"F5", 3, "11025", "44100"},
        {"F6", 1, "自动音频采样率", "自动音频采样率"},
        {"F7", 4, "11025", "48000"},
        {"F8", 5, "11025", "48000"},
        {"F9", 5, "11025", "48000"},
        {"F10", 1, "8000", "8000"},
        {"F11", 7, "8000", "48000"},
        {"P1", 2, "普通视频4:3模式", "宽屏视频16:9模式"},
        {"P2", 1, "无", "无"},
        {"C1", 2, "立体声", "单声道"},
        {"C2", 1, "单声道", "单声道"},
    };
    const auto all = AllOptionLists();
    // ASSERT so that a size mismatch stops the test before cases[i] could be read past its end.
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        const TOptionList& list = *all[i];
        EXPECT_EQ(list.Name, cases[i].name);
        // ASSERT rather than EXPECT: front() and back() below are undefined on an empty list, and
        // every case's count is at least 1, so a matching count rules that out.
        ASSERT_EQ(list.Count(), cases[i].count) << list.Name;
        EXPECT_EQ(list.Items.front(), cases[i].first) << list.Name;
        EXPECT_EQ(list.Items.back(), cases[i].last) << list.Name;
    }
    // VolumeDefaultIndex has to point at the item that LabelValuesTest maps to factor 1 (value
    // 256), not at either end of V.
    EXPECT_EQ(lists::V.Items[VolumeDefaultIndex], "音量保持不变");
}

TEST(OptionLists, RepeatedItemsAreOfferedTwice)
{
    // Lists keep repeated items as offered: F9 holds "44100" at both 2 and 3, and S6 holds the
    // same size at 10 and 11. Defaults are indices, so removing or sorting duplicates when the
    // lists are built would shift every later position.
    EXPECT_EQ(lists::F9.Items[2], "44100");
    EXPECT_EQ(lists::F9.Items[3], "44100");
    EXPECT_EQ(lists::S6.Items[10], "2560*1600");
    EXPECT_EQ(lists::S6.Items[11], "2560*1600");
    // Blanks inside items are part of the text.
    EXPECT_EQ(lists::S2.Items[2], "480*272  (PSP 3.03或更高固件版本适用)");
    // B4's first item has a blank before the bracket while item 7 has none; both spellings are
    // kept as written.
    EXPECT_EQ(lists::B4.Items[0], "192 kbps (超低质量)");
    EXPECT_EQ(lists::B4.Items[7], "1800 kbps(极高质量)");
}

TEST(EncoderLabels, LabelsAreDistinctAndFoundExactly)
{
    // Walks every code from 0 through the last enumerator (NOV for video, ASF2 for audio), so the
    // check relies on the enums being contiguous from 0 and ending there.
    std::set<std::string_view> videoLabels;
    for (int code = 0; code <= static_cast<int>(VideoEncoderCode::NOV); ++code) {
        const TVideoEncoderLabel& label = VideoEncoderLabel(static_cast<VideoEncoderCode>(code));
        EXPECT_TRUE(videoLabels.insert(label.Label).second) << label.Label;
        // Addresses are compared, so FindVideoEncoderLabel has to return a pointer into the same
        // table that VideoEncoderLabel reads, not a copy.
        EXPECT_EQ(FindVideoEncoderLabel(label.Label), &label);
    }
    std::set<std::string_view> audioLabels;
    for (int code = 0; code <= static_cast<int>(AudioEncoderCode::ASF2); ++code) {
        const TAudioEncoderLabel& label = AudioEncoderLabel(static_cast<AudioEncoderCode>(code));
        EXPECT_TRUE(audioLabels.insert(label.Label).second) << label.Label;
        EXPECT_EQ(FindAudioEncoderLabel(label.Label), &label);
    }
    // M4 and M4N are separate codes whose labels differ only by one blank, and a two-blank
    // spelling finds nothing, so matching does not fold blanks.
    EXPECT_EQ(VideoEncoderLabel(VideoEncoderCode::M4).Label, "MPEG4 视频压缩器");
    EXPECT_EQ(VideoEncoderLabel(VideoEncoderCode::M4N).Label, "MPEG4视频压缩器");
    EXPECT_EQ(FindVideoEncoderLabel("MPEG4  视频压缩器"), nullptr);
    EXPECT_EQ(FindAudioEncoderLabel("mp3音频编码器"), nullptr);
}

// Every catalogue entry has exactly one complete row whose defaults are items it offers, and
// the table has no row for a number outside the catalogue.
TEST(FormatTable, EveryCatalogueFormatHasACompleteRow)
{
    // Each page covers Base through Base + EntryCount() - 1; a page with Base 100 and 7 entries
    // would add 100 to 106.
    std::set<int> catalogueNumbers;
    for (const TCataloguePage& page : CataloguePages()) {
        for (int position = 0; position < page.EntryCount(); ++position)
            catalogueNumbers.insert(page.Base + position);
    }
    // These are collected into a set, so two pages covering the same number would lower this count
    // of 92 and fail here.
    ASSERT_EQ(catalogueNumbers.size(), 92u);

    std::set<int> rowNumbers;
    for (const TFormatRow& row : FormatRows()) {
        // A row covers the closed range First..Last, so one row can serve several consecutive
        // numbers; inserting each number into a set catches two rows that claim the same one.
        for (int n = row.First; n <= row.Last; ++n) {
            EXPECT_TRUE(rowNumbers.insert(n).second) << n << " has two rows";
            EXPECT_TRUE(catalogueNumbers.count(n)) << n << " is not in the catalogue";
        }
    }
    for (int formatType : catalogueNumbers) {
        SCOPED_TRACE(formatType);
        const TFormatRow* row = FindFormatRow(formatType);
        ASSERT_NE(row, nullptr);
        // OutputExt must end with the bare extension; for format 4, ".psp.mp4" ends with ".mp4".
        EXPECT_EQ(row->FileExtension.front(), '.');
        EXPECT_TRUE(row->OutputExt.ends_with(row->FileExtension));
        // Every box of every row, audio-only rows included, must yield at least one item and a
        // default in [0, size).
        for (int box = 0; box < BoxCount; ++box) {
            const TBoxContents contents = BoxContents(*row, static_cast<BoxId>(box));
            EXPECT_FALSE(contents.Items.empty()) << BoxCaption(static_cast<BoxId>(box));
            EXPECT_GE(contents.Default, 0);
            EXPECT_LT(contents.Default, static_cast<int>(contents.Items.size()))
                << BoxCaption(static_cast<BoxId>(box));
        }
        // The check runs both ways: a row is marked AudioOnly exactly when its first video encoder
        // code is NOV.
        const bool audioOnly = row->Special == SpecialMark::AudioOnly;
        const bool noVideo = row->VideoEncoders.Codes[0] == VideoEncoderCode::NOV;
        EXPECT_EQ(audioOnly, noVideo);
    }
    // 210 is outside the catalogue, and FindFormatRow reports that with nullptr.
    EXPECT_EQ(FindFormatRow(210), nullptr);
}

TEST(FormatTable, SelectedRowsReadAsOffered)
{
    // No null check here; these numbers are known rows from the test above.
    const TFormatRow& row119 = *FindFormatRow(119);
    const TBoxContents encoders119 = BoxContents(row119, BoxId::VideoEncoder);
    EXPECT_EQ(encoders119.Items,
              (std::vector<std::string_view>{"H264/AVC高清视频压缩器", "Divx 5 视频压缩器",
                                             "MPEG4 视频压缩器", "XviD 视频压缩器1",
                                             "XviD 视频压缩器2", "Divx 视频压缩器",
                                             "Mjpeg 视频压缩器"}));
    // Default is an index into Items, so 4 selects the fifth label, "XviD 视频压缩器2".
    EXPECT_EQ(encoders119.Default, 4);

    const TFormatRow& row526 = *FindFormatRow(526);
    EXPECT_EQ(row526.FileExtension, ".3gp");
    EXPECT_EQ(BoxContents(row526, BoxId::VideoEncoder).Items.back(), "H263高清视频压缩器");
    // Boxes built from a shared option list hold a pointer to it, so the identity with lists::B15
    // is checked rather than the items.
    EXPECT_EQ(row526.VideoBitrates.List, &lists::B15);
    EXPECT_EQ(row526.SampleRates.List, &lists::F11);

    const TBoxContents audio501 = BoxContents(*FindFormatRow(501), BoxId::AudioEncoder);
    EXPECT_EQ(audio501.Items.front(), "AC3音频编码器");
    EXPECT_EQ(audio501.Items[1], "WAVE音频编码器");

    // FileExtension is the bare extension and OutputExt the suffix used for output names; they
    // differ where a device tag comes first, as for 4, 7 and 527. 509 is a .vob row without a
    // Special mark.
    const struct {
        int formatType;
        const char* fileExtension;
        const char* outputExt;
        SpecialMark special;
    } marks[] = {
        {4, ".mp4", ".psp.mp4", SpecialMark::None},    {7, ".mp4", ".ipod.mp4", SpecialMark::None},
        {17, ".mov", ".mov", SpecialMark::QuickTime},  {106, ".mov", ".mov", SpecialMark::QuickTime},
        {532, ".mov", ".mov", SpecialMark::QuickTime}, {19, ".mpg", ".mpg", SpecialMark::DiscDvd},
        {517, ".mpg", ".mpg", SpecialMark::DiscSvcd},  {21, ".mpg", ".mpg", SpecialMark::DiscVcd},
        {519, ".wav", ".wav", SpecialMark::AudioOnly}, {209, ".amr", ".amr", SpecialMark::AudioOnly},
        {509, ".vob", ".vob", SpecialMark::None},      {527, ".mp4", ".ipod.mp4", SpecialMark::None},
    };
    for (const auto& m : marks) {
        const TFormatRow& row = *FindFormatRow(m.formatType);
        EXPECT_EQ(row.FileExtension, m.fileExtension) << m.formatType;
        EXPECT_EQ(row.OutputExt, m.outputExt) << m.formatType;
        EXPECT_EQ(row.Special, m.special) << m.formatType;
    }
}

TEST(FormatTable, CodecChangeRule)
{
    using enum VideoEncoderCode;
    // There are two families of changes. For formats 1 to 3 the video bitrate box switches: MJ
    // gives B6 at 8, and D5 or H264 give B1 at 2. For 100 and 101 the frame size box switches: DX
    // or M4N give S17 at 1, and X1 or D5 give S11 at 4.
    const struct {
        int formatType;
        VideoEncoderCode chosen;
        BoxId box;
        const TOptionList* list;
        int selected;
    } changes[] = {
        {1, MJ, BoxId::VideoBitrate, &lists::B6, 8},   {3, D5, BoxId::VideoBitrate, &lists::B1, 2},
        {2, H264, BoxId::VideoBitrate, &lists::B1, 2}, {100, DX, BoxId::FrameSize, &lists::S17, 1},
        {101, M4N, BoxId::FrameSize, &lists::S17, 1},  {101, X1, BoxId::FrameSize, &lists::S11, 4},
        {100, D5, BoxId::FrameSize, &lists::S11, 4},
    };
    for (const auto& c : changes) {
        const auto change = CodecChangeFor(c.formatType, c.chosen);
        // ASSERT because the change-> reads below need a value.
        ASSERT_TRUE(change) << c.formatType;
        EXPECT_EQ(change->Box, c.box);
        EXPECT_EQ(change->Choice.List, c.list);
        EXPECT_EQ(change->Choice.Default, c.selected);
    }
    // Codes are compared exactly, so M4 gets nothing on 101 although M4N does; formats 500 and 4
    // have no change for MJ or X1.
    EXPECT_FALSE(CodecChangeFor(101, M4));  // M4 is not M4N
    EXPECT_FALSE(CodecChangeFor(101, H264));
    EXPECT_FALSE(CodecChangeFor(500, MJ));
    EXPECT_FALSE(CodecChangeFor(4, X1));
}
