/*
 * Builds both the open dialogs' name filters and the list of media extensions from the single
 * kFilters table, so the two always name the same patterns. OpenDialogFilters appends each entry's
 * patterns, made case-free by AnyCasePattern, in parentheses after its label. MediaExtensions
 * strips each pattern's "*." prefix, lower-cases the rest and keeps each extension once.
 */
#include "app/OpenFilters.h"

#include "ui/UiText.h"

#include <array>

namespace vantrel {
namespace {

// One entry of the filter list: its label and its patterns ("*.AVI;*.ASF;...").
struct TOpenFilter {
    const char* Label;
    const char* Patterns;
};

// The table's order is the dialog's order. The size 23 matches the entries and the count the
// header gives.
constexpr std::array<TOpenFilter, 23> kFilters{{
    {UI_TEXT("所有支持的文件类型"),
     "*.AVI;*.ASF;*.asx;*.WMV;*.AVS;*.FLV;*.MKV;*.MOV;*.3GP;*.MP4;*.MPG;*.MPEG;*.DAT;*.m2t;*.VOB;*.RM;*.RMVB;"
     "*.TS;*.TP;*.IFO;*.3g2;*.MP3;*.AAC;*.WAV;*.WMA;*.CDA;*.SWF;*.FLAC;*.M4A;*.MID;*.MKA;*.MP2;*.MPA;*.M2TS;"
     "*.APE;*.MTS;*.OGG;*.RA;*.MOD;*.TOD;*.AC3;*.m4v;*.DV;*.DTS;*.yuv;*.h261;*.h264;*.mjpeg;*.dif;*.qt"},
    {UI_TEXT("所有文件 (*.*)"), "*.*"},
    {UI_TEXT("各种类型的HD高清视频文件"),
     "*.avi;*.M2TS;*.MTS;*.M2T;*.MKV;*.MP4;*.MPG;*.MPEG;*.VOB;*.RM;*.RMVB;*.TS;*.TP;*.h264;*.DV;*.MOD;*.TOD;"
     "*.MOV;*.QT;*.WMV;*.ASF"},
    {UI_TEXT("AVCHD MTS高清晰视频文件 (*.m2ts;*.mts;*.m2t)"), "*.M2TS;*.MTS;*.M2T"},
    {UI_TEXT("JVC高清晰摄像机视频文件 (*.mod;*.tod)"), "*.MOD;*.TOD"},
    {UI_TEXT("AVI文件 (*.avi)"), "*.avi"},
    {UI_TEXT("MPEG文件 (*.mpg;*.mpeg)"), "*.mpg;*.mpeg"},
    {UI_TEXT("Windows Media文件 (*.wmv;*.asf;*.asx)"), "*.wmv;*.asf;*.asx"},
    {UI_TEXT("Dat文件 (*.dat)"), "*.dat"},
    {UI_TEXT("DVD光盘VOB文件 (*.vob)"), "*.vob"},
    {UI_TEXT("Real类型文件 (*.rm;*.rmvb)"), "*.rm;*.rmvb"},
    {UI_TEXT("MP4类型文件 (*.mp4;*.m4v)"), "*.mp4;*.m4v"},
    {UI_TEXT("手机3GP文件 (*.3gp;*.3gpp)"), "*.3gp;*.3gpp"},
    {UI_TEXT("手机3GPP2文件 (*.3g2;*.3gp2)"), "*.3g2;*.3gp2"},
    {UI_TEXT("Flash文件 (*.swf)"), "*.swf"},
    {UI_TEXT("Quick Time文件 (*.mov;*.qt)"), "*.mov;*.qt"},
    {UI_TEXT("FLV类型文件 (*.flv)"), "*.flv"},
    {UI_TEXT("Raw视频文件 (*.yuv)"), "*.yuv"},
    {UI_TEXT("Raw h261类型文件 (*.h261)"), "*.h261"},
    {UI_TEXT("Raw h264类型文件 (*.h264)"), "*.h264"},
    {UI_TEXT("MJPEG类型文件 (*.mjpeg)"), "*.mjpeg"},
    {UI_TEXT("MKV视频文件 (*.mkv)"), "*.mkv"},
    {UI_TEXT("DV视频文件 (*.dv;*.dif)"), "*.dv;*.dif"},
}};

}  // namespace

// Each letter becomes a bracket of its lower and upper case; characters without case (*, .,
// digits) stay as they are. Example: "*.m2ts" gives "*.[mM]2[tT][sS]".
QString AnyCasePattern(const QString& pattern)
{
    QString result;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        if (lower == upper)
            result += c;
        else
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
    }
    return result;
}

QStringList MediaExtensions()
{
    QStringList extensions;
    for (const TOpenFilter& filter : kFilters) {
        for (const QString& pattern : QString::fromUtf8(filter.Patterns).split(QLatin1Char(';'))) {
            // Every pattern starts with "*.", so the "*.*" entry yields "*" and is skipped.
            // Lower-casing makes "AVI" and "avi" a single entry.
            const QString extension = pattern.mid(2).toLower();  // after "*."
            if (extension != QStringLiteral("*") && !extensions.contains(extension))
                extensions << extension;
        }
    }
    return extensions;
}

QStringList OpenDialogFilters()
{
    QStringList filters;
    // One filter string per table entry, so the dialog shows all 23.
    for (const TOpenFilter& filter : kFilters) {
        QStringList patterns;
        for (const QString& pattern : QString::fromUtf8(filter.Patterns).split(QLatin1Char(';')))
            patterns << AnyCasePattern(pattern);
        // Qt reads the patterns from the last bracketed group; the label keeps its own.
        filters << UiText(filter.Label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

}  // namespace vantrel
