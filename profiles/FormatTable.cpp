/*
 * Holds the per-format table as compile-time constants and answers lookups on it. Each row packs
 * its encoder codes into a fixed-capacity TEncoderChoice through the Video and Audio helpers, and
 * points each list column at a shared option list together with a default index. A caller finds a
 * row with FindFormatRow and fills each dialog box with BoxContents. After a user picks a video
 * encoder, the caller asks CodecChangeFor whether one box must be refilled with another list.
 * DiscTargetOf turns a row's special mark into a disc preset name. Nothing here changes after
 * compilation, so the row pointers and spans handed out refer to the static table for the whole
 * run.
 */
#include "profiles/FormatTable.h"

#include <cstdint>
#include <initializer_list>

namespace vantrel {
namespace {

using namespace lists;
using enum VideoEncoderCode;
using enum AudioEncoderCode;

// Builds one encoder column in constant evaluation. The codes keep the order they are written in,
// and defaultIndex is stored exactly as given. The rows choose it within their own list: for
// example, Video(4, M4N, X1, X2, D5, H264) preselects H264.
template <typename Code, typename... Rest>
constexpr TEncoderChoice<Code> Offer(int defaultIndex, Code first, Rest... rest)
{
    // Turns a row with more codes than Capacity into a compile error instead of an out-of-range
    // write. Rows with seven video codes, such as the first ".avi" row, sit exactly at the limit.
    static_assert(1 + sizeof...(rest) <= TEncoderChoice<Code>::Capacity);
    // Starts from Count 0 and value-initialised Codes, so slots past the listed codes hold the
    // zero code and Offered() never exposes them.
    TEncoderChoice<Code> choice;
    // The braced list deduces one initializer_list type, so all codes must have the same enum
    // type. Count++ leaves Count equal to the number of codes listed.
    for (Code code : {first, rest...})
        choice.Codes[choice.Count++] = code;
    // Default is an index into Codes, not a code, so reordering a row's codes changes which
    // encoder is preselected.
    choice.Default = defaultIndex;
    return choice;
}

// Fixes Code to VideoEncoderCode. An audio code written into a video column therefore fails to
// compile, because an enum class does not convert to another.
template <typename... Listed>
constexpr TEncoderChoice<VideoEncoderCode> Video(int defaultIndex, Listed... codes)
{
    return Offer<VideoEncoderCode>(defaultIndex, codes...);
}

// The audio counterpart of Video: fixing Code to AudioEncoderCode rejects video codes in audio
// columns at compile time.
template <typename... Listed>
constexpr TEncoderChoice<AudioEncoderCode> Audio(int defaultIndex, Listed... codes)
{
    return Offer<AudioEncoderCode>(defaultIndex, codes...);
}

// Columns: FormatTypes, file extension, OutputExt, video encoders (default index first), video
// bit rate, frame size, frame rate, audio encoders, audio bit rate, sample rate, aspect, channels,
// special mark. Every row also offers V with VolumeDefaultIndex.
constexpr TFormatRow kRows[] = {
    {1, 3, ".avi", ".avi", Video(0, D5, M4, X1, X2, DX, MJ, H264), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {4, 4, ".mp4", ".psp.mp4", Video(0, M4N, D5, X1, X2, H264), {&B2, 2}, {&S2, 0}, {&R2, 2},
     Audio(0, AAC), {&A2, 2}, {&F2, 0}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {5, 5, ".mp4", ".psp.mp4", Video(0, M4N, X1, X2, H264, D5), {&B3, 3}, {&S3, 4}, {&R3, 5},
     Audio(0, AAC), {&A2, 2}, {&F3, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {6, 9, ".mp4", ".ipod.mp4", Video(0, M4N, X1, X2, D5, H264), {&B4, 2}, {&S4, 3}, {&R4, 6},
     Audio(0, AAC), {&A2, 2}, {&F3, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {10, 10, ".mp4", ".mp4", Video(0, M4N, X1, X2, D5, H264), {&B5, 3}, {&S4, 3}, {&R4, 6},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {11, 11, ".mp4", ".mp4", Video(4, M4N, X1, X2, D5, H264), {&B4, 2}, {&S4, 3}, {&R4, 6},
     Audio(0, MP3, FLAC, AAC, AC3), {&A3, 2}, {&F4, 1}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {12, 12, ".mp4", ".mp4", Video(0, M4N, X1, X2, D5, H264), {&B5, 3}, {&S4, 3}, {&R4, 6},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {13, 13, ".swf", ".swf", Video(0, FLASH), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F5, 1}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {14, 14, ".flv", ".flv", Video(0, FLV), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F5, 1}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {15, 15, ".rm", ".rm", Video(0, RM1, RM2), {&B1, 2}, {&S1, 0}, {&R1, 0},
     Audio(0, AUTO), {&A4, 0}, {&F6, 0}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {16, 16, ".mkv", ".mkv", Video(0, M4N, X1, X2, D5, H264), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F5, 1}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {17, 17, ".mov", ".mov", Video(0, QT), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, AAC, MP3, FLAC, AC3), {&A1, 10}, {&F7, 1}, {&P1, 0}, {&C1, 0}, SpecialMark::QuickTime},
    {18, 18, ".mpg", ".mpg", Video(0, MPG), {&B1, 2}, {&S1, 3}, {&R5, 9},
     Audio(0, MP2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F8, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {19, 19, ".mpg", ".mpg", Video(0, PDVD, NDVD), {&B1, 2}, {&S1, 13}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F9, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::DiscDvd},
    {20, 20, ".mpg", ".mpg", Video(0, PSVCD, NSVCD), {&B1, 2}, {&S1, 7}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F7, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::DiscSvcd},
    {21, 21, ".mpg", ".mpg", Video(0, PVCD, NVCD), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F7, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::DiscVcd},
    {22, 22, ".wmv", ".wmv", Video(0, WMV), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, WMVA), {&A1, 10}, {&F7, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {23, 23, ".asf", ".asf", Video(0, ASF), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, ASF1, ASF2), {&A1, 10}, {&F7, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {24, 24, ".avi", ".avi", Video(0, MJ), {&B6, 8}, {&S1, 3}, {&R1, 0},
     Audio(0, MP3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {100, 100, ".avi", ".avi", Video(0, D5, M4, X1, X2, DX, H264), {&B7, 4}, {&S5, 0}, {&R1, 9},
     Audio(0, AAC, MP3, FLAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {101, 101, ".avi", ".avi", Video(0, H264, D5, M4, X1, X2, DX), {&B7, 6}, {&S5, 0}, {&R1, 0},
     Audio(0, AAC, MP3, FLAC, AC3), {&A1, 13}, {&F1, 5}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {102, 102, ".mp4", ".mp4", Video(1, D5, M4N, X1, X2, H264), {&B8, 6}, {&S5, 11}, {&R4, 6},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {103, 103, ".avi", ".avi", Video(1, D5, M4, X1, X2, DX, H264), {&B7, 5}, {&S5, 0}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {104, 104, ".mp4", ".mp4", Video(1, D5, M4N, X1, X2, H264), {&B8, 7}, {&S5, 15}, {&R4, 6},
     Audio(2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {105, 105, ".mp4", ".mp4", Video(1, D5, M4N, X1, X2, H264), {&B9, 5}, {&S5, 20}, {&R4, 7},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {106, 106, ".mov", ".mov", Video(0, QT), {&B7, 4}, {&S5, 0}, {&R1, 0},
     Audio(0, AAC, MP3), {&A1, 10}, {&F7, 1}, {&P1, 1}, {&C1, 0}, SpecialMark::QuickTime},
    {107, 107, ".mkv", ".mkv", Video(0, M4N, X1, X2, D5, H264), {&B10, 4}, {&S5, 0}, {&R1, 0},
     Audio(2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F5, 1}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {108, 108, ".avi", ".avi", Video(0, H264, D5, M4, X1, X2, DX), {&B7, 6}, {&S5, 0}, {&R1, 0},
     Audio(2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {109, 109, ".mp4", ".mp4", Video(1, D5, M4N, X1, X2, H264), {&B8, 7}, {&S5, 0}, {&R4, 6},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {110, 110, ".avi", ".avi", Video(3, H264, D5, M4, X1, X2, DX), {&B7, 7}, {&S5, 17}, {&R1, 11},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {111, 111, ".mp4", ".mp4", Video(4, D5, M4N, X1, X2, H264), {&B8, 7}, {&S5, 15}, {&R4, 6},
     Audio(0, AAC, MP3, FLAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {112, 112, ".mp4", ".mp4", Video(1, D5, M4N, X1, X2, H264), {&B8, 7}, {&S5, 15}, {&R4, 6},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {113, 113, ".mp4", ".mp4", Video(4, D5, M4N, X1, X2, H264), {&B11, 9}, {&S5, 20}, {&R4, 8},
     Audio(0, AAC, MP3, FLAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {114, 114, ".avi", ".avi", Video(1, H264, D5, M4, X1, X2, DX), {&B7, 6}, {&S5, 20}, {&R1, 10},
     Audio(0, AAC, MP3, FLAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {115, 115, ".avi", ".avi", Video(2, H264, D5, M4, X1, X2, DX), {&B12, 6}, {&S6, 13}, {&R1, 10},
     Audio(0, AAC, MP3, FLAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {116, 116, ".mp4", ".mp4", Video(1, D5, M4N, X1, X2, H264), {&B8, 8}, {&S7, 0}, {&R4, 6},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {117, 117, ".mkv", ".mkv", Video(4, M4N, X1, X2, D5, H264), {&B10, 5}, {&S8, 6}, {&R1, 0},
     Audio(0, AAC, MP3, FLAC, AC3), {&A1, 10}, {&F5, 1}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {118, 118, ".mp4", ".mp4", Video(2, D5, M4N, X1, X2, H264), {&B8, 7}, {&S5, 15}, {&R4, 7},
     Audio(2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {119, 119, ".avi", ".avi", Video(4, H264, D5, M4, X1, X2, DX, MJ), {&B7, 6}, {&S5, 17}, {&R1, 10},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {200, 200, ".mp3", ".mp3", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, MP3), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {201, 201, ".wma", ".wma", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, WMA), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {202, 202, ".wav", ".wav", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, WAVE), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {203, 203, ".m4a", ".m4a", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, AAC), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {204, 204, ".ac3", ".ac3", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, AC3), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {205, 205, ".ogg", ".ogg", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, OGG), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {206, 206, ".mp2", ".mp2", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, MP2), {&A1, 10}, {&F8, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {207, 207, ".flac", ".flac", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, FLAC), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {208, 208, ".rm", ".rm", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, RMA), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {209, 209, ".amr", ".amr", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, AMR), {&A5, 4}, {&F10, 0}, {&P2, 0}, {&C2, 0}, SpecialMark::AudioOnly},
    {500, 500, ".avi", ".avi", Video(0, D5, M4, H264, X1, X2, DX, MJ), {&B10, 4}, {&S5, 16}, {&R1, 10},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {501, 501, ".mp4", ".mp4", Video(0, H264, M4N, D5, X1, X2, DX), {&B8, 7}, {&S5, 16}, {&R4, 8},
     Audio(0, AC3, WAVE, MP3, FLAC, AAC), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {502, 502, ".mpg", ".mpg", Video(0, MPG), {&B10, 4}, {&S5, 16}, {&R5, 10},
     Audio(0, MP2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F8, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {503, 503, ".mpg", ".mpg", Video(0, MPG), {&B1, 2}, {&S1, 10}, {&R5, 9},
     Audio(0, MP2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F8, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {504, 504, ".avi", ".avi", Video(0, D5, M4, X1, X2, DX, MJ, H264), {&B1, 3}, {&S1, 0}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {505, 505, ".avi", ".avi", Video(0, H264, D5, M4, X1, X2, DX, MJ), {&B10, 4}, {&S5, 10}, {&R1, 10},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {506, 506, ".mpg", ".mpg", Video(0, MPG), {&B1, 3}, {&S1, 0}, {&R5, 9},
     Audio(0, MP2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F8, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {507, 507, ".mpg", ".mpg", Video(0, MPG), {&B14, 3}, {&S1, 13}, {&R5, 9},
     Audio(0, MP2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F8, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {508, 508, ".mp4", ".mp4", Video(4, D5, M4N, X1, X2, H264), {&B5, 7}, {&S10, 15}, {&R4, 7},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {509, 509, ".vob", ".vob", Video(0, MPG), {&B7, 4}, {&S1, 11}, {&R1, 9},
     Audio(0, MP2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F8, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {510, 510, ".avi", ".avi", Video(0, D5, M4, X1, X2, DX, MJ, H264), {&B1, 3}, {&S1, 0}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {511, 511, ".mp4", ".mp4", Video(4, D5, M4N, X1, X2, H264), {&B5, 7}, {&S10, 10}, {&R4, 6},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {512, 512, ".mp4", ".mp4", Video(4, M4N, D5, X1, X2, H264), {&B5, 7}, {&S10, 15}, {&R4, 7},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {513, 513, ".asf", ".asf", Video(0, ASF), {&B1, 2}, {&S1, 0}, {&R1, 9},
     Audio(0, ASF1, ASF2), {&A1, 10}, {&F7, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {514, 514, ".wmv", ".wmv", Video(0, WMV), {&B1, 4}, {&S1, 0}, {&R1, 9},
     Audio(0, WMVA), {&A1, 10}, {&F7, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {515, 515, ".mkv", ".mkv", Video(0, X1, X2, M4N, D5, H264), {&B1, 4}, {&S5, 15}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F5, 1}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {516, 516, ".mpg", ".mpg", Video(0, PDVD, NDVD), {&B1, 3}, {&S1, 13}, {&R1, 10},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F9, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::DiscDvd},
    {517, 517, ".mpg", ".mpg", Video(0, PSVCD, NSVCD), {&B1, 2}, {&S1, 7}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F7, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::DiscSvcd},
    {518, 518, ".mpg", ".mpg", Video(0, PVCD, NVCD), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F7, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::DiscVcd},
    {519, 519, ".wav", ".wav", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, WAVE), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {520, 520, ".swf", ".swf", Video(0, FLASH), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F5, 1}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {521, 521, ".flv", ".flv", Video(0, FLV), {&B1, 2}, {&S1, 3}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F5, 1}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {522, 522, ".avi", ".avi", Video(0, DX, H264, D5, M4, X1, X2, MJ), {&B1, 3}, {&S1, 0}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {523, 523, ".avi", ".avi", Video(0, X1, X2, H264, D5, M4, DX, MJ), {&B1, 3}, {&S1, 10}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {524, 524, ".avi", ".avi", Video(0, H264, D5, M4, X1, X2, DX, MJ), {&B1, 4}, {&S5, 17}, {&R1, 9},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {525, 525, ".mp4", ".mp4", Video(1, D5, M4N, X1, X2, H264), {&B8, 7}, {&S5, 15}, {&R4, 6},
     Audio(2, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 1}, {&C1, 0}, SpecialMark::None},
    {526, 526, ".3gp", ".3gp", Video(0, M4N, X1, X2, D5, H263), {&B15, 9}, {&S11, 4}, {&R7, 5},
     Audio(0, AAC), {&A6, 0}, {&F11, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {527, 527, ".mp4", ".ipod.mp4", Video(0, M4N, X1, X2, D5, H264), {&B4, 2}, {&S12, 7}, {&R4, 7},
     Audio(0, AAC), {&A2, 2}, {&F3, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {528, 528, ".mp4", ".psp.mp4", Video(0, M4N, D5, X1, X2, H264), {&B16, 4}, {&S13, 2}, {&R2, 2},
     Audio(0, AAC), {&A2, 2}, {&F2, 0}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {529, 529, ".mp4", ".mp4", Video(0, D5, M4N, X1, X2, H264), {&B5, 3}, {&S4, 3}, {&R4, 6},
     Audio(0, MP3, FLAC, AAC, AC3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {530, 530, ".mp4", ".ipod.mp4", Video(0, M4N, X1, X2, D5, H264), {&B17, 4}, {&S14, 11}, {&R4, 7},
     Audio(0, AAC), {&A2, 2}, {&F3, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {531, 531, ".mp4", ".ipod.mp4", Video(0, M4N, X1, X2, D5, H264), {&B4, 2}, {&S4, 3}, {&R4, 7},
     Audio(0, AAC), {&A2, 2}, {&F3, 3}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {532, 532, ".mov", ".mov", Video(0, QT), {&B1, 2}, {&S1, 3}, {&R1, 10},
     Audio(0, AAC, MP3, FLAC, AC3), {&A1, 10}, {&F7, 1}, {&P1, 0}, {&C1, 0}, SpecialMark::QuickTime},
    {533, 533, ".mp4", ".psp.mp4", Video(0, M4N, D5, X1, X2, H264), {&B2, 2}, {&S2, 0}, {&R2, 2},
     Audio(0, AAC), {&A2, 2}, {&F2, 0}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {534, 534, ".mp4", ".mp4", Video(0, H264, D5, M4N, X1, X2), {&B5, 5}, {&S15, 3}, {&R4, 7},
     Audio(0, AAC, MP3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {535, 535, ".mp4", ".mp4", Video(0, H264, D5, M4N, X1, X2), {&B5, 5}, {&S16, 6}, {&R4, 7},
     Audio(0, AAC, MP3), {&A1, 10}, {&F1, 4}, {&P1, 0}, {&C1, 0}, SpecialMark::None},
    {536, 536, ".mp3", ".mp3", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, MP3), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
    {537, 537, ".wma", ".wma", Video(0, NOV), {&B13, 0}, {&S9, 0}, {&R6, 0},
     Audio(0, WMA), {&A1, 10}, {&F7, 3}, {&P2, 0}, {&C1, 0}, SpecialMark::AudioOnly},
};

// Packs encoder codes into a 32-bit mask, one bit per enum value. For example, codes with values 1
// and 3 give 0b1010, which is 10. Because it is consteval, a code value of 32 or more makes the
// shift non-constant and fails the build rather than producing a wrong mask.
consteval uint32_t CodeSet(std::initializer_list<VideoEncoderCode> codes)
{
    uint32_t set = 0;
    // Duplicate codes set the same bit twice and change nothing.
    for (VideoEncoderCode code : codes)
        set |= 1u << static_cast<int>(code);
    return set;
}

// One entry of kCodecChangeRules: a FormatType range, the set of chosen encoders that trigger it,
// and the box refill that then applies.
struct TCodecChangeRule {
    // FirstFormat and LastFormat are both inclusive, compared the same way FindFormatRow compares
    // First and Last. For example, 1..3 covers FormatTypes 1, 2 and 3, which all share the first
    // ".avi" row.
    int FirstFormat;
    int LastFormat;
    uint32_t Chosen;  // a CodeSet
    TCodecChange Change;
};

// Only user choices in the video encoder box apply these; labels compare exactly, so M4 and M4N
// are different choices.
constexpr TCodecChangeRule kCodecChangeRules[] = {
    {1, 3, CodeSet({MJ}), {BoxId::VideoBitrate, {&B6, 8}}},
    {1, 3, CodeSet({M4, X1, X2, DX, D5, H264}), {BoxId::VideoBitrate, {&B1, 2}}},
    {100, 101, CodeSet({M4N, H263, DX}), {BoxId::FrameSize, {&S17, 1}}},
    {100, 101, CodeSet({X1, X2, D5}), {BoxId::FrameSize, {&S11, 4}}},
};

// Produces the item texts of an encoder box in the order the row lists its codes, so the item
// index and the encoder index coincide and choice.Default carries over unchanged. labelOf is
// VideoEncoderLabel or AudioEncoderLabel, and only its Label member is used.
template <typename Code>
TBoxContents EncoderContents(const TEncoderChoice<Code>& choice, auto labelOf)
{
    // Items starts empty and Default is copied before any label is added. An item count of Count
    // therefore always matches the range that Default indexes into.
    TBoxContents contents{{}, choice.Default};
    for (Code code : choice.Offered())
        contents.Items.push_back(labelOf(code).Label);
    return contents;
}

// Copies every item of the shared option list, since a row narrows a list only by its default
// index. For example, {&B1, 2} shows all of B1's items with the third preselected.
TBoxContents ListContents(const TListChoice& choice)
{
    // List is dereferenced without a check; every row in kRows takes the address of a named list
    // for each column.
    return {{choice.List->Items.begin(), choice.List->Items.end()}, choice.Default};
}

}  // namespace

// Exposes the whole table, in declaration order, as a read-only view.
std::span<const TFormatRow> FormatRows()
{
    return kRows;
}

// Maps a FormatType to its row by a linear scan in table order, returning the first row whose
// inclusive First..Last range contains it. Most rows cover a single number. Two rows cover more:
// 1..3 shares the first ".avi" row and 6..9 shares the first ".ipod.mp4" row, so FindFormatRow(8)
// returns the row that begins with 6.
const TFormatRow* FindFormatRow(int formatType)
{
    for (const TFormatRow& row : kRows) {
        // Both ends are inclusive; a range with First equal to Last matches only that one
        // FormatType.
        if (formatType >= row.First && formatType <= row.Last)
            return &row;
    }
    // Reached for numbers that fall between the ranges, such as 0, 25 or 210, as well as anything
    // below 1 or above 537. Callers must test for nullptr before use.
    return nullptr;
}

// Only the three disc marks yield a preset. The returned views refer to string literals, so they
// stay valid after the call.
std::string_view DiscTargetOf(SpecialMark mark)
{
    switch (mark) {
    case SpecialMark::DiscDvd:
        return "dvd";
    case SpecialMark::DiscSvcd:
        return "svcd";
    case SpecialMark::DiscVcd:
        return "vcd";
    // None, QuickTime and AudioOnly all land here and return an empty view, so an empty result
    // means the row targets no disc.
    default:
        return {};
    }
}

// Translates one box of a row into display items plus a preselected index. The two encoder boxes
// are built from code labels, and the other boxes are copied from option lists.
TBoxContents BoxContents(const TFormatRow& row, BoxId box)
{
    switch (box) {
    case BoxId::VideoEncoder:
        return EncoderContents(row.VideoEncoders, VideoEncoderLabel);
    case BoxId::VideoBitrate:
        return ListContents(row.VideoBitrates);
    case BoxId::FrameSize:
        return ListContents(row.FrameSizes);
    case BoxId::FrameRate:
        return ListContents(row.FrameRates);
    case BoxId::AudioEncoder:
        return EncoderContents(row.AudioEncoders, AudioEncoderLabel);
    case BoxId::AudioBitrate:
        return ListContents(row.AudioBitrates);
    case BoxId::SampleRate:
        return ListContents(row.SampleRates);
    case BoxId::Aspect:
        return ListContents(row.Aspects);
    case BoxId::Volume:
        // Volume is the one box not stored per row: every FormatType gets the shared list V with
        // VolumeDefaultIndex, so changing either affects all formats at once.
        return ListContents({&V, VolumeDefaultIndex});
    case BoxId::Channels:
        return ListContents(row.Channels);
    }
    // Only reached for a BoxId outside the listed enumerators, which yields no items and a Default
    // of 0.
    return {};
}

// Looks up whether choosing the encoder `chosen` under `formatType` refills another box. The first
// rule whose range contains the format and whose mask has the chosen code's bit wins. For example,
// format 2 with MJ replaces the video bit rates with B6 preselected at 8. Format 100 with H264
// matches neither of its rules and returns nullopt. The rule sets for each range are disjoint, so
// the rule order does not change any result today.
std::optional<TCodecChange> CodecChangeFor(int formatType, VideoEncoderCode chosen)
{
    for (const TCodecChangeRule& rule : kCodecChangeRules) {
        const bool formatMatches = formatType >= rule.FirstFormat && formatType <= rule.LastFormat;
        // Tests the chosen code's bit in the CodeSet mask. The row is not consulted, so a code
        // that a rule names but the format's row does not offer still matches if passed in.
        if (formatMatches && (rule.Chosen & (1u << static_cast<int>(chosen))) != 0)
            return rule.Change;
    }
    // No rule applies: the format lies outside every rule range, or it is covered but the chosen
    // encoder is in none of its sets. For example, M4N under format 1 ends here, so the caller
    // keeps the boxes as they are.
    return std::nullopt;
}

}  // namespace vantrel
