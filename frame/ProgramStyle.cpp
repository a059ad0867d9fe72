/*
 * Answers a few of Qt's style questions itself and hands all others to the proxied base style, so
 * a widget that asks for a hint, an icon or a drawing passes through these overrides first.
 */
#include "frame/ProgramStyle.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QStyleOptionMenuItem>

#include "frame/Hints.h"
#include "frame/Look.h"

namespace portena {

// Given a key, the proxy makes the base style itself and owns it.
TProgramStyle::TProgramStyle() : QProxyStyle(BaseStyleKey()) {}

int TProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return HintShowDelayMs;
    case SH_DialogButtonLayout:
        return QDialogButtonBox::WinLayout;
    case SH_ComboBox_Popup:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QIcon TProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                  const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton) {
        return {};
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void TProgramStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // The cast gives null for other option types; disabled items fall through and stay
    // unhighlighted.
    if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) != 0 &&
        (item->state & State_Enabled) != 0) {
        // The option is const and the caller's, so the added flag goes on a copy; Fusion
        // highlights an item only when it is both selected and sunken.
        QStyleOptionMenuItem marked = *item;
        marked.state |= State_Sunken;
        QProxyStyle::drawControl(element, &marked, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void InstallProgramStyle(QApplication& app) {
    app.setStyle(new TProgramStyle);
}

} // namespace portena
