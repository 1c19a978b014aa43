// The decisions behind damaged inputs, case by case: when a timestamp breaks with its stream,
// when a stream starts far from the rest of its file, how far pictures are repeated into a gap,
// and how a subtitle stream reaches an output container.
#include "engine/SubtitleRoute.h"
#include "engine/TimestampContinuity.h"
#include "engine/VideoSync.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace vantrel;

namespace {

constexpr int64_t kNone = INT64_MIN;
constexpr int64_t kS = 1000000;  // one second in microseconds
constexpr int64_t kFrame = 40000;

}  // namespace

TEST(DamageDecisions, WhenATimestampBreaksWithItsStream)
{
    const struct {
        const char* name;
        StreamClock clock;  // packet dts, next pts, pts, file position, pace
        bool discontinuousFormat;
        int64_t shift;
    } cases[] = {
        {"the first packet of a stream", {50 * kS, kNone, 0, 0, 0}, false, 0},
        {"the next frame", {2 * kS + kFrame, 2 * kS + kFrame, 2 * kS, 2 * kS, kFrame}, true, 0},
        {"a frame a little late", {2 * kS + 3 * kFrame, 2 * kS + kFrame, 2 * kS, 2 * kS, kFrame}, true, 0},
        // A transport stream leaps ahead of its pace and of the rest of the file: a splice, or
        // the end of a run of zeroed times.
        {"1.5 s ahead of everything (TS)", {3500000, 2 * kS, 2 * kS - kFrame, 2 * kS, kFrame}, true, 1500000},
        {"1.5 s ahead, the file already there (TS)", {3500000, 2 * kS, 2 * kS - kFrame, 3600000, kFrame}, true, 0},
        // A slow stream (one picture in two seconds) steps 2 s without leaping.
        {"a slow stream's step (TS)", {4 * kS, 2 * kS, 0, 2 * kS, 2 * kS}, true, 0},
        {"30 s ahead (TS)", {32 * kS, 2 * kS, 2 * kS - kFrame, 32 * kS, kFrame}, true, 30 * kS},
        {"a step back (TS)", {1 * kS, 2 * kS, 2 * kS - kFrame, 2 * kS, kFrame}, true, -1 * kS},
        // Other containers keep gaps up to the threshold and held pictures of any length, and
        // break at wild values and big steps back.
        {"5 s ahead of everything (FLV)", {7 * kS, 2 * kS, 2 * kS, 2 * kS, kFrame}, false, 0},
        {"a picture held 15 s (FLV)", {17 * kS, 2 * kS, 2 * kS, 17 * kS - kFrame, kFrame}, false, 0},
        {"a wild value (FLV)", {10000 * kS, 2 * kS, 2 * kS, 2 * kS, kFrame}, false, 9998 * kS},
        {"a small step back (FLV)", {1 * kS, 2 * kS, 2 * kS, 2 * kS, kFrame}, false, 0},
        {"a big step back (FLV)", {0, 20 * kS, 20 * kS, 20 * kS, kFrame}, false, -20 * kS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiscontinuityShift(c.clock, {c.discontinuousFormat, 10.0}), c.shift);
    }
    EXPECT_FALSE(PictureTimeIsWild(2 * kS + 5 * kFrame, 2 * kS, 10.0));
    EXPECT_TRUE(PictureTimeIsWild(10000 * kS, 2 * kS, 10.0));
    EXPECT_FALSE(PictureTimeIsWild(kNone, 2 * kS, 10.0));
}

