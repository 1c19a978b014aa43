// TOutputNamePlan: the output names of one run, each given to one file only, shared by the window
// and vantrel-cli (batch and --plan).
#pragma once

#include "base/FileIdentity.h"
#include "conversion/OutputNaming.h"

#include <set>
#include <string>
#include <vector>

namespace vantrel {

// The files of a run are named in run order. A name given to an earlier file of the run is taken
// for every later file under every rule: "直接覆盖该文件" / Overwrite replaces files that were there
// before the run, never another output of the same run. Names are compared as files, however
// spelled ("./", "..", a symbolic link to the folder).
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
    // Whether an earlier file of the run was given this name.
    bool Given(const std::string& path) const;

private:
    IfOutputExists m_rule;
    std::set<std::string> m_given;                // absolute, with links and dots resolved
    std::vector<TFileIdentity> m_givenExisting;   // of the given names that were files already
};

}  // namespace vantrel
