// TForm1: the main window: toolbar, job list, output folder and after-all choices, the player
// panel with its snapshots, and the conversion run over the job list.
//
// The window owns the conversion component and the pending OutputSettings that the format chooser
// (TForm7) and the settings dialog (TForm8) fill while a file is added. Everything it does runs in
// the UI thread: progress arrives there through the main-thread call queue, terminate notifications
// and log lines (which come from other threads) are posted to it through a mailbox.
#pragma once

#include "app/ActivityLog.h"
#include "app/FolderWatch.h"
#include "app/AppPlaces.h"
#include "app/JobListModel.h"
#include "app/OutsideWorld.h"
#include "app/RunNotifier.h"
#include "app/SleepLock.h"
#include "app/UiMailbox.h"
#include "conversion/FFmpegVCL.h"
#include "conversion/OutputCheck.h"
#include "conversion/OutputNamePlan.h"
#include "conversion/QueueEstimate.h"
#include "media/FFmpegLogger.h"
#include "player/FFPlay.h"
#include "profiles/EngineOptions.h"
#include "profiles/OutputSettings.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QMenu;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;

namespace vantrel {

class TForm4;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TLauncherProgress;
class TRunNotifier;
class TQueueStore;
class TPowerWatch;
struct TSavedRow;
class TTwinButton;
class TPictureButton;
class TSnapshotSound;
class TTrackBar;
class TVideoPanel;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `world` answers every request to the outside world; the settings file of `places`
    // gives the output folder and the skin.
    TForm1(TOutsideWorld& world, TAppPlaces places);
    ~TForm1() override;

    // The dialogs the window opens, created after it.
    struct TDialogs {
        TForm4* About = nullptr;
        TForm6* Update = nullptr;
        TForm7* Chooser = nullptr;
        TForm8* Settings = nullptr;
        TForm9* Information = nullptr;
    };
    void SetDialogs(const TDialogs& dialogs);

    TOutputSettings& OutputSettings() { return m_outputSettings; }
    std::string OutputFolder() const;

    const TJobListModel& Jobs() const { return m_jobs; }
    QTableView* JobList() const { return m_jobList; }
    const TActivityLog& ActivityLog() const { return m_log; }
    const QString& PreviewFile() const { return m_previewFile; }
    bool Paused() const { return m_paused; }
    bool Stopped() const { return m_stopped; }

    // The player panel.
    TFFPlayer& Player() { return m_player; }
    TVideoPanel* VideoPanel() const { return m_videoPanel; }
    TTrackBar* TrackBar() const { return m_trackBar; }
    // Elapsed and total time of the preview ("00:00:05 / 00:00:08").
    QLabel* TimeLabel() const { return m_timeLabel; }
    QMenu* SnapshotMenu() const { return m_snapshotMenu; }

public slots:
    void AddOneFile();
    void AddSeveralFiles();
    // Files and folders dropped on the list or named on the command line, added as a batch
    // (folders searched for media files); nothing while files cannot be added.
    void AddFiles(const QStringList& paths);
    // "监视文件夹...": chooses a folder and the format its new files are converted with; when a
    // folder is watched, stops watching it.
    void ToggleWatchFolder();
    // Files a later start of the program handed over: the window comes to the front and adds
    // them as a batch once no dialog of its own is open.
    void TakeFilesFromAnotherStart(const QStringList& paths);
    void RemoveSelected();
    void ClearList();
    // "转换": starts a run, or resumes a paused one.
    void Convert();
    void PauseRun();
    void StopRun();
    void MoveUp();
    void MoveDown();
    // "合并为一个文件": the selected rows become one job whose output joins their sources in
    // list order, with the first row's settings.
    void JoinSelected();
    // "信息" and double-clicks on a row.
    void ShowInformation();
    void BrowseOutputFolder();
    void OpenOutputFolder();
    void ShowActivityLog();
    void OpenHelp();
    void OpenWebSite();
    void OpenSupportMail();
    // "网上升级..." and "关于软件".
    void ShowUpdateDialog();
    void ShowAboutBox();
    // After a program that ended during a run: offers its job list back and goes on converting
    // the rows it had not finished; declining forgets the list.
    void OfferRestore();

