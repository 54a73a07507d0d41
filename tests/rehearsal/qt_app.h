#pragma once

#include <QApplication>

namespace tarn::test {

// One application object for the whole test binary, made by whichever test needs it first.
inline void make_qt_app() {
    static int argc = 1;
    static char name[] = "rehearsal_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        new QApplication(argc, argv);
    }
}

} // namespace tarn::test
