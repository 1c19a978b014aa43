/*
 * Tests how confirmed settings become engine options. InitOutputOptions and InitInputOptions reset
 * option records to their defaults, SourceInputOptions builds the input record for a source path,
 * and SettingsToEngineOptions maps a TOutputSettings record, an output name and an AddMode into a
 * TJobOptions that holds an input and an output. Most cases first confirm through DialogHarness,
 * so the record holds exactly what the dialog writes, including its -1000 and "AUTO" values. The
 * cases show how those values, the volume, the disc targets and the cut times come out on the
 * engine side.
 */
#include "DialogHarness.h"

#include "profiles/EngineOptions.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(ComponentOptions, InitSetsTheDefaults)
{
    // Non-default values are set first, so the checks show that Init overwrites fields rather than
    // relying on their initial state.
    TOutputOptions output;
    output.VideoCodec = "mpeg4";
    output.Target = 3;
    output.RecordingTime = 5;
    output.Metadata.Year = 2001;
    InitOutputOptions(output);
    EXPECT_EQ(output.VideoCodec, "");
    EXPECT_EQ(output.Target, 0);
    EXPECT_EQ(output.TargetDefaultNorm, 1);
    EXPECT_EQ(output.AudioSync, 0);
    EXPECT_EQ(output.VideoSync, -1);
    EXPECT_EQ(output.MuxDelay, -1.0f);
    EXPECT_EQ(output.StartTime, NoTimestamp);
    EXPECT_EQ(output.RecordingTime, NoTimestamp);
    EXPECT_EQ(output.Metadata.Year, -1);
    EXPECT_EQ(output.Metadata.TimeStamp, -1.0);

    TInputOptions input;
    input.FileName = "x";
    input.ProgramID = 3;
    input.StartTime = 0;
    InitInputOptions(input);
    EXPECT_EQ(input.FileName, "");
    EXPECT_EQ(input.ProgramID, -1);
    EXPECT_EQ(input.StartTime, NoTimestamp);
}

TEST(EngineOptions, SourceInputOptionsForceMpegForDatFiles)
{
    const struct {
        const char* source;
        const char* format;
    } cases[] = {{"/v/a.dat", "mpeg"}, {"/v/A.DAT", "mpeg"}, {"/v/a.Dat", "mpeg"},
                 {"/v/a.mts", ""},     {"/v/dat", ""},       {"/v/a.data", ""}};
    // Only a ".dat" extension, in any letter case, forces the "mpeg" input format; "dat" with no
    // dot and ".data" leave the format empty.
    for (const auto& c : cases) {
        const TInputOptions input = SourceInputOptions(c.source);
        EXPECT_EQ(input.FileName, c.source);
        EXPECT_EQ(input.FileFormat, c.format) << c.source;
        EXPECT_EQ(input.StartTime, NoTimestamp);
    }
}

TEST(EngineOptions, ConfirmedDefaultsOfFormat1)
{
    DialogHarness h;
    h.ShowFor(1);
    h.dialog.SetFilterChecked(FilterBox::Negative, true);
    ASSERT_EQ(h.dialog.ConfirmSettings(), ConfirmOutcome::Closed);
    // The output name is passed separately, so the engine's FileName and FileExt come from it and
    // not from the record's OutputFile.
    const TJobOptions job = SettingsToEngineOptions(h.settings, "/out/a(New_1).avi", AddMode::SingleFile);
    EXPECT_EQ(job.Input.FileName, "/clips/a.m2ts");
    // With no cut confirmed, the input start is 0, not NoTimestamp.
    EXPECT_EQ(job.Input.StartTime, 0);
    const TOutputOptions& o = job.Output;
    EXPECT_EQ(o.FileName, "/out/a(New_1).avi");
    EXPECT_EQ(o.FileExt, ".avi");
    EXPECT_EQ(o.FileFormat, "");
    EXPECT_EQ(o.VideoCodec, "mpeg4");
    EXPECT_EQ(o.VideoTag, "DX50");
    EXPECT_EQ(o.VideoPreset, "");
    EXPECT_EQ(o.VideoBitRate, 528000);
    EXPECT_EQ(o.FrameSize, "320*240");
    EXPECT_EQ(o.FrameRate, "25.00");
    EXPECT_EQ(o.FrameAspect, "4:3");
    EXPECT_EQ(o.VideoFilters, "negate");
    EXPECT_EQ(o.AudioCodec, "libmp3lame");
    EXPECT_EQ(o.AudioBitRate, 128000);
    // Numeric strings from the record are parsed: "44100" becomes 44100 and "2" becomes 2.
    EXPECT_EQ(o.AudioSampleRate, 44100);
    EXPECT_EQ(o.AudioChannels, 2);
    // The default volume "256" is written as -1.
    EXPECT_EQ(o.AudioVolume, -1);
    EXPECT_FALSE(o.VideoDisable);
    EXPECT_EQ(o.Target, 0);
    EXPECT_EQ(o.TargetNorm, 0);
    EXPECT_EQ(o.StartTime, 0);
    EXPECT_EQ(o.RecordingTime, NoTimestamp);
}