TEST(DamageDecisions, AStreamStartingFarFromItsFileJoinsIt)
{
    // First packet, where the file is (the latest time read of it, or its start), shift.
    EXPECT_EQ(FirstPacketShift(1073741 * kS, 0, 10.0), 1073741 * kS);          // sound a million s late
    EXPECT_EQ(FirstPacketShift(5000 * kS + kFrame, 2 * kS, 10.0), 4998 * kS + kFrame);
    EXPECT_EQ(FirstPacketShift(-3000 * kS, 0, 10.0), -3000 * kS);              // or early
    EXPECT_EQ(FirstPacketShift(2 * kS, 0, 10.0), 0);                            // a late start of 2 s stays
    EXPECT_EQ(FirstPacketShift(9 * kS, 0, 10.0), 0);
    EXPECT_EQ(FirstPacketShift(kNone, 0, 10.0), 0);

    // First packet, the stream's start as the libraries give it, shift: a stream counted from
    // zero while its file starts later is moved to that start; pictures decoded a few frames
    // ahead of their start, or a start the packets agree with, stay.
    EXPECT_EQ(UntimedStartShift(0, 2280000), -2280000);
    EXPECT_EQ(UntimedStartShift(2 * kS, 2 * kS), 0);
    EXPECT_EQ(UntimedStartShift(2 * kS - 3 * kFrame, 2 * kS), 0);
    EXPECT_EQ(UntimedStartShift(kNone, 2 * kS), 0);
    EXPECT_EQ(UntimedStartShift(0, kNone), 0);
}

TEST(DamageDecisions, PicturesAreRepeatedOnlyAsFarAsTheMediaRead)
{
    const struct {
        const char* name;
        VideoSyncDecision decision;  // copies, output position after it
        int64_t syncOpts, limit;
        VideoSyncDecision bounded;
    } cases[] = {
        {"within the limit", {3, 10}, 10, 100, {3, 10}},
        {"a gap past the limit", {5000, 10}, 10, 100, {90, 10}},
        {"already at the limit: the picture itself", {5000, 100}, 100, 100, {1, 100}},
        {"a variable-rate jump past the limit", {1, 250000}, 10, 100, {1, 100}},
        {"a variable-rate output past the limit", {1, 250000}, 120, 100, {1, 120}},
        {"a dropped picture", {0, 10}, 10, 100, {0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VideoSyncDecision bounded = BoundVideoSync(c.decision, c.syncOpts, c.limit);
        EXPECT_EQ(bounded.copies, c.bounded.copies);
        EXPECT_EQ(bounded.syncOpts, c.bounded.syncOpts);
    }
}

TEST(DamageDecisions, SubtitlesFollowTheContainer)
{
    const struct {
        const char* format;
        AVCodecID source;
        bool copyAsked;
        SubtitleRoute route;
        AVCodecID encoder;
    } cases[] = {
        {"matroska", AV_CODEC_ID_SUBRIP, false, SubtitleRoute::Copy, AV_CODEC_ID_NONE},
        {"matroska", AV_CODEC_ID_HDMV_PGS_SUBTITLE, false, SubtitleRoute::Copy, AV_CODEC_ID_NONE},
        {"webm", AV_CODEC_ID_SUBRIP, false, SubtitleRoute::Encode, AV_CODEC_ID_WEBVTT},
        {"webm", AV_CODEC_ID_DVD_SUBTITLE, false, SubtitleRoute::LeaveOut, AV_CODEC_ID_NONE},
        {"mp4", AV_CODEC_ID_MOV_TEXT, true, SubtitleRoute::Copy, AV_CODEC_ID_NONE},
        {"mp4", AV_CODEC_ID_SUBRIP, true, SubtitleRoute::LeaveOut, AV_CODEC_ID_NONE},
        {"avi", AV_CODEC_ID_SUBRIP, false, SubtitleRoute::LeaveOut, AV_CODEC_ID_NONE},
        {"matroska", AV_CODEC_ID_MOV_TEXT, false, SubtitleRoute::Encode, AV_CODEC_ID_ASS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + avcodec_get_name(c.source) + (c.copyAsked ? " copy" : ""));
        const AVOutputFormat* format = av_guess_format(c.format, nullptr, nullptr);
        ASSERT_NE(format, nullptr);
        const SubtitlePlan plan = PlanSubtitle(*format, c.source, c.copyAsked);
        EXPECT_EQ(plan.route, c.route);
        EXPECT_EQ(plan.encoder, c.encoder);
        EXPECT_EQ(plan.reason.empty(), c.route != SubtitleRoute::LeaveOut) << plan.reason;
    }
}
