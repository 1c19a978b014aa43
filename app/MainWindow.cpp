// The main window's construction: layout, toolbar and menus, start-up steps, settings file and help.
#include "app/MainWindow.h"

#include "app/AboutForm.h"
#include "app/DroppedFiles.h"
#include "app/Help.h"
#include "app/LauncherProgress.h"
#include "app/PowerWatch.h"
#include "app/QueueStore.h"
#include "app/RunFailures.h"
#include "app/RunNotifier.h"
#include "app/UpdateForm.h"

#include "app/ChooserWindow.h"
#include "app/SettingsWindow.h"
#include "base/ProgramFolder.h"
#include "profiles/SettingsFile.h"
#include "ui/FlowLayout.h"
#include "ui/ProgressDelegate.h"
#include "ui/Skin.h"
#include "ui/ToolbarIcons.h"
#include "ui/TwinButton.h"
#include "ui/UiText.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {
namespace {

// These are indices into the combo lists built in BuildCentralArea, and SetDefaults applies them.
// Reordering an item list there changes which entry becomes the default.
constexpr int kAfterAllDefault = 2;  // "打开文件夹查看转换的文件"
constexpr int kCpuUseDefault = 3;    // "正常转换"
constexpr int kJobsDefault = 0;      // "1个文件"

// The narrowest the job list gets, so that the window fits a 1600x1000 screen at 200 %.
constexpr int kSmallestListWidth = 300;

// A caption and its control, kept together when a row wraps.
QWidget* Captioned(const QString& caption, QWidget* control, QWidget* parent)
{
    // The pair widget lets a flow layout move the caption and its control as one item. The label's
    // buddy makes a mnemonic in the caption focus the control.
    auto* pair = new QWidget(parent);
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, pair);
    label->setBuddy(control);
    layout->addWidget(label);
    control->setParent(pair);
    layout->addWidget(control);
    return pair;
}

QComboBox* Combo(const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    return combo;
}

}  // namespace

// m_mailbox is shared, so the lambdas posting to it hold their own reference to it.
TForm1::TForm1(TOutsideWorld& world, TAppPlaces places)
    : m_world(world), m_places(std::move(places)), m_mailbox(std::make_shared<TUiMailbox>(this))
{
    setObjectName(QStringLiteral("Form1"));
    // BuildToolBar reads the settings file for the skin menu. BuildCentralArea creates the widgets
    // that ReadOutputFolder, SetDefaults and SetAvailability touch below, so both must run before
    // those steps.
    BuildToolBar();
    BuildCentralArea();
    // Beside the toolbar's hover texts, so that they do not hide it.
    m_queueEstimate = new QLabel(statusBar());
    m_queueEstimate->setObjectName(QStringLiteral("queueEstimate"));
    // Permanent widgets sit at the right of the status bar, so temporary status tips do not
    // replace them.
    statusBar()->addPermanentWidget(m_queueEstimate);
    m_watchedFolder = new QLabel(statusBar());
    m_watchedFolder->setObjectName(QStringLiteral("watchedFolder"));
    statusBar()->addPermanentWidget(m_watchedFolder);
    KeepQueue();
    // The folder watch measures time through the world's monotonic clock.
    m_folderWatch = new TFolderWatch([this] { return m_world.MonotonicMs(); }, this);
    connect(m_folderWatch, &TFolderWatch::FilesReady, this, &TForm1::AddWatchedFiles);

    // The player tells the window only that a file has opened (the track bar follows nothing else).
    m_player.SetOnFileOpen([this](TCustomPlayer*, int64_t duration, int, int, int&, int&) {
        PreviewFileOpened(duration);
    });

    // Notifications: progress in the UI thread through the call queue; terminate notifications
    // and log lines, which other threads deliver, posted to it.
    m_component.SetTriggerEventInMainThread(true);
    m_component.OnProgress = [this](TFFBaseComponent*, PProgressInfo info) { OnJobProgress(*info); };
    // The mailbox is captured by value and this as a raw pointer. The destructor closes the
    // mailbox after the run has stopped.
    m_component.OnTerminate = [mailbox = m_mailbox, this](TFFBaseComponent*, const TTerminateInfo& info) {
        mailbox->Post([this, info] { OnJobTerminate(info); });
    };
    // Log lines are not raised in the main thread by the logger; each one is posted through the
    // mailbox instead.
    FFLogger().SetTriggerEventInMainThread(false);
    FFLogger().SetOnLog([mailbox = m_mailbox, this](TFFBaseComponent*, uint32_t threadId, TLogLevel level,
                                                    const std::string& message) {
        // The message becomes a QString in the calling thread, and threadId and level are copied,
        // so the posted call owns everything it uses.
        mailbox->Post([this, threadId, level, text = QString::fromStdString(message)] {
            OnLogLine(threadId, level, text);
        });
    });

    // The start-up steps, in order.
    setWindowTitle(QStringLiteral("Vantrel"));
    ApplySavedSkin(this, m_places);
    m_outputSettings.OutputFile.clear();
    m_paused = false;
    m_jobs.Clear();
    // ReadOutputFolder ends in PlanListedOutputs through ShowOutputFolder, so the folder must be
    // known before the lists are planned.
    ReadOutputFolder();
    SetDefaults();
    ReadSnapshotType();
    m_suppressPreview = false;

    // At start only adding and the settings are enabled, since the list is empty.
    SetAvailability({.Add = true, .Remove = false, .Clear = false, .Convert = false, .Pause = false,
                     .Stop = false, .Move = false, .Settings = true});
    resize(1040, 520);
}

