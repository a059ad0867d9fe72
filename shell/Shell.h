#pragma once

#include <QUrl>

namespace portena {

// Hands a document or a web address to the desktop; the outcome is not examined.
void OpenInShell(const QUrl& target);

// The pages of the help menu, built from tracking/WebAddresses.h.
QUrl CarrierHomePageUrl();
QUrl CarrierTrackingPageUrl();
QUrl MakerHomePageUrl();

} // namespace portena
