/*
 * Builds the settings dialog's widgets and keeps them a mirror of the TSettingsDialog model. The
 * constructor lays out the controls, wires their signals to the model, then copies the model into
 * them. Each user edit goes to the model first; where the model may change other controls,
 * SyncFromModel repaints every control with m_syncing raised, so these programmatic changes are
 * not fed back as edits. showEvent reloads the skin, output folder and last saved choices on each
 * opening, and Confirm saves the choices only when the model reports the dialog closed. The model
 * calls back into the dialog to probe a source file and to show a message.
 */
#include "app/SettingsWindow.h"

#include "base/ProgramFolder.h"
#include "media/AVProbe.h"
#include "profiles/SettingsFile.h"
#include "ui/Skin.h"
#include "ui/UiText.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <span>

namespace vantrel {
namespace {

// The boxes of the left (video) and right (audio) column, top to bottom.
constexpr BoxId kVideoColumn[] = {BoxId::VideoEncoder, BoxId::VideoBitrate, BoxId::FrameSize, BoxId::FrameRate,
                                  BoxId::Aspect};
constexpr BoxId kAudioColumn[] = {BoxId::AudioEncoder, BoxId::AudioBitrate, BoxId::SampleRate, BoxId::Volume,
                                  BoxId::Channels};

// True only when the combo shows exactly the box's items in the same order, after UiText. The
// count is compared first, so a combo with 3 items against a box of 4 fails without reading any
// text.
bool HoldsItems(const QComboBox* combo, const TChoiceBox& box)
{
    if (combo->count() != static_cast<int>(box.Items.size()))
        return false;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) != UiText(box.Items[i]))
            return false;
    return true;
}

// Refills the combo only when its items differ, so that a combo is never emptied while it
// reports the user's own choice.
void FillCombo(QComboBox* combo, const TChoiceBox& box)
{
    if (!HoldsItems(combo, box)) {
        combo->clear();
        for (const std::string& item : box.Items)
            combo->addItem(UiText(item));
    }
    // Selected is applied whether or not the items were rebuilt, so a combo whose items already
    // match still moves to the model's choice.
    combo->setCurrentIndex(box.Selected);
    combo->setEnabled(box.Enabled);
    // Long items ("480*272  (PSP 3.03或更高固件版本适用)") show whole in the open list.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 24);
}

// Every dialog button is made here, so none becomes an auto default; BuildLayout then makes only
// the OK button the explicit default.
QPushButton* Button(const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(UiText(caption), parent);
    // Enter belongs to the time fields, which accept it as a key; it presses no button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Members are initialized in declaration order, so m_world and m_probeComponent exist before
// m_model is built with the two callbacks that use them: probing a source through ProbeSource, and
// showing a message with an information icon.
TForm8::TForm8(TOutputSettings& settings, std::function<std::string()> outputFolder, TOutsideWorld& world,
               TAppPlaces places)
    : m_world(world),
      m_outputFolder(std::move(outputFolder)),
      m_places(std::move(places)),
      m_model(settings, {[this](const TInputOptions& source) { return ProbeSource(source); },
                         [this](std::string_view text, std::string_view title) {
                             m_world.ShowMessage(this, UiText(text), UiText(title), TOutsideWorld::Icon::Information);
                         }})
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(UiText("选项设置"));
    setModal(true);
    // Layout comes first so every control pointer is set before Connect uses it. Connecting before
    // the first sync does no harm, because SyncFromModel raises m_syncing.
    BuildLayout();
    Connect();
    SyncFromModel();
}

