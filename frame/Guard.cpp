/*
 * Shows failure texts, punctuated first, through Cues().
 */
#include "frame/Guard.h"

#include "frame/Cues.h"

namespace portena {

QString ErrorBoxText(const QString& failureText) {
    // back() needs a non-empty text; "!" and ")" sort before "." and stay bare.
    if (!failureText.isEmpty() && failureText.back() > QLatin1Char('.')) {
        return failureText + QLatin1Char('.');
    }
    return failureText;
}

void ShowErrorBox(const QString& failureText) {
    Cues().ShowError(ErrorBoxText(failureText));
}

} // namespace portena
