/*
 * Hands each source text, as bytes, to qtTrId as its translation id.
 */
#include "ui/UiText.h"

#include <QByteArray>

namespace vantrel {

QString UiText(const char* source, int n) { return qtTrId(source, n); }

QString UiText(std::string_view source)
{
    // A string_view need not end in a null, so it is copied into a QByteArray first.
    return qtTrId(QByteArray(source.data(), static_cast<qsizetype>(source.size())).constData());
}

QString UiText(const QString& source) { return qtTrId(source.toUtf8().constData()); }

}  // namespace vantrel
