// Output file names: the name a source gets in the output folder and the "(New_n)" renaming of names
// that already exist.
#pragma once

#include <functional>
#include <string>

namespace vantrel {

// The part of a path after its last "/".
std::string FileNamePart(const std::string& path);
// The file name with its last extension (from the last "." on) replaced by newExtension; a name
// without extension gets newExtension appended. "a.b.vob", ".avi" -> "a.b.avi".
std::string ReplaceExtension(const std::string& fileName, const std::string& newExtension);
// folder + "/" + name, without doubling a "/" that ends the folder.
std::string JoinPath(const std::string& folder, const std::string& name);
// folder + "/" + the source's file name with its extension replaced by newExtension.
std::string OutputPathFor(const std::string& folder, const std::string& sourceFile,
                          const std::string& newExtension);

// The choice "如果输出文件存在：".
enum class IfOutputExists {
    Rename,     // "自动生成相应的新文件名"
    Overwrite,  // "直接覆盖该文件"
};

using FileExists = std::function<bool(const std::string& path)>;
bool FileExistsOnDisk(const std::string& path);

// The naming rule: for P = B + E (E the extension with its dot, possibly empty) the first of
// B + "(New_1)" + E, B + "(New_2)" + E, ... that does not exist.
std::string NextFreeOutputName(const std::string& path, const FileExists& exists = FileExistsOnDisk);
// The path itself, or under Rename and when it exists, NextFreeOutputName of it.
std::string ResolveOutputName(const std::string& path, IfOutputExists rule,
                              const FileExists& exists = FileExistsOnDisk);
// The output name of one source file: ResolveOutputName of the planned path under the rule, except
// that a planned path that is the source itself (the same file on disk, however spelled: "./", a
// symbolic or hard link) gets NextFreeOutputName under every rule, "直接覆盖该文件" / Overwrite
// included. A conversion never writes over its own source. The front ends choose through
// TOutputNamePlan, which also keeps the outputs of one run apart.
struct TOutputChoice {
    std::string Path;               // the name to convert to
    bool AvoidsSource = false;      // the planned path was the source; Path is its "(New_n)" form
    bool AvoidsRunOutput = false;   // the planned path was given to an earlier file of the run; likewise
    bool AvoidsRunSource = false;   // the planned path is another source of the run; likewise
};
TOutputChoice ChooseOutputName(const std::string& plannedPath, const std::string& sourceFile, IfOutputExists rule,
                               const FileExists& exists = FileExistsOnDisk);
// The line to log when a choice is not the planned name for one of those reasons: "<source>: the
// output would replace the source itself, so it is written as <path>" (or "... another output of
// this run ..."); empty for any other choice.
std::string OutputChoiceNotice(const std::string& sourceFile, const TOutputChoice& choice);

// The name before renaming: a "(New_n)" that ends the file name before its extension is removed,
// "clip(New_1).avi" -> "clip.avi". Other paths come back unchanged.
std::string WithoutNewSuffix(const std::string& path);
// The output of one file of a batch: folder + "/" + the source's name without its extension +
// the last extension of the output file the chosen format gave.
std::string BatchOutputPath(const std::string& folder, const std::string& sourceFile,
                            const std::string& formatOutputFile);

}  // namespace vantrel
