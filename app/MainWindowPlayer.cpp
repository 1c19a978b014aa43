// The main window's player panel: the video panel, track bar and picture buttons, loading the
// selected row's file paused, and snapshots with their settings menu.
#include "app/MainWindow.h"

#include "app/SnapshotFiles.h"
#include "app/SnapshotSound.h"
#include "base/MainThread.h"
#include "base/ProgramFolder.h"
#include "profiles/SettingsFile.h"
#include "ui/PictureButton.h"
#include "ui/PlayerIcons.h"
#include "ui/TrackBar.h"
#include "ui/VideoPanel.h"
#include "ui/UiText.h"

#include <QActionGroup>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace vantrel {
namespace {

// Its width also sets the track bar's width and range and the width of the button strip, so the
// bar starts with one step per pixel of the panel's width.
constexpr QSize kVideoPanelSize(313, 190);
constexpr int kTrackBarTicks = 5;
constexpr int kPositionUpdateMs = 100;  // the track bar and time move at most ten times a second
constexpr int64_t kKeySeekStep = 5000000;  // Left and Right, microseconds
// Shown in the status bar only after a snapshot file has been written.
QString SnapshotTakenMessage() { return UiText("已经为您捕获视频快照，您可以点击“快照设置”按钮打开快照目录查看图片。"); }

// "00:01:05" for 65.9 s; unknown times read as 0.
QString ClockText(int64_t microseconds)
{
    // Hours do not wrap: the format gives at least two digits, so 100 hours reads 100:00:00.
    const int64_t seconds = std::max<int64_t>(0, microseconds) / 1000000;
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                             static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

}  // namespace

// Every member it creates is used unguarded by the loading, position, button and snapshot methods
// below, so this must run before any of them.
QWidget* TForm1::BuildPreviewArea()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("previewArea"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_videoPanel = new TVideoPanel(kVideoPanelSize, area);
    m_videoPanel->setObjectName(QStringLiteral("videoPanel"));
    m_videoPanel->setAccessibleName(UiText("视频画面"));
    m_videoPanel->setToolTip(UiText("空格键：播放/暂停；←/→：后退/前进5秒；Home：回到开头"));
    layout->addWidget(m_videoPanel);

    m_trackBar = new TTrackBar(area);
    m_trackBar->setObjectName(QStringLiteral("trackBar"));
    m_trackBar->setAccessibleName(UiText("播放进度"));
    m_trackBar->setFixedWidth(kVideoPanelSize.width());
    // PreviewFileOpened later resets the maximum to the bar's actual width.
    m_trackBar->setRange(0, kVideoPanelSize.width());
    m_trackBar->setTickInterval(kTrackBarTicks);
    // The press pauses or resumes the player and the release seeks to the dragged point.
    m_trackBar->OnPress = [this] { TrackBarPressed(); };
    m_trackBar->OnRelease = [this] { TrackBarReleased(); };
    layout->addWidget(m_trackBar);
    // Reads 00:00:00 / 00:00:00 until a file reports its duration.
    m_timeLabel = new QLabel(ClockText(0) + QStringLiteral(" / ") + ClockText(0), area);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setAccessibleName(UiText("播放时间"));
    m_timeLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_timeLabel);
    layout->addWidget(BuildPlayerButtons(area));
    layout->addStretch(1);

    // The player draws into the panel, which Qt paints; keys there work as in the list.
    m_player.SetPictureSink(m_videoPanel);
    // When the panel's drawing size changes, the player draws its current picture again at the new
    // size.
    m_videoPanel->OnDrawingSizeChanged = [this] { m_player.Redraw(); };
    // Key presses on the panel go through eventFilter to PreviewKey, just as keys in the job list
    // do.
    m_videoPanel->installEventFilter(this);
    m_positionTimer = new QTimer(this);
    // Single shot, restarted by each ShowPreviewPosition: while it runs, PreviewPositionChanged
    // only stores the position, and the timeout shows the latest one, so the last position before
    // a pause still appears.
    m_positionTimer->setSingleShot(true);
    m_positionTimer->setInterval(kPositionUpdateMs);
    connect(m_positionTimer, &QTimer::timeout, this, [this] { ShowPreviewPosition(); });

    // Built once here because it fills m_snapshotTypeActions, which TickSnapshotType and
    // ChooseSnapshotType index.
    m_snapshotMenu = BuildSnapshotMenu();
    m_snapshotSound = new TSnapshotSound(m_places.ProgramFolder, this);
    return area;
}

