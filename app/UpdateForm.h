// TForm6: the online update dialog "网上升级": compares our version with the one the server names.
#pragma once

#include "app/AppPlaces.h"
#include "app/UpdateDownload.h"

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vantrel {

class TOutsideWorld;

class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(TOutsideWorld& world, TAppPlaces places = TAppPlaces::Installed(),
                    QWidget* parent = nullptr);

    // The link of the newest release, found by the last check that saw another version; it is
    // kept while the program runs.
    const std::string& DownloadLink() const { return m_downloadLink; }

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the dialog gives up a check that is still waiting for the server.
    void hideEvent(QHideEvent* event) override;

private:
    void Check();
    void Downloaded(bool ok, const QByteArray& contents, const QString& failure);
    void ShowFailure(const QString& reason);
    // Reads the saved update information and tells whether a new version is out.
    void CompareVersions();
    void OpenDownloadLink();
    void ShowLines(const QStringList& lines);

    TOutsideWorld& m_world;
    TAppPlaces m_places;
    TUpdateDownload m_download;
    std::string m_downloadLink;

    QLabel* m_status = nullptr;
    QPlainTextEdit* m_messages = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_startDownload = nullptr;
    QPushButton* m_back = nullptr;
};

}  // namespace vantrel
