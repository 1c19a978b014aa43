// The language of the windows: chosen from `--lang` or the locale, and installed as a translation.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QCoreApplication;

namespace vantrel {

enum class TLanguage { Chinese, English };

// What the command line and the locale choose.
struct TLanguageChoice {
    std::optional<TLanguage> Language;  // empty when `--lang` names no known language
    QString Error;                      // why, for stderr, when Language is empty
    QStringList Remaining;              // the arguments without `--lang VALUE` / `--lang=VALUE`
};

// `--lang zh` or `--lang en` (also `--lang=zh`) decides; without it the locale does: a Chinese
// locale (`zh`, `zh_CN.UTF-8`, `zh-TW`, ...) gets Chinese, every other (`en_US`, `C`, `POSIX`,
// none) English. `arguments` are the program's arguments without the program name; `localeName`
// is the user's preferred UI language as the system reports it.
TLanguageChoice ChooseLanguage(const QStringList& arguments, const QString& localeName);

// Installs the translation of `language` from `<shippedFolder>/translations` into the
// application, in place of the one installed before; Chinese needs none of ours. Qt's own texts
// (file dialogs, standard buttons) follow: Chinese gets Qt's qtbase_zh_CN translation when it is
// installed, English Qt's own texts. False when our translation file cannot be loaded.
bool InstallLanguage(QCoreApplication& application, TLanguage language, const std::string& shippedFolder);

}  // namespace vantrel
