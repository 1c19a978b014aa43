/*
 * Shows the catalogue pages as tabs of icon lists and passes every click, tab change and button
 * press to the TFormatChooser model. SyncFromModel then sets the tab and the selections from the
 * model, with m_syncing keeping the widget signals it causes from feeding back. RunModal runs its
 * own QEventLoop, which Finish quits. GoOn steps the model, which may hide the chooser and run the
 * settings dialog through the callback given to it, and the chooser is shown again while the model
 * stays visible. Entry icons are drawn on the first show only.
 */
#include "app/ChooserWindow.h"

#include "app/FormatIcons.h"
#include "app/SettingsWindow.h"
#include "profiles/Catalogue.h"
#include "profiles/FormatTable.h"
#include "profiles/SettingsFile.h"
#include "ui/Skin.h"
#include "ui/UiText.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vantrel {
namespace {

// What tells formats of one caption apart ("MPEG-4视频格式" twice): the preselected video and
// audio encoders, the frame size and the container.
QString FormatDetails(int formatType)
{
    // An unknown format type gives empty details, so the tooltip shows just the caption.
    const TFormatRow* row = FindFormatRow(formatType);
    if (!row)
        return {};
    const auto chosen = [row](BoxId box) {
        const TBoxContents contents = BoxContents(*row, box);
        // The box's Default indexes its Items; at() throws if it is out of range.
        return UiText(contents.Items.at(contents.Default));
    };
    return UiText("视频：%1，%2；音频：%3；文件：%4")
        .arg(chosen(BoxId::VideoEncoder), chosen(BoxId::FrameSize), chosen(BoxId::AudioEncoder),
             QString::fromUtf8(row->FileExtension.data(), static_cast<int>(row->FileExtension.size())).mid(1).toUpper());
}

QListWidget* EntryList(const TCataloguePage& page, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(60, 60));
    list->setGridSize(QSize(132, 112));
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    // The entry at position p on a page stands for format type page.Base + p, both here and for
    // its icon.
    for (int position = 0; position < page.EntryCount(); ++position) {
        auto* item = new QListWidgetItem(UiText(page.EntryCaptions[position]), list);
        item->setToolTip(item->text() + QLatin1Char('\n') + FormatDetails(page.Base + position));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Every caption has its whole cell, so a long one wraps onto a second line rather than
        // being cut to the first caption's width.
        item->setSizeHint(list->gridSize() - QSize(4, 4));
    }
    return list;
}

}  // namespace

TForm7::TForm7(TOutputSettings& settings, TForm8& settingsDialog, TOutsideWorld& world, TAppPlaces places)
    : m_settingsDialog(settingsDialog),
      m_world(world),
      m_places(std::move(places)),
      m_model(
          settings,
          [this](std::string_view text, std::string_view title) {
              // The model's messages appear as information boxes over the chooser.
              m_world.ShowMessage(this, UiText(text), UiText(title), TOutsideWorld::Icon::Information);
          },
          [this] {
              // The chooser hides before the settings dialog runs, and the model gets that
              // dialog's RunModal result.
              hide();
              return m_settingsDialog.RunModal();
          })
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(UiText("选择转换格式"));
    // The chooser starts on the format last confirmed in an earlier run.
    if (!m_places.SettingsFile.empty())
        m_model.StartOn(TSettingsFile(m_places.SettingsFile).LastChoices().FormatType);
    BuildLayout();
    // Syncing after the layout exists makes the tab and the selection show the model's start.
    SyncFromModel();
}

TForm7::~TForm7() = default;

