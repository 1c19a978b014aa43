// TForm8: the output-settings dialog "选项设置" on screen, a view that displays and drives the
// TSettingsDialog model.
#pragma once

#include "app/AppPlaces.h"
#include "app/OutsideWorld.h"
#include "conversion/FFmpegVCL.h"
#include "profiles/SettingsDialog.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vantrel {

class TForm8 : public QDialog {
    Q_OBJECT
public:
    // `settings` is the main window's pending OutputSettings, `outputFolder` reads the folder it
    // shows; the skin is read from the settings file of `places` whenever the dialog shows.
    TForm8(TOutputSettings& settings, std::function<std::string()> outputFolder, TOutsideWorld& world,
           TAppPlaces places);

    // The main window's step before each add: "允许截取视频" unchecked, and enabled only when a
    // single file is added.
    void PrepareCut(bool singleFile);
    // Shows the dialog modally; true when the user confirmed valid settings.
    bool RunModal();

    const TSettingsDialog& Model() const { return m_model; }

    QLineEdit* SourceField() const { return m_source; }
    QComboBox* Box(BoxId box) const { return m_boxes[static_cast<int>(box)]; }
    QCheckBox* Filter(FilterBox filter) const { return m_filters[static_cast<int>(filter)]; }
    QCheckBox* AllowCut() const { return m_allowCut; }
    QLineEdit* TimeField(vantrel::TimeField field) const { return m_times[static_cast<int>(field)]; }
    QPushButton* PreviewButton() const { return m_preview; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void Connect();
    // Every control shows what the model holds.
    void SyncFromModel();
    void Confirm();
    // The source's duration as the conversion component sees it, from the dialog's own component,
    // and its pictures.
    TSourceFacts ProbeSource(const TInputOptions& source);

    TOutsideWorld& m_world;
    std::function<std::string()> m_outputFolder;
    TAppPlaces m_places;
    TFFmpegVCL m_probeComponent;
    TSettingsDialog m_model;
    bool m_syncing = false;  // true while the view copies the model, so no change counts as the user's

    QLineEdit* m_source = nullptr;
    std::array<QComboBox*, BoxCount> m_boxes{};
    std::array<QCheckBox*, FilterBoxCount> m_filters{};
    QCheckBox* m_allowCut = nullptr;
    std::array<QLineEdit*, TimeFieldCount> m_times{};
    QPushButton* m_preview = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace vantrel
