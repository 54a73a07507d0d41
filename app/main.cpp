#include "app/startup.h"
#include "app/widget_style.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tarn::install_font_substitutions();
    tarn::StartupOptions options;
    auto program = tarn::start_program(options);
    if (!program) {
        return 0;
    }
    return application.exec();
}