TEST(EngineOptions, FormatsWithSentinelsPresetsAndDiscTargets)
{
    DialogHarness h;
    h.ShowFor(15);
    h.dialog.ConfirmSettings();
    TOutputOptions o = SettingsToEngineOptions(h.settings, "/out/a.rm", AddMode::SingleFile).Output;
    // For format 15, the "AUTO" audio codec and sample rate become "" and -1, and the audio
    // bitrate of -1000 becomes -1.
    EXPECT_EQ(o.VideoCodec, "rv10");
    EXPECT_EQ(o.AudioCodec, "");
    EXPECT_EQ(o.AudioBitRate, -1);
    EXPECT_EQ(o.AudioSampleRate, -1);
    EXPECT_EQ(o.FrameSize, "");

    h.ShowFor(19);
    h.dialog.UserSelects(BoxId::VideoEncoder, 1);  // NTSC
    h.dialog.UserSelects(BoxId::Volume, 0);        // "无声音"
    h.dialog.ConfirmSettings();
    o = SettingsToEngineOptions(h.settings, h.settings.OutputFile, AddMode::SingleFile).Output;
    // The NTSC DVD choice sets Target 3 and TargetNorm 2, its -1000 video bitrate becomes -1, and
    // the silent volume entry becomes AudioVolume 0.
    EXPECT_EQ(o.Target, 3);
    EXPECT_EQ(o.TargetNorm, 2);
    EXPECT_EQ(o.VideoBitRate, -1);
    EXPECT_EQ(o.AudioVolume, 0);
    EXPECT_EQ(o.VideoCodec, "");

    h.ShowFor(209);
    h.dialog.ConfirmSettings();
    o = SettingsToEngineOptions(h.settings, h.settings.OutputFile, AddMode::SingleFile).Output;
    // The record's AudioOnly flag for format 209 turns into VideoDisable.
    EXPECT_TRUE(o.VideoDisable);
    EXPECT_EQ(o.AudioCodec, "libopencore_amrnb");
    EXPECT_EQ(o.AudioBitRate, 7400);
    EXPECT_EQ(o.AudioChannels, 1);

    h.ShowFor(500);
    h.dialog.UserSelects(BoxId::VideoEncoder, 2);  // H264
    h.dialog.ConfirmSettings();
    o = SettingsToEngineOptions(h.settings, h.settings.OutputFile, AddMode::SingleFile).Output;
    EXPECT_EQ(o.VideoCodec, "libx264");
    // The H264 entry adds a preset name beside the codec.
    EXPECT_EQ(o.VideoPreset, "libx264-default");
    EXPECT_EQ(o.VideoBitRate, 1200000);
    EXPECT_EQ(o.FrameSize, "1280*720");

    h.ShowFor(23);
    h.dialog.ConfirmSettings();
    o = SettingsToEngineOptions(h.settings, h.settings.OutputFile, AddMode::SingleFile).Output;
    // Format 23's "asf" output format passes straight through to FileFormat.
    EXPECT_EQ(o.FileFormat, "asf");
    EXPECT_EQ(o.VideoCodec, "msmpeg4");
    EXPECT_EQ(o.AudioCodec, "wmav2");
}

