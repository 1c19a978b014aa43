// TForm7: the format chooser "选择转换格式" on screen, a view that displays and drives the
// TFormatChooser model.
#pragma once

#include "app/AppPlaces.h"
#include "app/OutsideWorld.h"
#include "profiles/FormatChooser.h"

#include <QDialog>

#include <array>
#include <string>

class QEventLoop;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace vantrel {

class TForm8;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    // `settings` is the main window's pending OutputSettings; "下一步" runs `settingsDialog`.
    TForm7(TOutputSettings& settings, TForm8& settingsDialog, TOutsideWorld& world, TAppPlaces places);
    ~TForm7() override;

    // Shows the chooser modally until a format is confirmed in the settings dialog (true) or the
    // chooser is cancelled (false). The chooser hides while the settings dialog shows and comes
    // back when that is cancelled.
    bool RunModal();

    const TFormatChooser& Model() const { return m_model; }

    QTabWidget* Pages() const { return m_pages; }
    QListWidget* PageList(int page) const { return m_lists.at(page); }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* CancelButton() const { return m_cancel; }

public slots:
    // Escape and the window frame cancel, like "取消".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void SyncFromModel();
    void GoOn();
    void Finish();

    TForm8& m_settingsDialog;
    TOutsideWorld& m_world;
    TAppPlaces m_places;
    TFormatChooser m_model;
    QEventLoop* m_loop = nullptr;  // the running RunModal
    bool m_syncing = false;
    bool m_picturesDrawn = false;

    QTabWidget* m_pages = nullptr;
    std::array<QListWidget*, 4> m_lists{};
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace vantrel
