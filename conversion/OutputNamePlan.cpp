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

void TOutputNamePlan::TFiles::Add(const std::string& path)
{
    keys.insert(PlanKey(path));
    if (const std::optional<TFileIdentity> identity = FileIdentityOf(path))
        identities.push_back(*identity);
}

bool TOutputNamePlan::TFiles::Holds(const std::string& path) const
{
    if (keys.count(PlanKey(path)))
        return true;
    // A hard link to a file held under another name.
    const std::optional<TFileIdentity> identity = FileIdentityOf(path);
    return identity && std::find(identities.begin(), identities.end(), *identity) != identities.end();
}

bool TOutputNamePlan::Given(const std::string& path) const { return m_given.Holds(path); }

bool TOutputNamePlan::Claim(const std::string& path)
{
    if (Given(path) || IsSource(path))
        return false;
    m_given.Add(path);
    return true;
}

void TOutputNamePlan::AddSource(const std::string& sourceFile) { m_sources.Add(sourceFile); }

bool TOutputNamePlan::IsSource(const std::string& path) const { return m_sources.Holds(path); }

TOutputChoice TOutputNamePlan::Reserve(const std::string& plannedPath, const std::string& sourceFile,
                                       const FileExists& existing)
{
    const FileExists taken = [&](const std::string& path) { return Given(path) || IsSource(path) || existing(path); };
    TOutputChoice choice = ChooseOutputName(plannedPath, sourceFile, m_rule, taken);
    if (!choice.AvoidsSource) {
        if (Given(plannedPath) || IsSource(plannedPath))
            choice.Path = NextFreeOutputName(plannedPath, taken);
        // Said whenever the files on disk alone would have given another name: that name is
        // another output or another source of this run.
        const bool moved = choice.Path != ChooseOutputName(plannedPath, sourceFile, m_rule, existing).Path;
        choice.AvoidsRunSource = moved && IsSource(plannedPath);
        choice.AvoidsRunOutput = moved && !choice.AvoidsRunSource;
    }
    m_given.Add(choice.Path);
    return choice;
}

}  // namespace vantrel
