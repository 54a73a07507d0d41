#include "app/startup.h"
#include "app/widget_style.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tarn::install_font_substitutions();
    auto program = tarn::start_program({});
    if (!program) {
        return 0;
    }
    int status = application.exec();
    // Closing has written the close record; the timed workers stop at once. The listen
    // worker may still be inside the model load, which cannot be interrupted: end the
    // process now rather than run library destructors under it.
    program.reset();
    std::fflush(nullptr);
    std::_Exit(status);
}