    // The player panel's buttons and the snapshot menu.
    void PlayPreview();
    void PausePreview();
    void StopPreview();
    void ToggleMute();
    void TakeSnapshot();
    void ShowSnapshotMenu();
    void OpenSnapshotFolder();
    void SetSnapshotFolder();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up and layout (MainWindow.cpp).
    void BuildToolBar();
    void MakeReachable(QToolBar* bar);
    void BuildCentralArea();
    QWidget* BuildPreviewArea();
    // The list's own menu and keys: "重新转换", and Delete for "移除".
    void BuildListMenu();
    void ReadOutputFolder();
    void SetDefaults();
    void ChooseSkin(const std::string& value);
    void ShowOutputFolder(const std::string& folder);

    // The job list (MainWindowJobs.cpp).
    bool EnsureMediaLibraries();
    bool TableFull();
    // Probes, creates the task and its output, named in `names`, and appends the row; the
    // outcome of one file.
    enum class AddOutcome { Added, Skipped, BatchEnds };
    AddOutcome AddFile(const std::string& source, AddMode mode, TOutputNamePlan& names);
    // True, with a message and a log line, for a path that is there but is no regular file.
    bool RefusedAsNoRegularFile(const QString& path);
    // The files that are media the libraries read, before any format is asked for; the others
    // are logged and named in one message. Missing files stay, for the add's own rule.
    QStringList MediaFilesOf(const QStringList& files);
    void AddFilesWhenNoDialogIsOpen(const QStringList& paths);
    // Runs the chooser once for the batch and adds `files` in row order.
    void AddBatch(const QStringList& files);
    void RowSelected();
    void SelectRow(int row);
    int SelectedRow() const;
    void MoveSelected(int step);
    void OpenInformationDialog(const QString& source);
    void LogBlock(const QString& line);
    // Adds the watched folder's ready files as rows and converts them, once no run is going on.
    void AddWatchedFiles();

    // The player panel (MainWindowPlayer.cpp).
    QWidget* BuildPlayerButtons(QWidget* parent);
    QMenu* BuildSnapshotMenu();
    void LoadPreview();
    // Opens the preview file paused in the video panel; a failure goes to the activity log.
    void OpenPreview();
    void ClosePreview();
    void PreviewFileOpened(int64_t duration);
    void PreviewPositionChanged(int64_t position);
    void PreviewStateChanged(TPlayState state);
    // Shows the position on the track bar (unless the user holds the knob) and in the time label.
    void ShowPreviewPosition();
    void ShowPreviewPlaying(bool playing);
    // Moves the preview to `position` (microseconds), keeping it playing or paused.
    void SeekPreview(int64_t position);
    bool PreviewKey(int key);
    void TrackBarPressed();
    void TrackBarReleased();
    void ShowSoundPictures();
    void ReadSnapshotType();
    void ChooseSnapshotType(int entry);
    void TickSnapshotType(const std::string& value);
    // The snapshot folder as a snapshot uses it (created, and written when it was missing);
    // empty after a settings-file error, which has been shown.
    std::string SnapshotFolder();
    void ShowSettingsError(const std::exception& error);

    // The output names (MainWindowRun.cpp): a run names the rows' outputs in row order, each
    // name given once, and the rows show the names they will get.
    IfOutputExists OutputRule() const;
    // Where a row's output goes before the plan: its stored name in the output folder, with a
    // "(New_n)" taken back to the plain name, since the files there may have changed.
    std::string PlannedOutput(const TJobEntry& entry) const;
    // The name of one more file of the run, reserved in `names`; a name that avoids the source or
    // another output of the run is logged.
    std::string ReserveOutputName(TOutputNamePlan& names, const std::string& planned, const std::string& source);
    // The plan holding the names the listed rows get, each row showing its own.
    TOutputNamePlan PlanListedOutputs();
    // An empty plan that knows every source of the list, so that no output replaces one.
    TOutputNamePlan RunNamePlan() const;

