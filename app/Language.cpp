/*
 * Turns the program's arguments and the locale name into a language choice, and installs the
 * matching Qt translators. ChooseLanguage takes every --lang form out of the arguments and falls
 * back to the locale when none is given. InstallLanguage first removes the translators it
 * installed before, which it finds by their object name, so calling it again switches the
 * language.
 */
#include "app/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vantrel {
namespace {

const QString LangOption = QStringLiteral("--lang");

std::optional<TLanguage> NamedLanguage(const QString& value)
{
    // Exact, case-sensitive match: "ZH" or "zh_CN" counts as unknown here.
    if (value == QLatin1String("zh"))
        return TLanguage::Chinese;
    if (value == QLatin1String("en"))
        return TLanguage::English;
    return std::nullopt;
}

bool ChineseLocale(const QString& localeName)
{
    // Lowercased first, so "ZH_cn" counts as Chinese. Each prefix needs a separator after "zh", so
    // a name such as "zhx" falls through to false.
    const QString name = localeName.toLower();
    return name == QLatin1String("zh") || name.startsWith(QLatin1String("zh_")) ||
           name.startsWith(QLatin1String("zh-")) || name.startsWith(QLatin1String("zh.")) ||
           name.startsWith(QLatin1String("zh@"));
}

}  // namespace

TLanguageChoice ChooseLanguage(const QStringList& arguments, const QString& localeName)
{
    TLanguageChoice choice;
    std::optional<QString> named;
    // When --lang appears more than once, the last value wins because named is overwritten.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == LangOption) {
            // A trailing --lang with no value returns at once, with Language empty and Remaining
            // holding only the arguments seen so far.
            if (i + 1 >= arguments.size()) {
                choice.Error = QStringLiteral("--lang needs a language: zh or en");
                return choice;
            }
            // The pre-increment consumes the value, so it never lands in Remaining, even when it
            // begins with "--".
            named = arguments[++i];
        } else if (argument.startsWith(LangOption + QLatin1Char('='))) {
            // Example: "--lang=en" gives mid(7) = "en"; "--lang=" gives an empty string, which
            // NamedLanguage rejects.
            named = argument.mid(LangOption.size() + 1);
        } else {
            choice.Remaining << argument;
        }
    }
    if (!named) {
        // The locale decides only when no --lang form was given at all.
        choice.Language = ChineseLocale(localeName) ? TLanguage::Chinese : TLanguage::English;
        return choice;
    }
    choice.Language = NamedLanguage(*named);
    if (!choice.Language)
        choice.Error = QStringLiteral("unknown language \"%1\" for --lang: use zh or en").arg(*named);
    return choice;
}

bool InstallLanguage(QCoreApplication& application, TLanguage language, const std::string& shippedFolder)
{
    // The translators this function installed carry this name, so a later call replaces them.
    const QString owned = QStringLiteral("vantrel-language");
    // Only direct children carrying the owned name are removed, so translators installed by other
    // code stay in place.
    for (QTranslator* earlier : application.findChildren<QTranslator*>(owned, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(earlier);
        delete earlier;
    }
    const auto install = [&](const QString& name, const QString& folder) {
        auto* translator = new QTranslator(&application);
        translator->setObjectName(owned);
        // A translator that fails to load or to install is deleted at once, so no failed one keeps
        // the owned name.
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
        return false;
    };
    if (language == TLanguage::Chinese) {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // Qt's texts stay English when the Qt translations are not installed.
        install(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return true;
    }
    // Dates and sizes in the file dialogs: the system's way, unless that is Chinese.
    QLocale::setDefault(QLocale::system().language() == QLocale::Chinese ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                                          : QLocale::system());
    // The folder is shippedFolder with "/translations" appended; the return value is whether our
    // English file loaded and installed.
    return install(QStringLiteral("vantrel_en"), QString::fromStdString(shippedFolder) + QStringLiteral("/translations"));
}

}  // namespace vantrel
