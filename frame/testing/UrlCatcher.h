#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace portena::testing {

// Catches the addresses handed to the desktop (http, https and file) for as long as it lives;
// the offscreen platform would open nothing.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    TUrlCatcher() {
        for (const QString& scheme : Schemes) {
            QDesktopServices::setUrlHandler(scheme, this, "open");
        }
    }
    ~TUrlCatcher() override {
        for (const QString& scheme : Schemes) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    TUrlCatcher(const TUrlCatcher&) = delete;
    TUrlCatcher& operator=(const TUrlCatcher&) = delete;

    // Each address fully encoded, in the order handed over.
    QStringList Opened;

public slots:
    void open(const QUrl& url) { Opened << url.toString(QUrl::FullyEncoded); }

private:
    inline static const QStringList Schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                               QStringLiteral("file")};
};

} // namespace portena::testing