QWidget* TForm1::BuildPlayerButtons(QWidget* parent)
{
    auto* strip = new TButtonStrip(parent);
    strip->setObjectName(QStringLiteral("playerButtons"));
    strip->setFixedWidth(kVideoPanelSize.width());
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 4, 4, 4);
    // Each button gets its hint, its object name, the two pictures PlayerIcon gives for false and
    // true, and a click wired to the given member slot.
    auto button = [&](const char* name, const char* hint, TPlayerIcon icon, void (TForm1::*slot)()) {
        auto* b = new TPictureButton(UiText(hint), strip);
        b->setObjectName(QString::fromLatin1(name));
        b->SetPictures(PlayerIcon(icon, false), PlayerIcon(icon, true));
        connect(b, &QAbstractButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    m_playButton = button("playButton", UI_TEXT("播放"), TPlayerIcon::Play, &TForm1::PlayPreview);
    m_pauseButton = button("pauseButton", UI_TEXT("暂停"), TPlayerIcon::Pause, &TForm1::PausePreview);
    // Shown pressed while the preview plays; their tips name the key that does the same.
    m_playButton->setCheckable(true);
    m_playButton->setToolTip(UiText("播放（空格键）"));
    m_pauseButton->setToolTip(UiText("暂停（空格键）"));
    m_stopButton = button("stopButton", UI_TEXT("停止"), TPlayerIcon::Stop, &TForm1::StopPreview);
    m_soundButton = button("soundButton", UI_TEXT("声音/静音"), TPlayerIcon::Sound, &TForm1::ToggleMute);
    // The stretch pushes the two snapshot buttons to the right end of the strip.
    row->addStretch(1);
    m_snapshotButton = button("snapshotButton", UI_TEXT("捕捉快照"), TPlayerIcon::Snapshot, &TForm1::TakeSnapshot);
    m_snapshotSettingsButton =
        button("snapshotSettingsButton", UI_TEXT("快照设置"), TPlayerIcon::SnapshotSettings, &TForm1::ShowSnapshotMenu);
    return strip;
}

QMenu* TForm1::BuildSnapshotMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("snapshotMenu"));
    menu->addAction(UiText("打开快照目录"), this, &TForm1::OpenSnapshotFolder)
        ->setObjectName(QStringLiteral("openSnapshotFolderAction"));
    menu->addAction(UiText("设置快照目录"), this, &TForm1::SetSnapshotFolder)
        ->setObjectName(QStringLiteral("setSnapshotFolderAction"));
    menu->addSeparator();
    QMenu* types = menu->addMenu(UiText("快照保存类型"));
    types->setObjectName(QStringLiteral("snapshotTypeMenu"));
    auto* group = new QActionGroup(types);
    group->setExclusive(true);
    for (size_t i = 0; i < SnapshotTypes().size(); ++i) {
        const TSnapshotTypeEntry& entry = SnapshotTypes()[i];
        QAction* action = types->addAction(UiText(entry.MenuText));
        // The object name takes the first three characters of the entry's value.
        action->setObjectName(QStringLiteral("snapshotType") + QString::fromLatin1(entry.Value.data(), 3));
        action->setCheckable(true);
        // The first entry stays ticked only until ReadSnapshotType ticks the saved type when the
        // menu opens.
        action->setChecked(i == 0);
        group->addAction(action);
        // The index is captured by value, so each action saves its own entry.
        connect(action, &QAction::triggered, this, [this, i] { ChooseSnapshotType(static_cast<int>(i)); });
        // The actions keep the same order as SnapshotTypes, which lets the other snapshot methods
        // use one index for both.
        m_snapshotTypeActions[i] = action;
    }
    return menu;
}

// --- Loading the preview

void TForm1::LoadPreview()
{
    // The track bar and the time follow playback; the end of a file rests on its last picture.
    m_player.SetOnPosition([this](TCustomPlayer*, int64_t position) { PreviewPositionChanged(position); });
    // The state events keep the play button in step and handle the end of the file.
    m_player.SetOnState([this](TCustomPlayer*, TPlayState state) { PreviewStateChanged(state); });
    m_player.SetOnHook({});
    // If the libraries cannot be loaded, nothing is opened and whatever the player holds stays as
    // it is.
    if (!m_player.MediaLibrariesLoaded() && !m_player.LoadMediaLibraries(ProgramFolder() + "/LibAV"))
        return;
    // The state event of a pause reaches the window later than the pause itself: whether the
    // file is held is asked of the player directly.
    if (m_player.FileOpened() && !m_player.Paused()) {
        m_player.Pause();
        // Lets the playing threads settle on the pause; the main-thread queue is served meanwhile.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 50)
            CheckSynchronize(std::chrono::milliseconds(5));
    }
    OpenPreview();
}

