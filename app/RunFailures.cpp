/*
 * Turns the reasons a row fails into user-facing texts and probes whether an output path or folder
 * accepts a new file. The probe creates a pending file the way a job does and reports the errno.
 * Most texts are fixed strings, and the others fill in paths and errno descriptions.
 */
#include "app/RunFailures.h"

#include "base/PendingFile.h"
#include "conversion/OutputNaming.h"
#include "ui/UiText.h"

#include <cerrno>
#include <cstring>

namespace vantrel {

int OutputPathError(const std::string& path)
{
    // The way a job makes its file: a temporary file beside it, removed at once.
    int error = 0;
    // On failure Create sets error, so a nonzero result is that errno; 0 means success.
    return TPendingFile::Create(path, error) ? 0 : error;
}

// The probe name "output" inside the folder stands for any new file there.
int OutputFolderError(const std::string& folder) { return OutputPathError(JoinPath(folder, "output")); }

QString FolderErrorText(int error)
{
    // Several errno values share one text. Anything else falls back to strerror, decoded from the
    // local 8-bit encoding.
    switch (error) {
    case EACCES:
    case EPERM:
        return UiText("没有写入该文件夹的权限");
    case EROFS:
        return UiText("该文件夹所在的磁盘是只读的");
    case ENOSPC:
    case EDQUOT:
        return UiText("磁盘空间不足");
    case ENOENT:
    case ENOTDIR:
        return UiText("该文件夹不存在，也无法创建");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString SourceMissingText() { return UiText("源文件已不存在（添加后被删除或移走）"); }

QString SourceUnreadableText() { return UiText("无法打开源文件"); }

QString FolderNotWritableText(const QString& folder, int error)
{
    return UiText("无法写入输出文件夹 %1：%2").arg(folder, FolderErrorText(error));
}

QString OutputNotWritableText(const QString& path, int error)
{
    // EISDIR gets its own text because FolderErrorText has no case for it.
    if (error == EISDIR)
        return UiText("输出文件名已被一个文件夹占用：%1").arg(path);
    return UiText("无法写入输出文件 %1：%2").arg(path, FolderErrorText(error));
}

QString SettingsRefusedText() { return UiText("输出设置不被接受，请换一种格式或设置"); }

QString ConversionFailedText() { return UiText("转换过程中出错"); }

QString OutputNotRenamedText(int error)
{
    return UiText("转换完成，但无法把文件改为最终的名字：%1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace vantrel
