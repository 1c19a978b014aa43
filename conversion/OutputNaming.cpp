/*
 * Builds output paths from a folder and a source's file name, and turns a taken name into its
 * first free "(New_n)" form by asking a FileExists callback about each candidate in turn. Paths
 * are split as strings on the last "/" and on the last "." after it. ChooseOutputName sends a
 * planned path that is the source itself to renaming under any rule, and every other path to
 * ResolveOutputName.
 */
#include "conversion/OutputNaming.h"

#include "base/FileIdentity.h"

#include <filesystem>
#include <system_error>

namespace vantrel {
namespace {

constexpr std::string_view kNewPrefix = "(New_";

size_t FileNameStart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the extension's "." in the path, or the path's length when the file name has none.
size_t ExtensionStart(const std::string& path)
{
    const size_t dot = path.rfind('.');
    // A dot in a folder name, as in "dir.v1/clip", is not an extension, so the result is the
    // path's length; a name such as ".hidden" counts wholly as extension.
    return dot == std::string::npos || dot < FileNameStart(path) ? path.size() : dot;
}

}  // namespace

std::string FileNamePart(const std::string& path)
{
    return path.substr(FileNameStart(path));
}

std::string ReplaceExtension(const std::string& fileName, const std::string& newExtension)
{
    return fileName.substr(0, ExtensionStart(fileName)) + newExtension;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // A folder that already ends in "/" gets no second one; an empty folder gives "/name".
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string OutputPathFor(const std::string& folder, const std::string& sourceFile,
                          const std::string& newExtension)
{
    // Example: folder "/out", source "/in/a.b.vob" and ".avi" give "/out/a.b.avi"; only the last
    // extension is replaced.
    return JoinPath(folder, ReplaceExtension(FileNamePart(sourceFile), newExtension));
}

bool FileExistsOnDisk(const std::string& path)
{
    std::error_code error;
    // With the error_code overload an unreadable path counts as absent instead of throwing.
    return std::filesystem::exists(path, error);
}

std::string NextFreeOutputName(const std::string& path, const FileExists& exists)
{
    const size_t extensionStart = ExtensionStart(path);
    const std::string base = path.substr(0, extensionStart);
    const std::string extension = path.substr(extensionStart);
    // Returns at the first n the callback reports free: with "clip(New_1).avi" taken, "clip.avi"
    // becomes "clip(New_2).avi".
    for (unsigned long n = 1;; ++n) {
        std::string candidate = base + std::string(kNewPrefix) + std::to_string(n) + ")" + extension;
        if (!exists(candidate))
            return candidate;
    }
}

std::string ResolveOutputName(const std::string& path, IfOutputExists rule, const FileExists& exists)
{
    // Overwrite keeps an existing path; Rename changes the name only when it collides.
    if (rule == IfOutputExists::Rename && exists(path))
        return NextFreeOutputName(path, exists);
    return path;
}

TOutputChoice ChooseOutputName(const std::string& plannedPath, const std::string& sourceFile, IfOutputExists rule,
                               const FileExists& exists)
{
    // Checked first so that Overwrite never picks the source; the true marks AvoidsSource.
    if (SameFile(plannedPath, sourceFile))
        return {NextFreeOutputName(plannedPath, exists), true};
    return {ResolveOutputName(plannedPath, rule, exists), false};
}

std::string OutputChoiceNotice(const std::string& sourceFile, const TOutputChoice& choice)
{
    if (!choice.AvoidsSource && !choice.AvoidsRunOutput && !choice.AvoidsRunSource)
        return {};
    // When several flags are set, AvoidsSource wins, then AvoidsRunSource.
    const char* replaced = choice.AvoidsSource      ? "the source itself"
                           : choice.AvoidsRunSource ? "another source of this run"
                                                    : "another output of this run";
    return sourceFile + ": the output would replace " + replaced + ", so it is written as " + choice.Path;
}

std::string WithoutNewSuffix(const std::string& path)
{
    const size_t extensionStart = ExtensionStart(path);
    const std::string base = path.substr(0, extensionStart);
    if (base.empty() || base.back() != ')')
        return path;
    const size_t prefix = base.rfind(kNewPrefix);
    // A "(New_" inside a folder name, before the file name starts, does not count.
    if (prefix == std::string::npos || prefix < FileNameStart(path))
        return path;
    const size_t digitsStart = prefix + kNewPrefix.size();
    const size_t digitsEnd = base.size() - 1;
    // The digits must be non-empty and reach the ")": "clip(New_).avi" and "clip(New_1a).avi" stay
    // as they are, "clip(New_12).avi" becomes "clip.avi".
    if (digitsEnd == digitsStart ||
        base.find_first_not_of("0123456789", digitsStart) != digitsEnd)
        return path;
    return base.substr(0, prefix) + path.substr(extensionStart);
}

std::string BatchOutputPath(const std::string& folder, const std::string& sourceFile,
                            const std::string& formatOutputFile)
{
    const std::string formatName = FileNamePart(formatOutputFile);
    // Example: a format file "/tmp/out.mkv" gives ".mkv"; a format file name without "." gives no
    // extension at all.
    return OutputPathFor(folder, sourceFile, formatName.substr(ExtensionStart(formatName)));
}

}  // namespace vantrel
