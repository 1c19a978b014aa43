#include "conversion/OutputNamePlan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vantrel {
namespace {

// One spelling for every way of writing a path: absolute, with the links and dots of the part
// that exists resolved.
std::string PlanKey(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal().string() : resolved.string();
}

}  // namespace

bool TOutputNamePlan::Given(const std::string& path) const
{
    if (m_given.count(PlanKey(path)))
        return true;
    // A hard link to a file given under another name.
    const std::optional<TFileIdentity> identity = FileIdentityOf(path);
    return identity && std::find(m_givenExisting.begin(), m_givenExisting.end(), *identity) != m_givenExisting.end();
}

TOutputChoice TOutputNamePlan::Reserve(const std::string& plannedPath, const std::string& sourceFile,
                                       const FileExists& existing)
{
    const FileExists taken = [&](const std::string& path) { return Given(path) || existing(path); };
    TOutputChoice choice = ChooseOutputName(plannedPath, sourceFile, m_rule, taken);
    if (!choice.AvoidsSource) {
        if (Given(plannedPath))
            choice.Path = NextFreeOutputName(plannedPath, taken);
        // Said whenever the files on disk alone would have given another name: that name is
        // another output of this run.
        choice.AvoidsRunOutput = choice.Path != ChooseOutputName(plannedPath, sourceFile, m_rule, existing).Path;
    }
    m_given.insert(PlanKey(choice.Path));
    if (const std::optional<TFileIdentity> identity = FileIdentityOf(choice.Path))
        m_givenExisting.push_back(*identity);
    return choice;
}

}  // namespace vantrel
