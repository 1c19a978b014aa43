// TOutputNamePlan: the output names of one run, each given to one file only, shared by the window
// and vantrel-cli (batch and --plan).
#pragma once

#include "base/FileIdentity.h"
#include "conversion/OutputNaming.h"

#include <set>
#include <string>
#include <vector>

namespace vantrel {

// The files of a run are named in run order. A name given to an earlier file of the run, and the
// name of any source of the run, is taken for every later file under every rule: "直接覆盖该文件" /
// Overwrite replaces files that were there before the run, never another output or a source of the
// same run. Names are compared as files, however spelled ("./", "..", a symbolic link to the
// folder, a hard link).
class TOutputNamePlan {
public:
    explicit TOutputNamePlan(IfOutputExists rule) : m_rule(rule) {}

    // The name of the next file of the run, reserved from now on: ChooseOutputName of the planned
    // path, where a name is taken when `existing` says a file was there before the run or an
    // earlier file of the run was given it; a planned path given earlier becomes the first free
    // "(New_n)" name. AvoidsRunOutput says that the files before the run alone would have given
    // another name.
    TOutputChoice Reserve(const std::string& plannedPath, const std::string& sourceFile,
                          const FileExists& existing = FileExistsOnDisk);
    // Reserves exactly this name (a name kept from an earlier plan of the same files); false, and
    // nothing reserved, when it was given already or is a source of the run.
    bool Claim(const std::string& path);
    // Whether an earlier file of the run was given this name.
    bool Given(const std::string& path) const;

    // Names a source of the run, before any name is reserved: no output of the run replaces it.
    void AddSource(const std::string& sourceFile);
    bool IsSource(const std::string& path) const;

private:
    struct TFiles {
        std::set<std::string> keys;            // absolute, with links and dots resolved
        std::vector<TFileIdentity> identities;  // of those that are files on disk
        void Add(const std::string& path);
        bool Holds(const std::string& path) const;
    };

    IfOutputExists m_rule;
    TFiles m_given;
    TFiles m_sources;
};

}  // namespace vantrel
