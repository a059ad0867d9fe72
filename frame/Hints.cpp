#include "frame/Hints.h"

#include <QTextDocument>
#include <QWidget>

namespace portena {

void SetHint(QWidget* control, const QString& hint) {
    if (hint.isEmpty()) {
        control->setToolTip(QString());
        control->setToolTipDuration(-1);
        return;
    }
    // A hint is plain text whatever it holds; its line feeds are line breaks.
    const QString shown = Qt::mightBeRichText(hint)
                              ? QStringLiteral("<p style='white-space:pre'>") +
                                    hint.toHtmlEscaped() + QStringLiteral("</p>")
                              : hint;
    control->setToolTip(shown);
    control->setToolTipDuration(HintHidePauseMs);
}

} // namespace portena
