// Test support for the windows: a temporary program folder, fields found by their captions, and
// the colour that covers most of a window.
#pragma once

#include "support/TestMedia.h"

#include "app/AppPlaces.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <string>

namespace vantrel::test {

// A program folder of its own for one test: system.ini inside it, and copies of the skins and
// the user guide that the build put beside the programs (each optional).
class TempProgramFolder {
public:
    explicit TempProgramFolder(bool withSkins = true, bool withHelp = true)
    {
        namespace fs = std::filesystem;
        const fs::path bin = fs::path(VANTREL_BINARY_DIR) / "bin";
        if (withSkins)
            fs::copy(bin / "skins", Path() + "/skins", fs::copy_options::recursive);
        if (withHelp)
            fs::copy(bin / "help", Path() + "/help", fs::copy_options::recursive);
    }
    std::string Path() const { return m_dir.path().toStdString(); }
    TAppPlaces Places() const { return {Path(), Path() + "/system.ini"}; }
    void WriteSettings(const QByteArray& contents) const
    {
        QFile file(QString::fromStdString(Places().SettingsFile));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(contents);
    }

private:
    QTemporaryDir m_dir;
};

// The value widget of the form row whose caption reads `caption`, anywhere in `window`.
inline QLabel* FieldByCaption(QWidget* window, const QString& caption)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text() != caption)
            continue;
        auto* form = qobject_cast<QFormLayout*>(label->parentWidget()->layout());
        if (!form)
            continue;
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(label, &row, &role);
        if (row >= 0 && role == QFormLayout::LabelRole)
            return qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
    }
    return nullptr;
}

// The push button with the caption; the test fails on a null pointer when there is none.
inline QPushButton* ButtonByText(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The colour of most pixels of the window as it draws itself.
inline QRgb DominantColour(QWidget* window)
{
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            ++counts[line[x] & 0xffffff];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > bestCount)
            best = it.key(), bestCount = it.value();
    return best;
}

}  // namespace vantrel::test