TForm1::~TForm1()
{
    // The run is stopped first. The player's callback is cleared before Close, so nothing the
    // player reports while closing reaches PreviewFileOpened. The mailbox is closed last.
    StopForClose();
    m_player.SetOnFileOpen({});
    m_player.Close(true);
    m_mailbox->Close();
}

void TForm1::SetDialogs(const TDialogs& dialogs)
{
    // ShowUpdateDialog and ShowAboutBox read the dialogs from this copy, and each skips a null
    // one.
    m_dialogs = dialogs;
}

std::string TForm1::OutputFolder() const
{
    return m_outputFolder;
}

void TForm1::BuildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("toolbar"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));

    auto* addMenu = new QMenu(this);
    m_addOne = addMenu->addAction(UiText("添加一个视频文件"), this, &TForm1::AddOneFile);
    m_addOne->setObjectName(QStringLiteral("addOneAction"));
    m_addSeveral = addMenu->addAction(UiText("添加多个视频文件"), this, &TForm1::AddSeveralFiles);
    m_addSeveral->setObjectName(QStringLiteral("addSeveralAction"));
    m_watchAction = addMenu->addAction(UiText("监视文件夹..."), this, &TForm1::ToggleWatchFolder);
    m_watchAction->setObjectName(QStringLiteral("watchAction"));
    m_watchAction->setCheckable(true);
    m_addButton = new QToolButton(bar);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    // The padded caption goes to UiText as it stands; MakeReachable trims it for the accessible
    // name and tooltip.
    m_addButton->setText(UiText("       添加      "));
    m_addButton->setIcon(ToolbarIcon(TToolbarIcon::Add));
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_addButton->setMenu(addMenu);
    // InstantPopup opens the menu on any click, since the button has no action of its own.
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_addButton->setStatusTip(UiText("添加要转换的视频音频文件"));
    bar->addWidget(m_addButton);

    // Adds an action with icon, translated caption and status tip, connects it to slot, and
    // returns it so SetAvailability can enable it later.
    auto action = [&](const char* name, const char* caption, TToolbarIcon icon, const char* hover,
                      void (TForm1::*slot)()) {
        QAction* a = bar->addAction(ToolbarIcon(icon), UiText(caption), this, slot);
        a->setObjectName(QString::fromLatin1(name));
        a->setStatusTip(UiText(hover));
        return a;
    };
    m_remove = action("removeAction", UI_TEXT("移除"), TToolbarIcon::Remove, UI_TEXT("从列表中删除选中的文件"),
                      &TForm1::RemoveSelected);
    m_clear = action("clearAction", UI_TEXT("清空"), TToolbarIcon::Clear, UI_TEXT("清空转换列表"), &TForm1::ClearList);
    bar->addSeparator();
    m_addSeveral->setShortcut(QKeySequence::Open);
    // Added to the window too, so the shortcut of the add-several action works outside the menu.
    addAction(m_addSeveral);  // Ctrl+O works while the menu is closed
    m_convert = action("convertAction", UI_TEXT("转换"), TToolbarIcon::Convert, UI_TEXT("开始转换视频"), &TForm1::Convert);
    m_pause = action("pauseAction", UI_TEXT("暂停"), TToolbarIcon::Pause, UI_TEXT("暂停视频转换"), &TForm1::PauseRun);
    m_stop = action("stopAction", UI_TEXT("停止"), TToolbarIcon::Stop, UI_TEXT("停止视频转换"), &TForm1::StopRun);
    // shortcuts() keeps all three, but MakeReachable shows only the first, Ctrl+Return, in the
    // tooltip.
    m_convert->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter),
                             QKeySequence(Qt::Key_F5)});
    bar->addSeparator();

    auto* skinMenu = new QMenu(this);
    skinMenu->setObjectName(QStringLiteral("skinMenu"));
    // The current skin is ticked.
    auto* skins = new QActionGroup(skinMenu);
    // The settings file is read once, here; a saved skin that matches no entry leaves every entry
    // unticked.
    const std::string current = TSettingsFile(m_places.SettingsFile).Skin();
    for (const TSkinMenuEntry& entry : SkinMenuEntries()) {
        const std::string value(entry.Value);
        // Each entry's value is copied into its own lambda, so the loop variable's lifetime does
        // not matter.
        QAction* choice = skinMenu->addAction(UiText(entry.Caption), this, [this, value] { ChooseSkin(value); });
        choice->setCheckable(true);
        choice->setChecked(value == current);
        skins->addAction(choice);
    }
    auto* skinButton = new QToolButton(bar);
    skinButton->setObjectName(QStringLiteral("skinButton"));
    skinButton->setText(UiText("皮肤"));
    skinButton->setIcon(ToolbarIcon(TToolbarIcon::Skin));
    skinButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    skinButton->setMenu(skinMenu);
    skinButton->setPopupMode(QToolButton::InstantPopup);
    skinButton->setStatusTip(UiText("更换软件外观皮肤"));
    bar->addWidget(skinButton);

    auto* helpMenu = new QMenu(this);
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    QAction* help = helpMenu->addAction(UiText("帮助系统?"), this, &TForm1::OpenHelp);
    help->setObjectName(QStringLiteral("helpSystemAction"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // ApplicationShortcut makes F1 work in any window of the application, not only this one.
    help->setShortcutContext(Qt::ApplicationShortcut);
    addAction(help);  // F1 works while the menu is closed
    helpMenu->addAction(UiText("网上升级..."), this, &TForm1::ShowUpdateDialog)
        ->setObjectName(QStringLiteral("updateAction"));
    helpMenu->addSeparator();
    helpMenu->addAction(UiText("软件网站"), this, &TForm1::OpenWebSite)
        ->setObjectName(QStringLiteral("webSiteAction"));
    helpMenu->addAction(UiText("作者联系信箱"), this, &TForm1::OpenSupportMail)
        ->setObjectName(QStringLiteral("supportMailAction"));
    helpMenu->addSeparator();
    helpMenu->addAction(UiText("查看活动日志..."), this, &TForm1::ShowActivityLog)
        ->setObjectName(QStringLiteral("activityLogAction"));
    helpMenu->addSeparator();
    helpMenu->addAction(UiText("关于软件"), this, &TForm1::ShowAboutBox)
        ->setObjectName(QStringLiteral("aboutAction"));
    auto* helpButton = new QToolButton(bar);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    helpButton->setText(UiText("帮助"));
    helpButton->setIcon(ToolbarIcon(TToolbarIcon::Help));
    helpButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    helpButton->setMenu(helpMenu);
    helpButton->setPopupMode(QToolButton::InstantPopup);
    helpButton->setStatusTip(UiText("软件帮助"));
    bar->addWidget(helpButton);
    // This must run after every button has been added, because it walks bar->actions().
    MakeReachable(bar);
}

void TForm1::MakeReachable(QToolBar* bar)
{
    // Toolbar buttons take no focus by default: here Tab reaches each, and a screen reader and
    // the tooltip name it with its caption and what it does.
    for (QAction* action : bar->actions()) {
        // Separators and plain actions without a QToolButton widget yield null and are skipped.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button)
            continue;
        const QString caption = button->text().trimmed();
        // Buttons added as widgets carry their own status tip; buttons made for actions take the
        // action's.
        const QString hover = button->statusTip().isEmpty() ? action->statusTip() : button->statusTip();
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(caption);
        button->setAccessibleDescription(hover);
        // Example: caption "Convert" with a hover text and a shortcut gives "Convert: hover
        // (Ctrl+Return)"; with no hover text the tip is the caption alone.
        QString tip = hover.isEmpty() ? caption : caption + QStringLiteral(": ") + hover;
        // The add, skin and help buttons have no default action, so their tips show no key.
        const QKeySequence key = button->defaultAction() ? button->defaultAction()->shortcut() : QKeySequence();
        if (!key.isEmpty())
            tip += QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')');
        button->setToolTip(tip);
    }
}

