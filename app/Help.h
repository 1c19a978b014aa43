// The help and contact entries of the main window: the user guide, the web site and the support mail.
#pragma once

#include "app/AppPlaces.h"

#include <QUrl>

class QWidget;

namespace vantrel {

class TOutsideWorld;

// help/index.html in the program folder, the user guide the program ships.
QUrl HelpFileUrl(const TAppPlaces& places);
QUrl WebSiteUrl();
QUrl SupportMailUrl();

// "帮助系统?" and F1: opens the user guide with the desktop's viewer. A guide that is missing or
// that nothing can open is reported in a message box.
void OpenHelp(TOutsideWorld& world, const TAppPlaces& places = TAppPlaces::Installed(),
              QWidget* parent = nullptr);
// "软件网站": the product's web site in the browser.
void OpenWebSite(TOutsideWorld& world, QWidget* parent = nullptr);
// "作者联系信箱": a new mail to the support address in the mail program.
void WriteSupportMail(TOutsideWorld& world, QWidget* parent = nullptr);

}  // namespace vantrel
