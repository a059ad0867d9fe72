/*
 * Answers a few style queries itself and passes the others to the base style through QProxyStyle.
 */
#include "frame/ProgramStyle.h"

#include <QApplication>
#include <QDialogButtonBox>

#include "frame/Hints.h"
#include "frame/Look.h"

namespace portena {

// Given a key, QProxyStyle creates and owns that base style itself.
TProgramStyle::TProgramStyle() : QProxyStyle(BaseStyleKey()) {}

int TProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return HintShowDelayMs;
    case SH_DialogButtonLayout:
        return QDialogButtonBox::WinLayout;
    // 0 means false: QComboBox then honours maxVisibleItems, which a popup-style list ignores.
    case SH_ComboBox_Popup:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QIcon TProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                  const QWidget* widget) const {
    // Must return before the base style is asked, since asking is what builds the icon.
    if (icon == SP_ToolBarHorizontalExtensionButton) {
        return {};
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void InstallProgramStyle(QApplication& app) {
    app.setStyle(new TProgramStyle);
}

} // namespace portena