void TForm1::OpenPreview()
{
    // Open closes the file before and waits for its threads, so quick selections never stack players.
    m_previewEnded = false;
    // Set before Open so that a position shown before the first report from the new file reads 0.
    m_previewPosition = 0;
    // A failed open only writes the player's error text to the log.
    if (!m_player.Open(m_previewFile.toStdString(), 0, true))
        m_log.Append(QString::fromStdString(m_player.LastErrorText()));
}

void TForm1::ClosePreview()
{
    // The panel goes black as the player lets go of it.
    m_player.Close(true);
    m_previewEnded = false;
    ShowPreviewPlaying(false);
}

void TForm1::PreviewFileOpened(int64_t duration)
{
    // The maximum becomes the bar's current width, so each step of the bar stands for duration
    // divided by width.
    m_previewDuration = duration;
    m_previewPosition = 0;
    m_trackBar->setTickInterval(kTrackBarTicks);
    m_trackBar->setMaximum(m_trackBar->width());
    m_trackBar->setValue(0);
    ShowPreviewPosition();
}

void TForm1::PreviewPositionChanged(int64_t position)
{
    // The position is always stored, but it is shown at once only when the timer is idle;
    // otherwise the timeout shows it.
    m_previewPosition = position;
    if (!m_positionTimer->isActive())
        ShowPreviewPosition();
}

void TForm1::ShowPreviewPosition()
{
    const QString text = ClockText(m_previewPosition) + QStringLiteral(" / ") + ClockText(m_previewDuration);
    const int maximum = m_trackBar->maximum();
    // The product is taken before the division to keep precision: 30 s of a 120 s file on a
    // 313-step bar gives 30000000 * 313 / 120000000 = 78. A zero or unknown duration gives 0 with
    // no division, and the clamp keeps positions past the end at the maximum.
    const int value = m_previewDuration > 0
                          ? static_cast<int>(std::clamp<int64_t>(m_previewPosition * maximum / m_previewDuration, 0, maximum))
                          : 0;
    // When nothing visible would change, it returns without restarting the timer, so quiet
    // playback lets the timer stop; while the bar is held its value does not count.
    if (text == m_timeLabel->text() && (m_trackBar->Held() || value == m_trackBar->value()))
        return;
    m_timeLabel->setText(text);
    // A held bar is left where the user's drag puts it.
    if (!m_trackBar->Held())
        m_trackBar->setValue(value);
    // The next change waits for the interval.
    m_positionTimer->start();
}

void TForm1::PreviewStateChanged(TPlayState state)
{
    // The button shows pressed only for psPlay and psResume; every other state releases it.
    ShowPreviewPlaying(state == psPlay || state == psResume);
    if (state != psEnd)
        return;
    // Rests on the last picture. Done from the event loop: this notification may arrive while a
    // player command waits.
    m_previewEnded = true;
    // The queued call checks the flag again, because a seek, an open or a close in between clears
    // it, and then the end is not applied.
    QTimer::singleShot(0, this, [this] {
        if (!m_previewEnded)
            return;
        m_player.Pause();
        // Shows the full duration at the end even if the last report fell short of it.
        if (m_previewDuration > 0)
            m_previewPosition = m_previewDuration;
        ShowPreviewPosition();
        ShowPreviewPlaying(false);
    });
}

void TForm1::ShowPreviewPlaying(bool playing)
{
    m_playButton->setChecked(playing);
}

void TForm1::SeekPreview(int64_t position)
{
    if (!m_player.FileOpened())
        return;
    // For example, 125 s in a 120 s file becomes 120 s, and -3 s becomes 0; with an unknown
    // duration only the lower bound applies.
    if (m_previewDuration > 0)
        position = std::min(position, m_previewDuration);
    position = std::max<int64_t>(0, position);
    // Clearing the flag cancels a pending end handler and makes Space pause instead of starting
    // again.
    m_previewEnded = false;
    m_player.Seek(0, false, position);
    // Stored at once, so repeated Left or Right presses step from the target even before the
    // player reports a new position.
    m_previewPosition = position;
    ShowPreviewPosition();
}

