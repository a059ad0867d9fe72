// The floor for a window that shows its own text in the faces that the main window's first paint
// opens: a window of the main window's size and title with one label in each of its sizes of
// IPAPGothic (13, 15, 16 and 19 pixels) and in bold IPAMincho of 24 pixels, and nothing else.
// Whatever a window of that text costs to start (the faces found, loaded and shaped at each
// size), this costs too. The main window's other faces show no text at its first paint and are
// not opened then.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("参照ウィンドウVer.1.00(2003/10)"));
    window.setFixedSize(343, 174);
    struct TFace {
        const char* Family;
        int Pixels;
        bool Bold;
    };
    const TFace faces[] = {{"IPAPGothic", 13, false},
                           {"IPAPGothic", 15, false},
                           {"IPAPGothic", 16, false},
                           {"IPAPGothic", 19, false},
                           {"IPAMincho", 24, true}};
    int top = 4;
    for (const TFace& face : faces) {
        auto* label = new QLabel(QStringLiteral("発送元 料金￥ 12kg迄"), &window);
        QFont font{QString::fromLatin1(face.Family)};
        font.setPixelSize(face.Pixels);
        font.setBold(face.Bold);
        label->setFont(font);
        label->adjustSize();
        label->move(8, top);
        top += 33;
    }
    window.show();
    return QApplication::exec();
}
