// TForm9: the media information dialog "视频信息提示": file, video and audio facts of one file.
#pragma once

#include "app/AppPlaces.h"
#include "app/MediaInfoTexts.h"

#include <QDialog>
#include <QList>

class QGroupBox;
class QLabel;
class QPushButton;

namespace vantrel {

class TOutsideWorld;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(TOutsideWorld& world, TAppPlaces places = TAppPlaces::Installed(),
                    QWidget* parent = nullptr);

    // The texts the dialog shows the next time it is shown (the main window sets them before
    // each information request).
    void SetTexts(TMediaInfoTexts texts);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A group of caption-value rows; returns the value labels in row order.
    QGroupBox* AddGroup(const QString& title, std::initializer_list<const char*> captions,
                        std::initializer_list<QLabel**> values);
    void ShowTexts();
    void ShowDetails();

    TOutsideWorld& m_world;
    TAppPlaces m_places;
    TMediaInfoTexts m_texts;

    QList<QLabel*> m_captions;
    QLabel* m_fileName = nullptr;
    QLabel* m_formatName = nullptr;
    QLabel* m_formatLongName = nullptr;
    QLabel* m_extension = nullptr;
    QLabel* m_duration = nullptr;
    QLabel* m_fileSize = nullptr;
    QLabel* m_bitRate = nullptr;
    QLabel* m_videoBitRate = nullptr;
    QLabel* m_videoSize = nullptr;
    QLabel* m_videoFrameRate = nullptr;
    QLabel* m_videoTurn = nullptr;
    QLabel* m_videoDescription = nullptr;
    QLabel* m_audioBitRate = nullptr;
    QLabel* m_audioSampleRate = nullptr;
    QLabel* m_audioChannels = nullptr;
    QLabel* m_audioDescription = nullptr;
    QPushButton* m_details = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace vantrel
