// The floor for the start-up of any Qt Widgets window: an empty window of the main window's
// size with a Japanese title, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("参照ウィンドウVer.1.00(2003/10)"));
    window.setFixedSize(343, 174);
    window.show();
    return QApplication::exec();
}
