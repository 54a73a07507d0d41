#include "app/startup.h"
#include "app/widget_style.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tarn::install_font_substitutions();
    auto program = tarn::start_program({});
    if (!program) {
        return 0;
    }
    const int status = application.exec();
    tarn::end_program(*program, status);
}
