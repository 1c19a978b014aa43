// TForm4: the about box "关于软件": the program's name, version, authors and addresses.
#pragma once

#include "app/AppPlaces.h"

#include <QDialog>

namespace vantrel {

class TOutsideWorld;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(TOutsideWorld& world, TAppPlaces places = TAppPlaces::Installed(),
                    QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ColourLinks();
    void OpenLink(const QString& link);

    TOutsideWorld& m_world;
    TAppPlaces m_places;
};

}  // namespace vantrel
