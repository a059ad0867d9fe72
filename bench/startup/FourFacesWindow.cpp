// The floor for a window that shows its own text in the main window's four faces: a window of
// the main window's size and title with one label in each face, IPAPGothic, IPAGothic,
// IPAMincho and Liberation Serif at 12 pt, and nothing else. Whatever a window of that text
// costs to start (the fonts found, loaded and shaped), this costs too.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("参照ウィンドウVer.1.00(2003/10)"));
    window.setFixedSize(343, 174);
    const char* const faces[] = {"IPAPGothic", "IPAGothic", "IPAMincho", "Liberation Serif"};
    int top = 8;
    for (const char* face : faces) {
        auto* label = new QLabel(QStringLiteral("発送元 料金￥ 12kg迄"), &window);
        QFont font{QString::fromLatin1(face)};
        font.setPointSize(12);
        label->setFont(font);
        label->adjustSize();
        label->move(8, top);
        top += 40;
    }
    window.show();
    return QApplication::exec();
}
