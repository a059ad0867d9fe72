#pragma once

#include <QString>

#include "qtext/Text.h"

#include <exception>
#include <utility>

namespace portena {

// The failure's text with a final "." when its last character sorts after ".".
QString ErrorBoxText(const QString& failureText);

// The frame's error box: caption "ポルテナ", stop icon, one OK button.
void ShowErrorBox(const QString& failureText);

// Runs a handler; whatever escapes it is shown in the error box and goes no further.
template <class Handler> void Guarded(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
        ShowErrorBox(ToQString(failure.what()));
    } catch (...) {
        // A failure that is no std::exception carries no text of its own.
        ShowErrorBox(QStringLiteral("不明なｴﾗｰ"));
    }
}

// A slot for connect() that runs a member handler under the guard.
template <class Form> auto GuardedSlot(Form* form, void (Form::*handler)()) {
    return [form, handler] { Guarded([form, handler] { (form->*handler)(); }); };
}

} // namespace portena
