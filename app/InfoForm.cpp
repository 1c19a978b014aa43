/*
 * Builds the media information dialog: three groups of caption and value rows, plus buttons for
 * details and closing. The constructor creates the groups through AddGroup, which stores each
 * value label into the member pointer given for its row. SetTexts only keeps the texts; each time
 * the dialog is shown, showEvent applies the saved skin and copies them into the labels. The
 * details button shows the full info text in a message box through TOutsideWorld.
 */
#include "app/InfoForm.h"

#include "app/OutsideWorld.h"
#include "app/ProgramInfo.h"
#include "ui/UiText.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {
namespace {

// fromStdString decodes the text as UTF-8 and does not translate it.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// "单声道", "立体声" and "6声道" in the chosen language.
QString ChannelsCaption(const std::string& text)
{
    const QString source = Text(text);
    static const QRegularExpression Counted(QStringLiteral("^(\\d+)声道$"));
    // A count such as "6声道" is translated through the "%1声道" pattern with the number put back, so
    // one entry serves every count; any other text is looked up whole.
    const QRegularExpressionMatch counted = Counted.match(source);
    return counted.hasMatch() ? UiText("%1声道").arg(counted.captured(1)) : UiText(source);
}

// "无", or how far the pictures are turned clockwise for display and whether they are mirrored.
QString TurnCaption(const TDisplayTurn& turn)
{
    if (!turn.Any())
        return UiText("无");
    // A 90-degree mirrored turn, for example, fills 90 into the mirrored caption.
    return (turn.mirrored ? UiText("顺时针%1°，左右镜像") : UiText("顺时针%1°")).arg(turn.degrees);
}

}  // namespace

TForm9::TForm9(TOutsideWorld& world, TAppPlaces places, QWidget* parent)
    : QDialog(parent), m_world(world), m_places(std::move(places))
{
    setWindowTitle(UiText("视频信息提示"));
    auto* layout = new QVBoxLayout(this);
    // Captions and member pointers are paired by position, so both lists must have the same length
    // and the same order.
    layout->addWidget(AddGroup(UiText("文件格式信息"),
                               {UI_TEXT("文件名："), UI_TEXT("文件格式："), UI_TEXT("文件格式全名："),
                                UI_TEXT("文件扩展名："), UI_TEXT("播放时长："), UI_TEXT("文件大小："),
                                UI_TEXT("比特率：")},
                               {&m_fileName, &m_formatName, &m_formatLongName, &m_extension, &m_duration,
                                &m_fileSize, &m_bitRate}));
    layout->addWidget(AddGroup(UiText("视频格式信息"),
                               {UI_TEXT("视频比特率："), UI_TEXT("视频分辨率："), UI_TEXT("视频帧率："),
                                UI_TEXT("视频旋转："), UI_TEXT("视频流信息：")},
                               {&m_videoBitRate, &m_videoSize, &m_videoFrameRate, &m_videoTurn,
                                &m_videoDescription}));
    layout->addWidget(AddGroup(UiText("音频格式信息"),
                               {UI_TEXT("音频比特率："), UI_TEXT("音频采样率："), UI_TEXT("音频声道："),
                                UI_TEXT("音频流信息：")},
                               {&m_audioBitRate, &m_audioSampleRate, &m_audioChannels, &m_audioDescription}));

    auto* buttons = new QHBoxLayout;
    m_details = new QPushButton(UiText("显示详细信息"), this);
    m_ok = new QPushButton(UiText("确定"), this);
    m_ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_details);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);

    // One caption width for the three groups, so that their values line up.
    int captionWidth = 0;
    // m_captions holds the captions of all three groups, so the widest of any group sets the width
    // for all.
    for (QLabel* caption : m_captions)
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    for (QLabel* caption : m_captions)
        caption->setMinimumWidth(captionWidth);
    // The stream descriptions run long: they wrap.
    m_videoDescription->setWordWrap(true);
    m_audioDescription->setWordWrap(true);

    connect(m_details, &QPushButton::clicked, this, &TForm9::ShowDetails);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(480);
}

QGroupBox* TForm9::AddGroup(const QString& title, std::initializer_list<const char*> captions,
                            std::initializer_list<QLabel**> values)
{
    auto* group = new QGroupBox(title, this);
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    // The value iterator advances with the captions and is not checked against its end, so values
    // needs at least as many entries as captions.
    auto value = values.begin();
    for (const char* caption : captions) {
        auto* label = new QLabel(group);
        // What the file says is shown as it is, never read as markup.
        label->setTextFormat(Qt::PlainText);
        // Selectable so that a value can be copied.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* captionLabel = new QLabel(UiText(caption), group);
        captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addRow(captionLabel, label);
        m_captions.append(captionLabel);
        **value++ = label;
    }
    return group;
}

// Nothing changes on screen until the next show; texts set while the dialog is open appear only
// when it is shown again.
void TForm9::SetTexts(TMediaInfoTexts texts) { m_texts = std::move(texts); }

void TForm9::showEvent(QShowEvent* event)
{
    // Applied on every show, so a skin saved since the last one takes effect.
    ApplySavedSkin(this, m_places);
    ShowTexts();
    // The size Qt chose before the texts arrived is no longer right for them.
    layout()->activate();
    // adjustSize comes after activate so it reads size hints recomputed for the new texts.
    adjustSize();
    QDialog::showEvent(event);
}

void TForm9::ShowTexts()
{
    m_fileName->setText(Text(m_texts.FileName));
    m_formatName->setText(Text(m_texts.FormatName));
    m_formatLongName->setText(Text(m_texts.FormatLongName));
    m_extension->setText(Text(m_texts.Extension));
    m_duration->setText(Text(m_texts.Duration));
    m_fileSize->setText(Text(m_texts.FileSize));
    m_bitRate->setText(Text(m_texts.BitRate));
    m_videoBitRate->setText(Text(m_texts.VideoBitRate));
    m_videoSize->setText(Text(m_texts.VideoSize));
    m_videoFrameRate->setText(Text(m_texts.VideoFrameRate));
    // Turn and channels go through caption builders and the stream descriptions through UiText;
    // the other values appear as the texts give them.
    m_videoTurn->setText(TurnCaption(m_texts.VideoTurn));
    m_videoDescription->setText(UiText(m_texts.VideoDescription));
    m_audioBitRate->setText(Text(m_texts.AudioBitRate));
    m_audioSampleRate->setText(Text(m_texts.AudioSampleRate));
    m_audioChannels->setText(ChannelsCaption(m_texts.AudioChannels));
    m_audioDescription->setText(UiText(m_texts.AudioDescription));
}

void TForm9::ShowDetails()
{
    // The full text is shown unchanged under the program's title.
    m_world.ShowMessage(this, Text(m_texts.InfoText), QString::fromUtf8(ProgramTitle),
                        TOutsideWorld::Icon::Information);
}

}  // namespace vantrel