    // The run (MainWindowRun.cpp).
    void StartRun();
    void ResumeRun();
    // Makes the tasks of the rows still to convert; false, every such row failed, when the
    // output folder takes no file.
    bool RebuildTasks();
    // Makes the task of one row; false when the row failed.
    bool AddRowTask(int row, TOutputNamePlan& names);
    // A row that "转换" converts: one not done yet (ready, failed, stopped).
    bool ToConvert(int row) const;
    // The row reads "失败" with `reason` as its tooltip; the log keeps the reason and the
    // engine's own text.
    void FailRow(int row, const QString& reason, const QString& engineText = {});
    // A completed job's file takes its output's name; false, the row failed, when it cannot.
    bool PromoteOutput(int taskIndex, int row);
    // A stopped job's row says how much its kept file holds and under which name.
    void DescribeStoppedOutput(int taskIndex, int row);
    // "重新转换": the selected rows are converted again by the next run.
    void ConvertSelectedAgain();
    // Whether the user lets the window close while a run converts.
    bool AllowedToCloseDuringRun();
    bool AddJoinedInputs(int task, const TJobEntry& entry);
    // What a job's output should hold; a joined job lasts as long as its sources together.
    static TOutputExpectation JobExpectation(const TJobEntry& job);
    void OnJobProgress(const TProgressInfo& info);
    void OnJobTerminate(const TTerminateInfo& info);
    void OnAllDone();
    // The remaining times of the converting rows and, in the status bar, of the whole queue.
    void ShowEstimates();
    // Holds a sleep inhibitor lock until the run ends; logs one line when there is none.
    void KeepAwakeDuringRun();
    void ClearEstimates();
    // Keeps the source's date on a completed output and checks it; the row says the outcome.
    void FinishCompletedJob(int taskIndex, int row, const std::vector<TStreamSpan>& spans);
    void RunAfterAllAction();
    // The job list kept across program runs (MainWindowQueue.cpp).
    void KeepQueue();
    void RestoreRow(const TSavedRow& saved);
    // A row a continued run leaves as it is: one the interrupted run had finished.
    bool KeepsRestoredState(int row) const;

    // The dock's progress and the end-of-run notification (MainWindowDesktop.cpp).
    void TellDesktopRunStarts();
    void TellDesktopRunEnded();
    TRunCounts RunCounts() const;
    // "运行命令...": asks for the command line when the entry is picked; runs it after a run.
    void AfterAllChosen(int entry);
    void RunCommandAfterAll();
    // Pauses a run on battery or in power-saver mode and resumes it when that ends.
    void PowerChanged(bool saving);
    // Moves a verified job's sources to the trash; the row's tooltip says where they went.
    void TrashSourcesOf(int row, const TJobEntry& job);
    void OnLogLine(uint32_t threadId, TLogLevel level, const QString& message);
    void StopForClose();
    int RowOfTask(int taskIndex) const;

    // Which actions can be used (toolbar and list buttons).
    struct TAvailability {
        bool Add, Remove, Clear, Convert, Pause, Stop, Move, Settings;
    };
    void SetAvailability(const TAvailability& availability);
    void SetRemoveAvailable(bool available);
    bool Converting() const;

    TOutsideWorld& m_world;
    TAppPlaces m_places;
    TDialogs m_dialogs;
    PUiMailbox m_mailbox;

