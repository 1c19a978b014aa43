/*
 * Probes many sources in parallel for planning and decides which entries of an earlier plan can be
 * reused. Worker threads take source indexes from one shared counter, each with its own component,
 * and store results by index, so output order equals input order. A reused entry must match the
 * source's size and nanosecond modification time from SourceStampOf, plus the request's format,
 * choices, filters and output folder.
 */
#include "PlanProbe.h"

#include "conversion/FFmpegVCL.h"
#include "profiles/EngineOptions.h"
#include "conversion/OutputNaming.h"

#include <atomic>
#include <filesystem>
#include <malloc.h>
#include <sys/stat.h>
#include <thread>

namespace vantrel::cli {

TSourceStamp SourceStampOf(const std::string& file)
{
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        return {};
    // The modification time is packed into nanoseconds; a file stat cannot examine keeps both
    // fields at -1.
    return {static_cast<int64_t>(status.st_size),
            static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

namespace {

TProbedSource ProbeOne(const TCliRequest& request, const TSourceToProbe& source, TFFmpegVCL& component)
{
    // KeepOpen leaves the probed file open so the expectation is read from the same context; it is
    // closed afterwards in every case.
    TProbedSource probed{
        PrepareSource(request, source.File, source.OutputFolder, component, ProbeAfter::KeepOpen), {}};
    if (probed.Prepared.Settings) {
        const std::string planned =
            BatchOutputPath(source.OutputFolder, source.File, probed.Prepared.Settings->OutputFile);
        const TJobOptions options = SettingsToEngineOptions(*probed.Prepared.Settings, planned, AddMode::Batch);
        // The source is read once: its expectation comes from the probe that confirmed it.
        if (AVFormatContext* opened = component.Probe().FormatContext())
            probed.Expected = ExpectedOutput(opened, source.File, options.Input, options.Output);
    }
    component.Probe().Close();
    return probed;
}

}  // namespace

std::vector<TProbedSource> ProbeSources(const TCliRequest& request, const std::vector<TSourceToProbe>& sources,
                                        int threads)
{
    // Each probe opens decoders whose buffers of a few hundred kilobytes glibc would hand back to
    // the system at every close and fault in again at the next open: that cost as much CPU as the
    // probing itself. Keeping freed memory for the next source halves the time of a large plan.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);

    std::vector<TProbedSource> probed(sources.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        TFFmpegVCL component;
        // Each index is taken exactly once across all threads.
        for (size_t i = next++; i < sources.size(); i = next++)
            probed[i] = ProbeOne(request, sources[i], component);
    };
    std::vector<std::jthread> workers;
    // The calling thread works too, so the extra threads are threads-1 capped at half the sources:
    // 8 threads and 5 sources give min(7, 2) = 2 extra, three workers in all; threads of 0 or 1
    // give none.
    const size_t extra = std::min<size_t>(std::max(threads, 1) - 1, sources.size() / 2);
    for (size_t i = 0; i < extra; ++i)
        workers.emplace_back(work);
    work();
    workers.clear();  // joined before the results are handed on
    return probed;
}

std::vector<std::string> ChoiceTexts(const TCliRequest& request)
{
    std::vector<std::string> texts;
    for (const TBoxChoice& choice : request.BoxChoices)
        texts.push_back(std::to_string(choice.Box) + "=" + choice.Item);
    return texts;
}

std::vector<std::string> FilterNames(const TCliRequest& request)
{
    // Order matches the slots EntryRequest reads: 0 hflip, 1 vflip, 2 negate.
    static constexpr const char* kFilterNames[] = {"hflip", "vflip", "negate"};
    std::vector<std::string> names;
    for (size_t i = 0; i < request.Filters.size(); ++i)
        if (request.Filters[i])
            names.push_back(kFilterNames[i]);
    return names;
}

TEarlierEntries::TEarlierEntries(const TManifest* earlier, const std::string& root, const TCliRequest& request)
    : m_root(root), m_formatType(request.FormatType), m_choices(ChoiceTexts(request)),
      m_filters(FilterNames(request)), m_splitSeconds(request.SplitSeconds)
{
    // An earlier plan made for another root yields no entries, and piece entries are never reused.
    if (!earlier || earlier->Header.Root != root)
        return;
    for (const TManifestEntry& entry : earlier->Entries)
        if (!entry.Piece)
            m_bySource[entry.Source] = &entry;
}

const TManifestEntry* TEarlierEntries::Find(const std::string& storedSource, const TSourceStamp& stamp,
                                            const std::string& outputFolder) const
{
    const auto it = m_bySource.find(storedSource);
    // A source that could not be examined never reuses an entry.
    if (it == m_bySource.end() || stamp.Bytes < 0)
        return nullptr;
    const TManifestEntry& entry = *it->second;
    const bool same = entry.SourceBytes == stamp.Bytes && entry.SourceModifiedNs == stamp.ModifiedNs &&
                      entry.FormatType == m_formatType && entry.Choices == m_choices && entry.Filters == m_filters &&
                      AbsolutePath(std::filesystem::path(RootedPath(m_root, entry.Output)).parent_path()) ==
                          AbsolutePath(outputFolder) &&
                      (m_splitSeconds == 0 ||
                       (entry.DurationUs >= 0 && entry.DurationUs <= int64_t{m_splitSeconds} * 1000000));
    return same ? &entry : nullptr;
}

}  // namespace vantrel::cli
