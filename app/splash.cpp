/*
 * Places, builds and times the start-up splash. show_splash() takes its size and position from
 * splash_geometry(), stacks the logo and the two names in a column, shows the window and has
 * schedule() close it. The splash deletes itself on closing, so the returned pointer is good only
 * until then.
 */
#include "app/splash.h"

#include "app/app_constants.h"
#include "app/logo.h"
#include "app/widget_style.h"
#include "app/window_geometry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace tarn {

QPoint splash_position(QSize screen) {
    // 250 and 175 are half of SPLASH_SIZE and must change with it. On a 1920 x 1080 screen the
    // corner is at (710, 365).
    return {screen.width() / 2 - 250, screen.height() / 2 - 175};
}

QRect splash_geometry(const QRect& screen, const QRect& available) {
    const QSize size = fit_size(SPLASH_SIZE, dialog_room(available).size());
    if (size == SPLASH_SIZE) {
        return {splash_position(screen.size()), size};
    }
    return fitted_window(size, available, QMargins());
}

void schedule(QObject* owner, int ms, const std::function<void()>& action) {
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    // `owner` is also the connection's context, so the action cannot run after the owner is
    // destroyed, and may therefore use it. The timer object itself stays until the owner goes,
    // even once it has fired.
    QObject::connect(timer, &QTimer::timeout, owner, action);
    timer->start();
}

QWidget* show_splash(QWidget* root, const std::filesystem::path& logo_file) {
    auto* splash = new QWidget(root, Qt::Window | Qt::FramelessWindowHint);
    splash->setObjectName("splash");
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->setStyleSheet("QWidget#splash { background-color: black; }");
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect place = screen != nullptr
                            ? splash_geometry(screen->geometry(), screen->availableGeometry())
                            : QRect(QPoint(0, 0), SPLASH_SIZE);
    splash->setFixedSize(place.size());
    splash->move(place.topLeft());

    auto* layout = new QVBoxLayout(splash);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QPixmap logo = load_logo(logo_file, QSize(300, 150));
    // The spacing goes in with the logo, so that a logo that could not be loaded leaves no empty
    // band above the title.
    if (!logo.isNull()) {
        auto* image = new QLabel(splash);
        image->setObjectName("splashLogo");
        image->setPixmap(logo);
        layout->addSpacing(10);
        layout->addWidget(image, 0, Qt::AlignHCenter);
        layout->addSpacing(10);
    }
    auto* title = new QLabel(APP_TITLE, splash);
    title->setFont(named_font("Arial", 18));
    set_colours(title, "white", "black");
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* full_name = new QLabel(APP_FULL_NAME, splash);
    set_colours(full_name, "gray", "black");
    layout->addSpacing(5);
    layout->addWidget(full_name, 0, Qt::AlignHCenter);
    layout->addSpacing(5);
    layout->addStretch(1);

    splash->show();
    // The timer belongs to the splash: if the splash is closed earlier, the timer is deleted with
    // it and close() is not called on a dead window.
    schedule(splash, SPLASH_CLOSE_MS, [splash] { splash->close(); });
    return splash;
}

} // namespace tarn