    // --- Window state, UI thread only.
    TOutputSettings m_outputSettings;
    std::string m_outputFolder;
    QString m_previewFile;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_running = false;
    bool m_closing = false;
    bool m_suppressPreview = false;
    // A mouse press in the list that changed the row has loaded the preview; its click does not again.
    bool m_listPressed = false;
    bool m_previewLoadedByPress = false;
    int64_t m_previewDuration = 0;  // of the file last opened in the player, microseconds
    int64_t m_previewPosition = 0;  // the last position the player reported, microseconds
    bool m_previewEnded = false;    // resting on the last picture after the end of the file
    QTimer* m_positionTimer = nullptr;  // holds position updates to at most ten a second
    TActivityLog m_log;
    TJobListModel m_jobs;
    std::vector<int> m_taskRows;  // the row of each task of the current run
    std::vector<TJobEntry> m_taskOptions;  // each task's options, with the output name it got
    std::vector<std::string> m_stagedOutputs;  // the marked name each task writes until it completes
    std::vector<int64_t> m_convertedUs;        // each task's last reported converted time
    TQueueEstimate m_estimate;             // by task index
    std::unique_ptr<TSleepLock> m_sleepLock;  // held while a run is active
    std::unique_ptr<TLauncherProgress> m_launcher;
    std::unique_ptr<TRunNotifier> m_notifier;
    std::unique_ptr<TQueueStore> m_queueStore;
    std::unique_ptr<TPowerWatch> m_powerWatch;
    bool m_pausedForPower = false;
    bool m_continuing = false;  // the run being started continues a restored list
    QPointer<TActivityLogWindow> m_logWindow;

    // --- Controls.
    QToolButton* m_addButton = nullptr;
    QAction* m_addOne = nullptr;
    QAction* m_addSeveral = nullptr;
    QAction* m_watchAction = nullptr;
    TFolderWatch* m_folderWatch = nullptr;
    QAction* m_remove = nullptr;
    QAction* m_clear = nullptr;
    QAction* m_convert = nullptr;
    QAction* m_pause = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_convertAgain = nullptr;
    QTableView* m_jobList = nullptr;
    TTwinButton* m_moveUpButton = nullptr;
    TTwinButton* m_moveDownButton = nullptr;
    TTwinButton* m_removeButton = nullptr;
    TTwinButton* m_clearButton = nullptr;
    QPushButton* m_infoButton = nullptr;
    QPushButton* m_joinButton = nullptr;
    QLineEdit* m_outputFolderField = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_openFolderButton = nullptr;
    QComboBox* m_ifExistsCombo = nullptr;
    QComboBox* m_afterAllCombo = nullptr;
    // Set to their defaults at every start; available as the other run settings are.
    QComboBox* m_cpuUseCombo = nullptr;
    QComboBox* m_jobsCombo = nullptr;
    QCheckBox* m_trashSourcesBox = nullptr;  // off at every start
    QCheckBox* m_pauseOnBatteryBox = nullptr;  // on at every start where there is a battery
    QLabel* m_powerNote = nullptr;  // in the status bar while a run waits for power
    QLabel* m_queueEstimate = nullptr;  // in the status bar
    QLabel* m_watchedFolder = nullptr;  // in the status bar while a folder is watched
    TVideoPanel* m_videoPanel = nullptr;
    TTrackBar* m_trackBar = nullptr;
    QLabel* m_timeLabel = nullptr;
    TPictureButton* m_playButton = nullptr;
    TPictureButton* m_pauseButton = nullptr;
    TPictureButton* m_stopButton = nullptr;
    TPictureButton* m_soundButton = nullptr;
    TPictureButton* m_snapshotButton = nullptr;
    TPictureButton* m_snapshotSettingsButton = nullptr;
    QMenu* m_snapshotMenu = nullptr;
    std::array<QAction*, 4> m_snapshotTypeActions{};
    TSnapshotSound* m_snapshotSound = nullptr;

    // The preview player (FFPlayer2); closed in the destructor, before the panel it draws into goes.
    TFFPlayer m_player;

    // Declared last: destroyed first, while everything its notifications touch still exists.
    TFFmpegVCL m_component;
};

}  // namespace vantrel
