// The main window's menu commands that reach outside the program: launchers, readme and web
// pages, and the tracking window.

#include <QString>
#include <QUrl>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "frame/Cues.h"
#include "frame/Minimise.h"
#include "shell/Launchers.h"
#include "shell/ProgramPath.h"
#include "shell/Shell.h"

namespace portena {

// A launcher that cannot be written throws, and the frame's error box shows why; the
// confirmation follows only a launcher that is in place.
void TForm1::N1Click() {
    CreateLauncher(TLauncherPlace::Desktop);
    ShowCuedMessage(TCueKind::cueConfirmation, QStringLiteral("｢デスクトップ｣に登録しました"));
}

void TForm1::N2Click() {
    CreateLauncher(TLauncherPlace::Applications);
    ShowCuedMessage(TCueKind::cueConfirmation,
                    QStringLiteral("｢スタート｣→｢プログラム｣\nに登録しました"));
}

void TForm1::Delete1Click() {
    QString deleted;
    if (DeleteLauncher(TLauncherPlace::Applications)) {
        deleted = QStringLiteral("「[スタート]メニュー」");
    }
    if (DeleteLauncher(TLauncherPlace::Desktop)) {
        deleted += QStringLiteral("「デスクトップ」");
    }
    if (deleted.isEmpty()) {
        ShowCuedMessage(TCueKind::cueWarning, QStringLiteral("削除に失敗しました"));
    } else {
        ShowCuedMessage(TCueKind::cueConfirmation,
                        deleted + QStringLiteral("\nの登録を削除しました"));
    }
}

void TForm1::NewWindow1Click() {
    // Without a readme there is nothing to open, and nothing is said.
    if (const std::optional<QString> readme = ReadmePath()) {
        OpenInShell(QUrl::fromLocalFile(*readme));
    }
}

void TForm1::Hide1Click() {
    OpenInShell(MakerHomePageUrl());
}

void TForm1::Show1Click() {
    OpenInShell(CarrierHomePageUrl());
}

void TForm1::N7Click() {
    OpenInShell(CarrierTrackingPageUrl());
}

void TForm1::N3Click() {
    // Back from being minimised too.
    ShowInFront(Form2);
}

} // namespace portena
