#include "frame/Hints.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

#include "frame/Look.h"

namespace portena {

namespace {

// The program's style with its hint delay.
class THintTimingStyle : public QProxyStyle {
public:
    THintTimingStyle() : QProxyStyle(BaseStyleKey()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return HintShowDelayMs;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void InstallHintTimings(QApplication& app) {
    // The program's own style, whatever style the desktop asks for; the application takes
    // ownership of it and keeps the desktop's palette.
    app.setStyle(new THintTimingStyle);
}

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