void TForm8::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);

    auto* sourceRow = new QHBoxLayout;
    m_source = new QLineEdit(this);
    m_source->setReadOnly(true);
    m_preview = Button(UI_TEXT("预览视频"), this);
    sourceRow->addWidget(new QLabel(UiText("视频源："), this));
    sourceRow->addWidget(m_source, 1);
    sourceRow->addWidget(m_preview);
    layout->addLayout(sourceRow);

    auto* columns = new QHBoxLayout;
    // One pass per column. Each group box gets a grid of caption and combo, and each combo is
    // stored in m_boxes at its BoxId, so Box(), Connect and SyncFromModel can all index by id.
    for (const auto& column : {std::span<const BoxId>(kVideoColumn), std::span<const BoxId>(kAudioColumn)}) {
        auto* frame = new QGroupBox(this);
        auto* grid = new QGridLayout(frame);
        int row = 0;
        for (BoxId id : column) {
            auto* combo = new QComboBox(frame);
            combo->setMaxVisibleItems(30);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // The column is recognised by its array address: the video column's combos are sized
            // for 24 characters, the audio column's for 16.
            combo->setMinimumContentsLength(column.data() == kVideoColumn ? 24 : 16);
            m_boxes[static_cast<int>(id)] = combo;
            grid->addWidget(new QLabel(UiText(BoxCaption(id)), frame), row, 0);
            grid->addWidget(combo, row, 1);
            ++row;
        }
        grid->setColumnStretch(1, 1);
        columns->addWidget(frame, 1);
    }
    layout->addLayout(columns);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(UiText("视频滤镜："), this));
    for (int i = 0; i < FilterBoxCount; ++i) {
        m_filters[i] = new QCheckBox(UiText(FilterCaption(static_cast<FilterBox>(i))), this);
        filterRow->addWidget(m_filters[i]);
    }
    filterRow->addStretch(1);
    layout->addLayout(filterRow);

    auto* cut = new QGroupBox(UiText("分割截取视频"), this);
    auto* cutGrid = new QGridLayout(cut);
    m_allowCut = new QCheckBox(UiText("允许截取视频"), cut);
    cutGrid->addWidget(m_allowCut, 0, 0, 1, 7);
    const char* rowCaptions[] = {UI_TEXT("转换起始时间："), UI_TEXT("转换停止时间：")};
    const char* unitCaptions[] = {UI_TEXT("时"), UI_TEXT("分"), UI_TEXT("秒")};
    // There are two rows (start, stop) of hours, minutes and seconds. Field row*3+unit goes to
    // m_times, and that index is used as the TimeField elsewhere; for example, stop minutes is
    // 1*3+1 = 4. Fields sit in grid columns 1, 3 and 5, with their unit labels in columns 2, 4 and
    // 6.
    for (int row = 0; row < 2; ++row) {
        cutGrid->addWidget(new QLabel(UiText(rowCaptions[row]), cut), row + 1, 0);
        for (int unit = 0; unit < 3; ++unit) {
            auto* field = new QLineEdit(cut);
            field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
            field->setAlignment(Qt::AlignRight);
            // Every key pressed in these six fields passes through this dialog's eventFilter
            // first.
            field->installEventFilter(this);
            m_times[row * 3 + unit] = field;
            cutGrid->addWidget(field, row + 1, 1 + unit * 2);
            cutGrid->addWidget(new QLabel(UiText(unitCaptions[unit]), cut), row + 1, 2 + unit * 2);
        }
    }
    cutGrid->setColumnStretch(7, 1);
    layout->addWidget(cut);

    auto* buttons = new QHBoxLayout;
    m_ok = Button(UI_TEXT("确定"), this);
    m_ok->setDefault(true);  // Enter
    m_cancel = Button(UI_TEXT("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // With SetFixedSize, the dialog takes its layout's size hint and cannot be resized by the
    // user, so it follows the combos' widths after a refill.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm8::Connect()
{
    // UserSelects may change other boxes, so the whole view is resynced after each choice. Because
    // that runs with m_syncing set, the index changes it causes do not come back into this
    // handler.
    for (int i = 0; i < BoxCount; ++i) {
        connect(m_boxes[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (m_syncing)
                return;
            m_model.UserSelects(static_cast<BoxId>(i), index);
            // The encoder rule may have refilled another box.
            SyncFromModel();
        });
    }
    for (int i = 0; i < FilterBoxCount; ++i) {
        connect(m_filters[i], &QCheckBox::toggled, this, [this, i](bool checked) {
            if (!m_syncing)
                m_model.SetFilterChecked(static_cast<FilterBox>(i), checked);
        });
    }
    connect(m_allowCut, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_syncing)
            return;
        // The view is resynced so the time fields follow the model's FieldsEnabled for the new
        // state of the checkbox.
        m_model.Cut().AllowChecked = checked;
        SyncFromModel();
    });
    // Time-field edits are passed on without a resync, so setText never rewrites the field the
    // user is typing in and never moves the cursor.
    for (int i = 0; i < TimeFieldCount; ++i) {
        connect(m_times[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (!m_syncing)
                m_model.Cut().SetField(static_cast<vantrel::TimeField>(i), text.toStdString());
        });
    }
    // The preview opens whatever path the read-only source field shows, as a local file URL.
    connect(m_preview, &QPushButton::clicked, this,
            [this] { m_world.OpenUrl(QUrl::fromLocalFile(m_source->text())); });
    connect(m_ok, &QPushButton::clicked, this, &TForm8::Confirm);
    connect(m_cancel, &QPushButton::clicked, this, &TForm8::reject);
}

void TForm8::PrepareCut(bool singleFile)
{
    m_model.Cut().AllowChecked = false;
    m_model.Cut().AllowEnabled = singleFile;
    SyncFromModel();
}

bool TForm8::RunModal()
{
    // exec blocks until accept or reject. Confirm calls accept only on a Closed outcome, and
    // Cancel calls reject.
    return exec() == QDialog::Accepted;
}