// An MPEG-4 tag is written only into AVI files, and only as DX50 or XVID; other codecs pass it on.
TEST(EngineOptions, CodecRuleForTags)
{
    const struct {
        const char* codec;
        const char* tag;
        const char* outputExt;
        const char* writtenTag;
    } cases[] = {
        {"mpeg4", "DX50", ".avi", "DX50"},     {"mpeg4", "XVID", ".avi", "XVID"},
        {"mpeg4", "DX50", ".psp.mp4", ""},     {"mpeg4", "XVID", ".mkv", ""},
        {"mpeg4", "FMP4", ".avi", ""},         {"msmpeg4", "MP43", ".asf", "MP43"},
        {"", "DX50", ".avi", ""},
    };
    // These records are built by hand; the tag decision follows the record's OutputExt, since the
    // output name "/out/x" has no extension.
    for (const auto& c : cases) {
        TOutputSettings s;
        s.VideoCodec = c.codec;
        s.VideoTag = c.tag;
        s.OutputExt = c.outputExt;
        const TOutputOptions o = SettingsToEngineOptions(s, "/out/x", AddMode::Batch).Output;
        EXPECT_EQ(o.VideoTag, c.writtenTag) << c.codec << " " << c.tag << " " << c.outputExt;
        EXPECT_EQ(o.VideoCodec, c.codec);
    }
    // Format 4 offers Divx 5 into an MP4 file: the codec stays, the tag goes.
    DialogHarness h;
    h.ShowFor(4);
    h.dialog.UserSelects(BoxId::VideoEncoder, 1);
    ASSERT_EQ(h.Text(BoxId::VideoEncoder), "Divx 5 视频压缩器");
    h.dialog.ConfirmSettings();
    const TOutputOptions o = SettingsToEngineOptions(h.settings, h.settings.OutputFile, AddMode::SingleFile).Output;
    EXPECT_EQ(o.VideoCodec, "mpeg4");
    EXPECT_EQ(o.VideoTag, "");
}

TEST(EngineOptions, CutTimesForSingleFilesAndBatches)
{
    DialogHarness h;
    h.ShowFor(500);
    h.dialog.Cut().AllowChecked = true;
    h.dialog.Cut().SetField(TimeField::StartSeconds, "10");
    h.dialog.Cut().SetField(TimeField::StopMinutes, "00");
    h.dialog.Cut().SetField(TimeField::StopSeconds, "40");
    ASSERT_EQ(h.dialog.ConfirmSettings(), ConfirmOutcome::Closed);

    TJobOptions single = SettingsToEngineOptions(h.settings, "/out/a.avi", AddMode::SingleFile);
    // The cut's milliseconds are multiplied by 1000: a 10 s start becomes 10'000'000 on the input,
    // and the 40 - 10 = 30 s length becomes the output's RecordingTime.
    EXPECT_EQ(single.Input.StartTime, 10'000'000);
    EXPECT_EQ(single.Output.RecordingTime, 30'000'000);
    EXPECT_EQ(single.Output.StartTime, NoTimestamp);

    // In batch mode the cut is ignored: the input starts at 0 and the output has no recording
    // time.
    TJobOptions batch = SettingsToEngineOptions(h.settings, "/out/a.avi", AddMode::Batch);
    EXPECT_EQ(batch.Input.StartTime, 0);
    EXPECT_EQ(batch.Output.RecordingTime, NoTimestamp);
    EXPECT_EQ(batch.Output.StartTime, NoTimestamp);

    // A record that never went through the confirmation carries no start time.
    TOutputSettings unconfirmed;
    EXPECT_EQ(SettingsToEngineOptions(unconfirmed, "/out/a.avi", AddMode::SingleFile).Input.StartTime,
              NoTimestamp);
}