bool TForm1::PreviewKey(int key)
{
    // With no file opened every key is left to the widget; a true result tells eventFilter to
    // swallow the key.
    if (!m_player.FileOpened())
        return false;
    switch (key) {
    case Qt::Key_Space:
        // After the end the player sits paused, and PlayPreview then starts again from 0.
        if (m_player.Paused() || m_previewEnded)
            PlayPreview();
        else
            PausePreview();
        return true;
    case Qt::Key_Left:
        // At 3 s this asks for -2 s, which SeekPreview clamps to 0.
        SeekPreview(m_previewPosition - kKeySeekStep);
        return true;
    case Qt::Key_Right:
        SeekPreview(m_previewPosition + kKeySeekStep);
        return true;
    case Qt::Key_Home:
        SeekPreview(0);
        return true;
    default:
        return false;
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_jobList || watched == m_videoPanel) && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // Only keys without modifiers are taken, so combinations such as Shift+Left still reach
        // the list.
        if (press->modifiers() == Qt::NoModifier && PreviewKey(press->key()))
            return true;
    }
    // Mouse presses arrive at the list's viewport, not at the list itself.
    if (watched == m_jobList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The flag is set here and cleared on release; m_previewLoadedByPress is cleared at
            // each press.
            m_listPressed = true;
            m_previewLoadedByPress = false;
            // A press where no row is hit closes the player.
            const auto* press = static_cast<QMouseEvent*>(event);
            if (!m_jobList->indexAt(press->position().toPoint()).isValid())
                ClosePreview();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_listPressed = false;
        }
    }
    // Every event is passed on, including presses that closed the preview, so the list still
    // handles them.
    return QMainWindow::eventFilter(watched, event);
}

// --- Track bar and buttons

void TForm1::TrackBarPressed()
{
    // Pausing while the user drags keeps playback from fighting the bar.
    m_player.TogglePause();
}

void TForm1::TrackBarReleased()
{
    // Plays on from the chosen point.
    m_player.Pause();
    // The maximum is at least 1 to avoid dividing by zero; step 156 of 313 in a 120 s file seeks
    // to 120000000 * 156 / 313 = 59808306 µs.
    const int64_t maximum = std::max(1, m_trackBar->maximum());
    SeekPreview(m_previewDuration * m_trackBar->value() / maximum);
    // Playback resumes after a release whatever the state was before the press.
    m_player.Resume();
}

void TForm1::PlayPreview()
{
    // After the end, play starts again from the beginning.
    if (m_previewEnded)
        SeekPreview(0);
    m_player.Resume();
    // Focus returns to the list, so Space and the arrows keep working through its event filter.
    m_jobList->setFocus();
}

void TForm1::PausePreview()
{
    m_player.Pause();
    m_jobList->setFocus();
}

void TForm1::StopPreview()
{
    // With no selected row this does nothing; otherwise the same file is closed and opened again
    // at the start.
    if (SelectedRow() < 0)
        return;
    m_player.Close(true);
    OpenPreview();
}

void TForm1::ToggleMute()
{
    // The button pictures follow the player's mute state as read back after the change.
    m_player.SetMute(!m_player.Mute());
    ShowSoundPictures();
}

void TForm1::ShowSoundPictures()
{
    const TPlayerIcon icon = m_player.Mute() ? TPlayerIcon::Muted : TPlayerIcon::Sound;
    m_soundButton->SetPictures(PlayerIcon(icon, false), PlayerIcon(icon, true));
}

// --- Snapshots

void TForm1::ShowSettingsError(const std::exception& error)
{
    m_world.ShowMessage(this, QString::fromUtf8(error.what()), QStringLiteral("Vantrel"), TOutsideWorld::Icon::Warning);
}

// On a read error the message is shown and an empty folder is returned, which makes callers stop.
std::string TForm1::SnapshotFolder()
{
    try {
        return TSettingsFile(m_places.SettingsFile).SnapshotFolder();
    } catch (const TIniWriteError& error) {
        ShowSettingsError(error);
        return {};
    }
}

void TForm1::TickSnapshotType(const std::string& value)
{
    // Every action whose entry has the same Type is ticked; in the exclusive group the last one
    // ticked stays checked.
    const TSnapshotTypeEntry& entry = SnapshotTypeOf(value);
    for (size_t i = 0; i < SnapshotTypes().size(); ++i)
        if (SnapshotTypes()[i].Type == entry.Type)
            m_snapshotTypeActions[i]->setChecked(true);
}

