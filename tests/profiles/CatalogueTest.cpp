/*
 * Checks the format catalogue: it has four pages, each with a caption, a base number and an entry
 * count, and an entry's format number is the page base plus its position. The test also checks
 * that no number lies on two pages, that numbers outside every page have an empty caption, and
 * that several numbers share one caption.
 */
#include "profiles/Catalogue.h"

#include <gtest/gtest.h>

#include <set>

using namespace vantrel;

TEST(Catalogue, PagesBasesAndNumbers)
{
    const auto pages = CataloguePages();
    ASSERT_EQ(pages.size(), 4u);
    const struct {
        const char* caption;
        int base;
        int count;
    } expected[] = {
        {"MTS高清及常用视频格式", 500, 38},
        {"智能设备常用视频格式", 100, 20},
        {"更多电脑常用视频格式", 1, 24},
        {"更多音频格式", 200, 10},
    };
    // Each entry's number is collected, and a false insert flags a duplicate; 38 + 20 + 24 + 10
    // gives the 92 distinct numbers checked below.
    std::set<int> numbers;
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].Caption, expected[i].caption);
        EXPECT_EQ(pages[i].Base, expected[i].base);
        EXPECT_EQ(pages[i].EntryCount(), expected[i].count);
        for (int p = 0; p < pages[i].EntryCount(); ++p)
            EXPECT_TRUE(numbers.insert(pages[i].Base + p).second) << "number on two pages";
    }
    EXPECT_EQ(numbers.size(), 92u);
    // 210 is one past the audio page (200 to 209) and 0 is one below the page starting at 1, so
    // both fall outside every page.
    EXPECT_TRUE(FormatCaption(210).empty());
    EXPECT_TRUE(FormatCaption(0).empty());
}

TEST(Catalogue, CaptionsIncludingRepeatedOnes)
{
    const struct {
        int formatType;
        const char* caption;
    } cases[] = {
        {500, "HD高清AVI视频格式"},
        {502, "MPEG-2视频格式"},
        {507, "MPEG-2视频格式"},
        {508, "MPEG-4视频格式"},
        {512, "MPEG-4视频格式"},
        {504, "AVI视频格式"},
        {522, "AVI视频格式"},
        {537, "WMA音频格式"},
        {105, "HD高清手机视频格式"},
        {119, "网络机顶盒AVI视频格式"},
        {1, "电脑上使用的AVI/MPEG视频"},
        {14, "FLV视频格式(视频网站专用的FLV文件)(如土豆网)"},
        {24, "Motion Jpeg(MJpeg)视频格式"},
        {200, "MP3音频格式"},
        {209, "AMR（手机）音频格式"},
    };
    // Pairs such as 502 and 507 share a caption, so the lookup must go by number, not by caption.
    for (const auto& c : cases)
        EXPECT_EQ(FormatCaption(c.formatType), c.caption) << c.formatType;
}
