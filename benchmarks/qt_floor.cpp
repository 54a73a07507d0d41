// The floor for start-up time and memory: a minimal Qt Widgets program showing one window.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Qt floor");
    window.resize(700, 600);
    window.show();
    return application.exec();
}
