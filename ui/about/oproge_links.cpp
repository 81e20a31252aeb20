// The about window's links: the home page and a mail to the author, opened by the desktop.

#include "ui/about/oproge.h"

#include "platform/platform.h"
#include "ui/about/about_texts.h"

#include <QUrl>

namespace ui {

using namespace abouttext;

void oProge::Label1_Click()
{
    platform::current().openUrl(QUrl(text(HomePage)));
}

void oProge::Label2_Click()
{
    platform::current().openUrl(
        QUrl("mailto:" + text(MailAddress) + "?Subject=" + text(MailSubject)));
}

} // namespace ui
