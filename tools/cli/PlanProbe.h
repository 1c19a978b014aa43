// What planning needs to know of each source, found for many sources at once: their profiles
// confirmed and their outputs' expectations on a few threads, and a source's size and
// modification time, by which an earlier plan's entry of an unchanged source is kept.
#pragma once

#include "CliArguments.h"
#include "Manifest.h"
#include "SourceProfile.h"

#include "conversion/OutputCheck.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::cli {

struct TSourceStamp {
    int64_t Bytes = -1;       // below zero when the file cannot be examined
    int64_t ModifiedNs = -1;
};
TSourceStamp SourceStampOf(const std::string& file);

struct TSourceToProbe {
    std::string File;          // absolute
    std::string OutputFolder;  // absolute
};

struct TProbedSource {
    TPreparedSource Prepared;
    TOutputExpectation Expected;  // of the output as the batch names it before the naming rule
};

// The sources probed in their order, on at most `threads` threads, each with components of its
// own (the libraries need no lock of ours around probing).
std::vector<TProbedSource> ProbeSources(const TCliRequest& request, const std::vector<TSourceToProbe>& sources,
                                        int threads);

// An earlier plan's entry for a source, where planning again would write the same: the same
// source, unchanged in size and modification time, the same format, choices and filters, its
// output in the folder the source's output goes to, and (when splitting) not long enough to split.
class TEarlierEntries {
public:
    TEarlierEntries(const TManifest* earlier, const std::string& root, const TCliRequest& request);
    const TManifestEntry* Find(const std::string& storedSource, const TSourceStamp& stamp,
                               const std::string& outputFolder) const;

private:
    std::map<std::string, const TManifestEntry*> m_bySource;
    std::string m_root;
    int m_formatType = 0;
    std::vector<std::string> m_choices;
    std::vector<std::string> m_filters;
    int m_splitSeconds = 0;
};

// The request's --set choices and filters as a manifest entry keeps them.
std::vector<std::string> ChoiceTexts(const TCliRequest& request);
std::vector<std::string> FilterNames(const TCliRequest& request);

}  // namespace vantrel::cli