void TForm1::ReadSnapshotType()
{
    try {
        TickSnapshotType(TSettingsFile(m_places.SettingsFile).SnapshotPicture());
    } catch (const TIniWriteError& error) {
        // When the settings cannot be read, BMP is ticked before the error is shown.
        TickSnapshotType("BMP");
        ShowSettingsError(error);
    }
}

void TForm1::ChooseSnapshotType(int entry)
{
    const TSnapshotTypeEntry& type = SnapshotTypes()[static_cast<size_t>(entry)];
    m_snapshotTypeActions[static_cast<size_t>(entry)]->setChecked(true);
    try {
        // The ticked action changes even if saving fails.
        TSettingsFile(m_places.SettingsFile).SaveSnapshotPicture(std::string(type.Value));
    } catch (const TIniWriteError& error) {
        ShowSettingsError(error);
    }
}

void TForm1::ShowSnapshotMenu()
{
    // Read again on every opening, so the ticks match the settings file rather than the last
    // choice.
    ReadSnapshotType();
    m_snapshotMenu->popup(QCursor::pos());
}

void TForm1::OpenSnapshotFolder()
{
    const std::string folder = SnapshotFolder();
    // An empty folder means reading failed, and that was already reported.
    if (!folder.empty())
        OpenOrReport(m_world, QUrl::fromLocalFile(QString::fromStdString(folder)), UiText("快照文件夹"), this);
}

void TForm1::SetSnapshotFolder()
{
    // The dialog starts in the current folder; cancelling returns an empty string and leaves the
    // setting unchanged.
    const QString chosen = m_world.ChooseFolder(this, UiText("选择快照文件存放目录"),
                                                QString::fromStdString(SnapshotFolder()));
    if (chosen.isEmpty())
        return;
    try {
        TSettingsFile(m_places.SettingsFile).SaveSnapshotFolder(chosen.toStdString());
    } catch (const TIniWriteError& error) {
        ShowSettingsError(error);
    }
}

void TForm1::TakeSnapshot()
{
    // 1. A copy of the picture on show: the player reuses its bitmap.
    TBitmap picture;
    {
        int64_t pts = 0;
        const TBitmap* shown = m_player.CurrentFrame(pts);
        // A shown picture of zero size leaves the copy empty, and the method then stops after
        // reading the settings.
        picture.SetSize(shown->Width(), shown->Height());
        if (!picture.Empty())
            std::memcpy(picture.Bits(), shown->Bits(), static_cast<size_t>(shown->Stride()) * shown->Height());
    }
    // 2. and 3. The folder and the type, with their repairs.
    const std::string folder = SnapshotFolder();
    // BMP is the type used when the settings cannot be read.
    std::string value = "BMP";
    try {
        value = TSettingsFile(m_places.SettingsFile).SnapshotPicture();
    } catch (const TIniWriteError& error) {
        ShowSettingsError(error);
    }
    // The menu ticks follow the saved type even when no snapshot is written.
    TickSnapshotType(value);
    // Checked only after reading the settings, so their errors are still shown.
    if (picture.Empty() || folder.empty())
        return;

    // 4. The first free name, then the picture in the chosen format.
    const TSnapshotTypeEntry& type = SnapshotTypeOf(value);
    // completeBaseName drops only the last suffix: "clip.part.mp4" gives "clip.part".
    const std::string base = QFileInfo(m_previewFile).completeBaseName().toStdString();
    // An empty path means no free name could be taken in the folder.
    const std::string path = ReserveSnapshotName(folder, base, type.Extension);
    std::string error;
    if (path.empty())
        error = "Cannot create a file in " + folder;
    else
        WriteSnapshot(picture, type.Type, path, error);
    // Any failure is logged and shown, and neither the sound nor the status message follows.
    if (!error.empty()) {
        m_log.Append(QString::fromStdString(error));
        m_world.ShowMessage(this, QString::fromStdString(error), QStringLiteral("Vantrel"),
                            TOutsideWorld::Icon::Warning);
        return;
    }
    // 5. The shutter sound and the word in the status bar.
    m_snapshotSound->Play();
    statusBar()->showMessage(SnapshotTakenMessage());
}

}  // namespace vantrel
