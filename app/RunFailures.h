// What the window tells the user when a row cannot be converted: the reasons in the user's words
// and language, and whether the output folder takes new files.
#pragma once

#include <QString>

#include <string>

namespace vantrel {

// 0 when a job could write the output `path` (its folder takes a new file, and a file there may be
// replaced), else the errno value of the attempt; EISDIR for a folder of that name.
int OutputPathError(const std::string& path);
// The same for any new file in `folder`.
int OutputFolderError(const std::string& folder);
// Why the folder takes no file, in the chosen language.
QString FolderErrorText(int error);

// The reasons a row shows as its tooltip when it has "失败".
QString SourceMissingText();
QString SourceUnreadableText();
QString FolderNotWritableText(const QString& folder, int error);
QString OutputNotWritableText(const QString& path, int error);
QString SettingsRefusedText();
QString ConversionFailedText();
QString OutputNotRenamedText(int error);

}  // namespace vantrel