void TForm1::BuildCentralArea()
{
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    // The player panel stands left of the job list.
    columns->addWidget(BuildPreviewArea(), 0, Qt::AlignTop);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);

    m_jobList = new QTableView(central);
    m_jobList->setObjectName(QStringLiteral("jobList"));
    m_jobList->setModel(&m_jobs);
    m_jobList->setItemDelegateForColumn(TJobListModel::Progress, new TProgressDelegate(m_jobList));
    m_jobList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected to be joined; the other actions use the current one.
    m_jobList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_jobList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_jobList->setShowGrid(true);
    m_jobList->setWordWrap(false);
    m_jobList->verticalHeader()->hide();
    // Rows are fixed at 20 pixels; the user cannot resize them.
    m_jobList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_jobList->verticalHeader()->setMinimumSectionSize(20);
    m_jobList->verticalHeader()->setDefaultSectionSize(20);
    m_jobList->horizontalHeader()->setHighlightSections(false);
    // A long name keeps its beginning and its end; the name column takes the room the window gives.
    m_jobList->setTextElideMode(Qt::ElideMiddle);
    // Example: frame width 1 and column widths summing to 700 give listWidth 702, so the minimum
    // becomes min(300, 702) = 300.
    int listWidth = 2 * m_jobList->frameWidth();
    for (int column = 0; column < TJobListModel::ColumnCount; ++column) {
        m_jobList->setColumnWidth(column, TJobListModel::ColumnWidth(column));
        listWidth += TJobListModel::ColumnWidth(column);
    }
    // Only the Source column stretches; the others keep the widths set in the loop above.
    m_jobList->horizontalHeader()->setSectionResizeMode(TJobListModel::Source, QHeaderView::Stretch);
    // The window opens wide enough for every column; a small screen may narrow the list further,
    // the name column giving way first.
    m_jobList->setMinimumWidth(std::min(kSmallestListWidth, listWidth));
    // One stop for Tab: the arrows move inside the list.
    m_jobList->setTabKeyNavigation(false);
    m_jobList->setAccessibleName(UiText("转换列表"));
    BuildListMenu();
    // Every selection change reloads the preview. A click on the already selected row changes no
    // selection, so clicked covers that case, unless m_previewLoadedByPress is set.
    connect(m_jobList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { RowSelected(); });
    connect(m_jobList, &QTableView::clicked, this, [this] {
        if (!m_previewLoadedByPress)
            RowSelected();
    });
    // Both the viewport and the view go through this window's eventFilter: the viewport for mouse
    // presses, the view for keys.
    m_jobList->viewport()->installEventFilter(this);
    m_jobList->installEventFilter(this);  // the player's keys
    connect(m_jobList, &QTableView::doubleClicked, this, &TForm1::ShowInformation);
    left->addWidget(m_jobList, 1);
    // The first callback reports whether adding is allowed now, read from the add button that
    // SetAvailability enables; the second adds the dropped paths.
    new TFileDropFilter(
        m_jobList->viewport(), [this] { return m_addButton->isEnabled(); },
        [this](const QStringList& paths) { AddFiles(paths); });

    // The rows under the list wrap when the window is narrow.
    auto* listButtons = new TFlowLayout;
    m_moveUpButton = new TTwinButton(UiText("上移"), central);
    m_moveUpButton->setObjectName(QStringLiteral("moveUpButton"));
    m_moveDownButton = new TTwinButton(UiText("下移"), central);
    m_moveDownButton->setObjectName(QStringLiteral("moveDownButton"));
    m_removeButton = new TTwinButton(UiText("移除"), central);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_clearButton = new TTwinButton(UiText("清空"), central);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_infoButton = new QPushButton(UiText("信息"), central);
    m_infoButton->setObjectName(QStringLiteral("infoButton"));
    connect(m_moveUpButton->Live(), &QPushButton::clicked, this, &TForm1::MoveUp);
    connect(m_moveDownButton->Live(), &QPushButton::clicked, this, &TForm1::MoveDown);
    connect(m_removeButton->Live(), &QPushButton::clicked, this, &TForm1::RemoveSelected);
    connect(m_clearButton->Live(), &QPushButton::clicked, this, &TForm1::ClearList);
    connect(m_infoButton, &QPushButton::clicked, this, &TForm1::ShowInformation);
    // Nothing to tell about in an empty list.
    m_infoButton->setEnabled(false);
    // The info button is enabled whenever the model has rows, rechecked after inserts, removals
    // and resets.
    const auto rowsChanged = [this] { m_infoButton->setEnabled(m_jobs.Rows() > 0); };
    connect(&m_jobs, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(&m_jobs, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(&m_jobs, &QAbstractItemModel::modelReset, this, rowsChanged);
    m_joinButton = new QPushButton(UiText("合并为一个文件"), central);
    m_joinButton->setObjectName(QStringLiteral("joinButton"));
    connect(m_joinButton, &QPushButton::clicked, this, &TForm1::JoinSelected);
    // The buttons flow in the order of this list.
    for (QWidget* button : {static_cast<QWidget*>(m_moveUpButton), static_cast<QWidget*>(m_moveDownButton),
                            static_cast<QWidget*>(m_removeButton), static_cast<QWidget*>(m_clearButton),
                            static_cast<QWidget*>(m_infoButton), static_cast<QWidget*>(m_joinButton)})
        listButtons->addWidget(button);
    left->addLayout(listButtons);

    auto* folderRow = new QHBoxLayout;
    m_outputFolderField = new QLineEdit(central);
    m_outputFolderField->setObjectName(QStringLiteral("outputFolderField"));
    m_outputFolderField->setReadOnly(true);
    m_browseButton = new QPushButton(UiText("浏览..."), central);
    m_browseButton->setObjectName(QStringLiteral("browseButton"));
    m_openFolderButton = new QPushButton(UiText("打开"), central);
    m_openFolderButton->setObjectName(QStringLiteral("openFolderButton"));
    connect(m_browseButton, &QPushButton::clicked, this, &TForm1::BrowseOutputFolder);
    connect(m_openFolderButton, &QPushButton::clicked, this, &TForm1::OpenOutputFolder);
    folderRow->addWidget(new QLabel(UiText("输出文件存放目录："), central));
    folderRow->addWidget(m_outputFolderField, 1);
    folderRow->addWidget(m_browseButton);
    folderRow->addWidget(m_openFolderButton);
    left->addLayout(folderRow);

    auto* choices = new TFlowLayout(16);
    m_ifExistsCombo = Combo({UiText("自动生成相应的新文件名"), UiText("直接覆盖该文件")}, central);
    m_ifExistsCombo->setObjectName(QStringLiteral("ifExistsCombo"));
    // Changing the overwrite choice replans the output names of the listed jobs.
    connect(m_ifExistsCombo, &QComboBox::currentIndexChanged, this, [this] { PlanListedOutputs(); });
    m_afterAllCombo = Combo({UiText("无任何操作"), UiText("直接关闭计算机"),
                             UiText("打开文件夹查看转换的文件"), UiText("运行命令...")},
                            central);
    m_afterAllCombo->setObjectName(QStringLiteral("afterAllCombo"));
    // activated fires only on a user's choice, so SetDefaults' setCurrentIndex does not run
    // AfterAllChosen.
    connect(m_afterAllCombo, &QComboBox::activated, this, &TForm1::AfterAllChosen);
    choices->addWidget(Captioned(UiText("如果输出文件存在："), m_ifExistsCombo, central));
    choices->addWidget(Captioned(UiText("全部文件转换完毕后："), m_afterAllCombo, central));

    // How many files convert at once and how much of the CPU they take, beside each other.
    QStringList jobCounts;
    // Ten entries for 1 to 10 files; index n stands for n + 1 files, so kJobsDefault 0 means one
    // at a time.
    for (int jobs = 1; jobs <= 10; ++jobs)
        jobCounts << UiText("%n个文件", jobs);
    m_cpuUseCombo = Combo({UiText("闲置时进行"), UiText("CPU占用最低"), UiText("CPU占用一般"),
                           UiText("正常转换")},
                          central);
    m_cpuUseCombo->setObjectName(QStringLiteral("cpuUseCombo"));
    m_jobsCombo = Combo(jobCounts, central);
    m_jobsCombo->setObjectName(QStringLiteral("jobsCombo"));
    choices->addWidget(Captioned(UiText("同时转换："), m_jobsCombo, central));
    choices->addWidget(Captioned(UiText("CPU占用："), m_cpuUseCombo, central));

    m_trashSourcesBox = new QCheckBox(UiText("转换并校验成功后将源文件移到回收站"), central);
    m_trashSourcesBox->setObjectName(QStringLiteral("trashSourcesBox"));
    m_pauseOnBatteryBox = new QCheckBox(UiText("使用电池时暂停转换"), central);
    m_pauseOnBatteryBox->setObjectName(QStringLiteral("pauseOnBatteryBox"));
    // Checked by default only when a battery is found.
    m_pauseOnBatteryBox->setChecked(HasBattery());
    choices->addWidget(m_trashSourcesBox);
    choices->addWidget(m_pauseOnBatteryBox);
    left->addLayout(choices);

    setCentralWidget(central);
}

void TForm1::BuildListMenu()
{
    // With ActionsContextMenu, the actions added to the view make up its right-click menu.
    m_jobList->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_convertAgain = new QAction(UiText("重新转换"), m_jobList);
    m_convertAgain->setObjectName(QStringLiteral("convertAgainAction"));
    connect(m_convertAgain, &QAction::triggered, this, &TForm1::ConvertSelectedAgain);
    m_jobList->addAction(m_convertAgain);
    auto* remove = new QAction(UiText("移除"), m_jobList);
    remove->setObjectName(QStringLiteral("removeRowsAction"));
    remove->setShortcut(QKeySequence::Delete);
    // WidgetShortcut limits Delete to when the list has focus.
    remove->setShortcutContext(Qt::WidgetShortcut);
    // SetAvailability never disables this action, so the check mirrors the toolbar's remove state
    // before acting.
    connect(remove, &QAction::triggered, this, [this] {
        if (m_remove->isEnabled())
            RemoveSelected();
    });
    m_jobList->addAction(remove);
}

void TForm1::ReadOutputFolder()
{
    std::string error;
    // An error is shown, yet the returned folder is still displayed below.
    const std::string folder = TSettingsFile(m_places.SettingsFile).StartupOutputFolder(error);
    if (!error.empty())
        m_world.ShowMessage(this, QString::fromStdString(error), QStringLiteral("Vantrel"),
                            TOutsideWorld::Icon::Warning);
    ShowOutputFolder(folder);
}

void TForm1::ShowOutputFolder(const std::string& folder)
{
    m_outputFolder = folder;
    m_outputFolderField->setText(QString::fromStdString(folder));
    // Outputs of the listed jobs are replanned against the new folder.
    PlanListedOutputs();
}

void TForm1::SetDefaults()
{
    m_afterAllCombo->setCurrentIndex(kAfterAllDefault);
    m_cpuUseCombo->setCurrentIndex(kCpuUseDefault);
    m_jobsCombo->setCurrentIndex(kJobsDefault);
}

void TForm1::ChooseSkin(const std::string& value)
{
    TSettingsFile settings(m_places.SettingsFile);
    try {
        settings.SaveSkin(value);
    } catch (const TIniWriteError& error) {
        m_world.ShowMessage(this, QString::fromUtf8(error.what()), QStringLiteral("Vantrel"),
                            TOutsideWorld::Icon::Warning);
    }
    // The look follows the entry at once, even when the file refused to keep it.
    ApplySkin(this, value, m_places.ProgramFolder);
}

void TForm1::BrowseOutputFolder()
{
    // An empty result means the dialog was cancelled, and nothing changes.
    const QString chosen = m_world.ChooseFolder(this, UiText("选择输出文件存放目录"),
                                                QString::fromStdString(m_outputFolder));
    if (chosen.isEmpty())
        return;
    const std::string folder = chosen.toStdString();
    // A folder that takes no file is said at once, not when a run starts.
    if (const int error = OutputFolderError(folder); error != 0) {
        m_world.ShowMessage(this, FolderNotWritableText(chosen, error), UiText("提示"), TOutsideWorld::Icon::Warning);
        return;
    }
    try {
        if (!TSettingsFile(m_places.SettingsFile).SaveOutputFolder(folder))
            return;  // only a folder that exists is taken
    } catch (const TIniWriteError& error) {
        m_world.ShowMessage(this, QString::fromUtf8(error.what()), QStringLiteral("Vantrel"),
                            TOutsideWorld::Icon::Warning);
    }
    ShowOutputFolder(folder);
}

void TForm1::OpenOutputFolder()
{
    // Opens the folder as shown in the field, as a local file URL.
    OpenOrReport(m_world, QUrl::fromLocalFile(m_outputFolderField->text()), UiText("输出文件夹"), this);
}

void TForm1::ShowActivityLog()
{
    if (!m_logWindow) {
        m_logWindow = new TActivityLogWindow(m_log, this);
        m_logWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Shown and raised on every call, so a log window already open comes to the front.
    m_logWindow->show();
    m_logWindow->raise();
}

void TForm1::OpenHelp()
{
    // The qualified name calls the free function; an unqualified call would pick this member.
    vantrel::OpenHelp(m_world, m_places, this);
}

void TForm1::OpenWebSite()
{
    vantrel::OpenWebSite(m_world, this);
}

void TForm1::OpenSupportMail()
{
    WriteSupportMail(m_world, this);
}

void TForm1::ShowUpdateDialog()
{
    if (m_dialogs.Update)
        m_dialogs.Update->exec();
}

void TForm1::ShowAboutBox()
{
    if (m_dialogs.About)
        m_dialogs.About->exec();
}

void TForm1::SetAvailability(const TAvailability& a)
{
    m_addButton->setEnabled(a.Add);
    m_addOne->setEnabled(a.Add);
    m_addSeveral->setEnabled(a.Add);
    m_remove->setEnabled(a.Remove);
    m_removeButton->SetAvailable(a.Remove);
    m_clear->setEnabled(a.Clear);
    m_clearButton->SetAvailable(a.Clear);
    m_convert->setEnabled(a.Convert);
    m_pause->setEnabled(a.Pause);
    m_stop->setEnabled(a.Stop);
    m_moveUpButton->SetAvailable(a.Move);
    m_moveDownButton->SetAvailable(a.Move);
    m_joinButton->setEnabled(a.Move);
    m_convertAgain->setEnabled(a.Move);
    m_browseButton->setEnabled(a.Settings);
    m_ifExistsCombo->setEnabled(a.Settings);
    m_cpuUseCombo->setEnabled(a.Settings);
    m_jobsCombo->setEnabled(a.Settings);
}

void TForm1::SetRemoveAvailable(bool available)
{
    // Changes only the two remove controls and leaves every other control as it is.
    m_remove->setEnabled(available);
    m_removeButton->SetAvailable(available);
}

bool TForm1::AllowedToCloseDuringRun()
{
    // True only when the user confirms.
    return m_world.AskOkCancel(
        this, UiText("正在转换文件。确实要停止转换并关闭窗口吗？已转换的部分会保存在带“未完成”标记的文件中。"),
        UiText("提示信息"), TOutsideWorld::Icon::Warning);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // During a run the user is asked first; then the run is stopped and waited for, the player
    // closed, and the window goes.
    if (m_running && !m_closing && !AllowedToCloseDuringRun()) {
        event->ignore();
        return;
    }
    // The destructor runs StopForClose and Close again, so both are reached twice on an accepted
    // close.
    StopForClose();
    m_player.Close(true);
    event->accept();
}

}  // namespace vantrel
