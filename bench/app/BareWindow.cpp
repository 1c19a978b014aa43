// The peer of the window benchmark: a bare Qt main window, nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel"));
    window.resize(960, 520);
    window.show();
    return app.exec();
}