void TForm7::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(UiText("请选择您要转换的影片格式："), this));
    m_pages = new QTabWidget(this);
    const auto pages = CataloguePages();
    for (int page = 0; page < CataloguePageCount; ++page) {
        m_lists[page] = EntryList(pages[page], m_pages);
        // The viewport filter lets eventFilter see clicks on empty space, which currentRowChanged
        // never reports.
        m_lists[page]->viewport()->installEventFilter(this);
        m_pages->addTab(m_lists[page], UiText(pages[page].Caption));
        connect(m_lists[page], &QListWidget::currentRowChanged, this, [this, page](int row) {
            // Rows from pages that are not active, a cleared row of -1, and changes made by
            // SyncFromModel itself are all ignored.
            if (!m_syncing && row >= 0 && page == m_model.ActivePage())
                m_model.SelectEntry(row);
        });
    }
    layout->addWidget(m_pages, 1);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (m_syncing)
            return;
        // The model decides the resulting state, and the sync then shows the tab and selections it
        // settled on.
        m_model.SwitchToPage(page);
        SyncFromModel();
    });

    auto* buttons = new QHBoxLayout;
    m_next = new QPushButton(UiText("下一步"), this);
    m_next->setDefault(true);  // Enter
    m_cancel = new QPushButton(UiText("取消"), this);
    // With auto-default off on both buttons, Enter triggers "下一步" as the only default, whichever
    // button has focus.
    m_next->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, &TForm7::GoOn);
    connect(m_cancel, &QPushButton::clicked, this, &TForm7::reject);
    setFixedSize(720, 520);
}

bool TForm7::RunModal()
{
    m_model.Show();
    setWindowModality(Qt::ApplicationModal);
    show();
    // A loop of its own rather than exec(): the chooser hides while the settings dialog runs,
    // and hiding must not end its modal run.
    QEventLoop loop;
    m_loop = &loop;
    // The loop returns only when Finish quits it.
    loop.exec(QEventLoop::DialogExec);
    // Clearing the pointer makes a later Finish outside a run only hide the chooser.
    m_loop = nullptr;
    // Every result except ChooserCancelled counts as confirmed.
    return m_model.ChooserResult() != ChooserCancelled;
}

void TForm7::showEvent(QShowEvent* event)
{
    // The entries' pictures are drawn when they are first needed, not while the program starts.
    if (!m_picturesDrawn) {
        const auto pages = CataloguePages();
        for (int page = 0; page < CataloguePageCount; ++page)
            for (int position = 0; position < m_lists[page]->count(); ++position)
                m_lists[page]->item(position)->setIcon(FormatIcon(pages[page].Base + position));
        // Later shows only reapply the skin.
        m_picturesDrawn = true;
    }
    ApplySavedSkin(this, m_places);
    QDialog::showEvent(event);
}

void TForm7::reject()
{
    // The model records the cancel, and Finish hides the chooser and ends the running loop.
    m_model.Cancel();
    Finish();
}

void TForm7::GoOn()
{
    m_model.GoOn();
    // When the settings dialog is cancelled, the model stays visible and the chooser returns;
    // otherwise the run ends.
    if (m_model.Visible())
        show();
    else
        Finish();
}

void TForm7::Finish()
{
    hide();
    if (m_loop)
        m_loop->quit();
}

bool TForm7::eventFilter(QObject* watched, QEvent* event)
{
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (!release && !doubleClick)
        return QDialog::eventFilter(watched, event);
    // Only the active page's viewport is handled; events on the other viewports pass through
    // unchanged.
    QListWidget* list = m_lists[m_model.ActivePage()];
    if (watched != list->viewport())
        return QDialog::eventFilter(watched, event);
    // The position is in viewport coordinates, which is what indexAt expects.
    const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QModelIndex hit = list->indexAt(position);
    if (hit.isValid())
        m_model.SelectEntry(hit.row());
    else if (release)
        m_model.ClickEmptySpace();
    SyncFromModel();
    if (doubleClick) {
        GoOn();
        // The double-click is consumed after GoOn, so the list never handles it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm7::SyncFromModel()
{
    // The flag makes the currentRowChanged and currentChanged handlers ignore the signals raised
    // below.
    m_syncing = true;
    m_pages->setCurrentIndex(m_model.ActivePage());
    for (int page = 0; page < CataloguePageCount; ++page) {
        const std::optional<int> selected = m_model.SelectedPosition(page);
        // Row -1 clears the current item, and clearSelection also removes any highlight that is
        // left behind.
        m_lists[page]->setCurrentRow(selected.value_or(-1));
        if (!selected)
            m_lists[page]->clearSelection();
    }
    m_syncing = false;
}

}  // namespace vantrel
