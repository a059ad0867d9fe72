/*
 * Joins server and path constants into URLs for the menu and passes a given URL on to Qt's desktop
 * service.
 */
#include "shell/Shell.h"

#include <QDesktopServices>
#include <QString>

#include <string_view>

#include "tracking/WebAddresses.h"

namespace portena {

namespace {

// A string_view need not end in a NUL, so sizes are passed; StrictMode yields an invalid QUrl for
// a malformed address.
QUrl UrlOf(std::string_view server, std::string_view path = {}) {
    QString text = QString::fromLatin1(server.data(), static_cast<qsizetype>(server.size()));
    text += QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl(text, QUrl::StrictMode);
}

} // namespace

void OpenInShell(const QUrl& target) {
    // Whether a browser or an editor could be started is the desktop's matter.
    static_cast<void>(QDesktopServices::openUrl(target));
}

QUrl CarrierHomePageUrl() {
    return UrlOf(CarrierWebServer, CarrierHomePagePath);
}

QUrl CarrierTrackingPageUrl() {
    return UrlOf(CarrierWebServer, CarrierTrackingPagePath);
}

QUrl MakerHomePageUrl() {
    return UrlOf(MakerHomePage);
}

} // namespace portena
