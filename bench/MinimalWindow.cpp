// The floor for start-up with this toolkit: Qt's "Hello world!" window, a label in a
// window of the main window's size, built like the program. Any window with text pays
// for the font database, so the floor shows some.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Hello world!"));
    window.resize(491, 497);
    window.show();
    return application.exec();
}