// Runs on every showing, so the skin, the output folder and the last saved choices are read fresh
// each time. A null outputFolder yields an empty folder, and the saved choices are skipped when
// there is no settings file path. The controls are filled before QDialog::showEvent runs.
void TForm8::showEvent(QShowEvent* event)
{
    ApplySavedSkin(this, m_places);
    m_model.Show(m_outputFolder ? m_outputFolder() : std::string());
    if (!m_places.SettingsFile.empty())
        m_model.RestoreUserChoices(TSettingsFile(m_places.SettingsFile).LastChoices());
    SyncFromModel();
    QDialog::showEvent(event);
}

// The filter is installed only on the time fields. Events other than key presses, and keys that
// are not typed characters, get the default handling. A typed character goes to the model: a
// refused key is eaten, and an accepted Enter is eaten too, so the default OK button is not
// pressed. Any other accepted character returns false and reaches the field.
bool TForm8::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Only typed characters count; moving about (arrows, Tab, Delete) and editing commands such
    // as copy and paste are not keys typed into the field.
    if (text.isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        key->key() == Qt::Key_Delete || key->key() == Qt::Key_Escape ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return QDialog::eventFilter(watched, event);
    // toUcs4 yields a character outside the basic plane as one code point; the text is known to be
    // non-empty at this point.
    const char32_t typed = text.toUcs4().value(0);
    if (!m_model.FilterTimeFieldKey(typed))
        return true;  // discarded; the model has said why
    // Enter is accepted by the field but presses nothing.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// m_syncing stays raised for the whole copy, so every setText, setChecked and index change made
// here is ignored by the handlers in Connect.
void TForm8::SyncFromModel()
{
    m_syncing = true;
    m_source->setText(QString::fromStdString(m_model.SourceField()));
    for (int i = 0; i < BoxCount; ++i)
        FillCombo(m_boxes[i], m_model.Box(static_cast<BoxId>(i)));
    for (int i = 0; i < FilterBoxCount; ++i) {
        const TCheckBox& filter = m_model.Filter(static_cast<FilterBox>(i));
        m_filters[i]->setChecked(filter.Checked);
        m_filters[i]->setEnabled(filter.Enabled);
    }
    const TCutFields& cut = m_model.Cut();
    m_allowCut->setChecked(cut.AllowChecked);
    m_allowCut->setEnabled(cut.AllowEnabled);
    for (int i = 0; i < TimeFieldCount; ++i) {
        m_times[i]->setText(QString::fromStdString(cut.Field(static_cast<vantrel::TimeField>(i))));
        m_times[i]->setEnabled(cut.FieldsEnabled());
    }
    m_syncing = false;
}

// The view is resynced whatever the outcome, so the model's state shows even when the dialog stays
// open. Only a Closed outcome goes on to save the choices and accept.
void TForm8::Confirm()
{
    const ConfirmOutcome outcome = m_model.ConfirmSettings();
    SyncFromModel();
    if (outcome != ConfirmOutcome::Closed)
        return;
    // The format and the user's picks are what the chooser and this dialog start on next time;
    // a settings file that cannot be written only loses that.
    try {
        if (!m_places.SettingsFile.empty())
            TSettingsFile(m_places.SettingsFile).SaveLastChoices(m_model.UserChoices());
    } catch (const TIniWriteError&) {
    }
    accept();
}

// The media libraries are loaded from the LibAV folder beside the program on first need; if that
// fails, the facts stay empty. The source is added as a task on a copy of its options. Duration
// and picture are read only when a task index and its first input context exist, and a duration of
// AV_NOPTS_VALUE is skipped.
TSourceFacts TForm8::ProbeSource(const TInputOptions& source)
{
    if (!m_probeComponent.MediaLibrariesLoaded() &&
        !m_probeComponent.LoadMediaLibraries(ProgramFolder() + "/LibAV"))
        return {};
    TInputOptions options = source;
    TSourceFacts facts;
    const int index = m_probeComponent.AddTask(source.FileName, &options);
    if (AVFormatContext* input = index >= 0 ? m_probeComponent.InputFormatContext(index, 0) : nullptr) {
        if (input->duration != AV_NOPTS_VALUE)
            facts.DurationUs = input->duration;
        TAVProbe& probe = m_probeComponent.Probe();
        probe.AttachContext(input);
        if (probe.VideoStreamCount() > 0) {
            TVideoStreamInfo video;
            probe.GetVideoStreamInfo(-1, video);
            facts.Picture = SourcePictureOf(video);
        }
        probe.Close();
    }
    // This runs on every path past the library load, even when AddTask gave no index, so the
    // component holds no task between probes.
    m_probeComponent.ClearTasks();
    return facts;
}

}  // namespace vantrel
