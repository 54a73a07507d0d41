// Every window fits the screen it opens on: the two usual classroom screens at scale
// factors 1, 1.5 and 2, through the fitting functions with each screen's available area,
// and the windows themselves laid out at the sizes those functions give.
#include "app/agreement_dialog.h"
#include "app/panel_placement.h"
#include "app/question_field.h"
#include "app/splash.h"
#include "app/window_geometry.h"
#include "app_fixture.h"
#include "fit_layout.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <cmath>

namespace tarn::testing {
namespace {

// A screen given in physical pixels with its scale factor. The rectangles it returns are in
// logical units, the ones windows are sized in: 1366x768 at 1.5 becomes 911x512, and the task bar
// takes 32 of that height.
struct Screen {
    QSize pixels;
    double scale;
    // Labels a failing case. std::to_string(1.5) gives "1.500000", and the first three characters
    // keep "1.5".
    std::string name() const {
        return std::to_string(pixels.width()) + "x" + std::to_string(pixels.height()) + "@" +
               std::to_string(scale).substr(0, 3);
    }
    QRect geometry() const {
        return {0, 0, static_cast<int>(std::lround(pixels.width() / scale)),
                static_cast<int>(std::lround(pixels.height() / scale))};
    }
    // Less a 48-pixel task bar along the bottom.
    QRect available() const {
        QRect area = geometry();
        area.setBottom(area.bottom() - static_cast<int>(std::lround(48 / scale)));
        return area;
    }
};

const Screen SCREENS[] = {{{1366, 768}, 1.0},  {{1366, 768}, 1.5},  {{1366, 768}, 2.0},
                          {{1920, 1080}, 1.0}, {{1920, 1080}, 1.5}, {{1920, 1080}, 2.0}};

// Qt's geometry leaves out the title bar and borders, so the rectangle is grown by them before it
// is tested against the available area.
bool frame_inside(const QRect& window, const QRect& available, QMargins frame) {
    return available.contains(window.marginsAdded(frame));
}

TEST(ScreenFitTest, DialogsSplashAndMainWindowFitEveryClassroomScreen) {
    for (const Screen& screen : SCREENS) {
        const QRect available = screen.available();
        const QRect room = dialog_room(available);
        SCOPED_TRACE(screen.name());

        const QRect agreement = agreement_geometry(available);
        // boundedTo() takes the smaller width and the smaller height, so an unchanged size means
        // the dialog exceeds the room in neither direction.
        EXPECT_EQ(agreement.size().boundedTo(room.size()), agreement.size());
        EXPECT_TRUE(frame_inside(agreement, available, FRAME_ALLOWANCE));
        // Checks both directions: the full size is kept where it fits, and is given up where it
        // does not.
        EXPECT_EQ(agreement.size() == AGREEMENT_SIZE,
                  AGREEMENT_SIZE.boundedTo(room.size()) == AGREEMENT_SIZE);
        EXPECT_GE(agreement.height(), std::min(600, room.height() - 40)) << "it uses the room";

        const QRect splash = splash_geometry(screen.geometry(), available);
        // The splash is tested without a frame allowance, unlike the dialog and the main window.
        EXPECT_TRUE(available.contains(splash));
        EXPECT_EQ(splash.size(), SPLASH_SIZE.boundedTo(room.size()));

        const QRect main = fitted_window(QSize(1000, 800), available);
        EXPECT_TRUE(frame_inside(main, available, FRAME_ALLOWANCE));
        const bool fits = QSize(1000, 800).grownBy(FRAME_ALLOWANCE).boundedTo(available.size()) ==
                          QSize(1000, 800).grownBy(FRAME_ALLOWANCE);
        EXPECT_EQ(main.size() == QSize(1000, 800), fits);
    }
    // Where the Parts' sizes fit, they are kept exactly, and the splash stands where the
    // Parts put it.
    const Screen wide{{1920, 1080}, 1.0};
    EXPECT_EQ(agreement_geometry(wide.available()).size(), QSize(700, 600));
    // Centred on the whole screen and not on the area above the task bar: (1920 - 500) / 2 = 710
    // and (1080 - 350) / 2 = 365.
    EXPECT_EQ(splash_geometry(wide.geometry(), wide.available()), QRect(710, 365, 500, 350));
    EXPECT_EQ(fitted_window(QSize(1000, 800), wide.available()).size(), QSize(1000, 800));
    // The task bar leaves 720 of the 768 rows and the frame allowance takes another 40, so the
    // height is cut to 680 while the width of 1000 still fits.
    EXPECT_EQ(fitted_window(QSize(1000, 800), Screen{{1366, 768}, 1.0}.available()).size(),
              QSize(1000, 680));
}

// The dialog laid out at each fitted size keeps both buttons inside it, and its text
// scrolls.
TEST(ScreenFitTest, TheAgreementDialogShowsItsButtonsAtEveryFittedSize) {
    qt_app();
    test::TempFolder temp("tarnsim-eula");
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "Clause " + std::to_string(i) + " of the agreement.\n";
    }
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before a dialog opens the file.
    std::ofstream(temp.path() / "eula.txt") << text;
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name());
        AgreementDialog dialog(temp.path() / "eula.txt");
        const QSize size = agreement_geometry(screen.available()).size();
        dialog.setFixedSize(size);
        dialog.show();
        force_layout(&dialog);
        ASSERT_EQ(dialog.size(), size);
        for (const char* label : {"Accept", "Decline"}) {
            QPushButton* button = nullptr;
            for (auto* b : dialog.findChildren<QPushButton*>()) {
                button = b->text() == label ? b : button;
            }
            ASSERT_NE(button, nullptr);
            // The button may sit inside nested layouts, so its corner is mapped to the dialog's
            // coordinates before the two rectangles are compared.
            EXPECT_TRUE(
                dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())))
                << label;
        }
        // A range above zero means the 200 lines do not fit and the text area scrolls, so the text
        // has not pushed the buttons out.
        EXPECT_GT(dialog.text_area()->verticalScrollBar()->maximum(), 0);
    }
}

TEST(ScreenFitTest, ARestoredGeometryLandsOnAScreenThatExistsNow) {
    const QRect laptop(0, 0, 1366, 728);
    const QRect projector(1366, 0, 1920, 1032);
    struct Case {
        const char* what;
        QRect saved;
        QList<QRect> screens;
        QRect expected;
    };
    // The frame allowance is 8 at the left, right and bottom and 32 at the top, so the oversized
    // window becomes 1366 - 16 = 1350 by 728 - 40 = 688. The one from the missing screen is pushed
    // in just far enough: 1366 - 8 - 900 = 458 and 728 - 8 - 600 = 120. The last shows 66 columns
    // on the laptop and 834 on the projector, so it goes to 1366 + 8 = 1374.
    const Case cases[] = {
        {"fits: unchanged", {100, 100, 800, 500}, {laptop}, {100, 100, 800, 500}},
        {"larger than the screen: shrunk and moved in",
         {-50, -20, 1600, 900},
         {laptop},
         {8, 32, 1350, 688}},
        {"on a screen that is gone: moved to one that is there",
         {2000, 200, 900, 600},
         {laptop},
         {458, 120, 900, 600}},
        {"mostly on the second screen: stays there",
         {1300, 100, 900, 600},
         {laptop, projector},
         {1374, 100, 900, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clamped_to_screens(c.saved, c.screens), c.expected) << c.what;
    }
}

TEST(ScreenFitTest, TheMainWindowIsSizedForItsScreenAndARestoredOneIsClamped) {
    qt_app();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setMinimumSize(700, 500);
    // Asks for twice the screen in both directions. The minimum size must give way as well where
    // it is larger than the fitted size, or Qt would hold the window at the minimum.
    fit_to_screen(&window, QSize(available.width() * 2, available.height() * 2));
    EXPECT_TRUE(frame_inside(window.geometry(), available, FRAME_ALLOWANCE));
    EXPECT_LE(window.minimumWidth(), window.width());
    EXPECT_LE(window.minimumHeight(), window.height());

    test::TempFolder temp("tarnsim-geometry");
    auto settings = std::make_shared<QSettings>(
        QString::fromStdString((temp.path() / "settings.ini").string()), QSettings::IniFormat);
    {
        // Stores a geometry that lies below the screen and is three times as wide, under the key
        // that remember_geometry() reads for the widget made after it.
        QWidget huge;
        huge.setGeometry(-300, 2 * available.height(), 3 * available.width(), 1500);
        settings->setValue("main_window/geometry", huge.saveGeometry());
    }
    QWidget restored;
    remember_geometry(&restored, settings);
    EXPECT_TRUE(frame_inside(restored.geometry(), available, FRAME_ALLOWANCE))
        << restored.geometry().x() << "," << restored.geometry().y() << " "
        << restored.geometry().width() << "x" << restored.geometry().height();
}

// A tall window gives the transcript its height; a short one keeps ten lines and scrolls
// to Start.
using TranscriptFitTest = AppFixture;

TEST_F(TranscriptFitTest, TheTranscriptTakesTheHeightTheWindowGives) {
    make_app();
    const MainWindowUi& ui = app_->ui();
    window_->show();
    int heights[2] = {};
    int i = 0;
    for (QSize size : {QSize(1000, 800), QSize(1000, 1040)}) {
        lay_out_at(window_.get(), size);
        // A scroll range of zero means the whole content fits the window; otherwise the heights
        // measured below would not come from sharing out spare room.
        ASSERT_EQ(ui.scroll->verticalScrollBar()->maximum(), 0) << "all of it in view";
        // The typed-question field is the last element, right under the transcript.
        const QWidget* last = ui.question;
        const int bottom = last->mapTo(ui.content, QPoint(0, last->height())).y();
        EXPECT_NEAR(ui.content->height() - bottom, 5, 1) << "no empty band below it";
        const int below_transcript =
            last->mapTo(ui.content, QPoint(0, 0)).y() -
            ui.output->mapTo(ui.content, QPoint(0, ui.output->height())).y();
        EXPECT_LE(below_transcript, 10) << "the field follows the transcript";
        heights[i++] = ui.output->height();
    }
    // The second window is 1040 - 800 = 240 taller, and the transcript must receive every pixel of
    // that.
    EXPECT_EQ(heights[1] - heights[0], 240);
    lay_out_at(window_.get(), QSize(700, 500));
    EXPECT_GE(ui.output->height(), ui.output->minimumHeight());
    // At 700 by 500 the content no longer fits, so Start may be out of view at first; it must be
    // possible to scroll the whole button into the viewport.
    ui.scroll->ensureWidgetVisible(ui.start_btn);
    const QPoint start = ui.start_btn->mapTo(ui.scroll->viewport(), QPoint(0, 0));
    EXPECT_TRUE(ui.scroll->viewport()->rect().contains(QRect(start, ui.start_btn->size())));
}

TEST(PanelPlacementTest, BesideTheMainWindowWhereThereIsRoom) {
    const QRect screen(0, 0, 1920, 1040);
    struct Case {
        const char* what;
        QRect main;
        QSize panel;
        std::optional<QPoint> expected;
    };
    // The gap is 8: the main window ends at 1100, so the panel goes to 1108, or on the left to 800
    // - 8 - 466 = 326. With 300 to 1600 taken, neither side has 474 free and there is no position.
    // At the bottom the panel moves up to 1040 - 740 = 300; one taller than the screen starts at
    // 0.
    const Case cases[] = {
        {"room on the right", {100, 50, 1000, 800}, {466, 740}, QPoint(1108, 50)},
        {"room on the left only", {800, 50, 1000, 800}, {466, 740}, QPoint(326, 50)},
        {"no room either side", {300, 0, 1300, 800}, {466, 740}, std::nullopt},
        {"kept inside at the bottom", {100, 600, 1000, 400}, {466, 740}, QPoint(1108, 300)},
        {"taller than the screen: its top on it",
         {100, 90, 1000, 400},
         {466, 1100},
         QPoint(1108, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(beside(c.main, c.panel, screen), c.expected) << c.what;
    }
}

TEST(PanelPlacementTest, ARealPanelOpensBesideASmallMainWindow) {
    qt_app();
    QWidget main;
    main.setGeometry(20, 40, 200, 200);
    main.show();
    force_layout(&main);
    // Qt::Dialog makes the panel a window of its own although it has a parent, so its position is
    // in screen coordinates.
    QWidget panel(&main, Qt::Dialog);
    panel.resize(380, 400);
    place_beside_main_window(&panel, &main);
    // The main window starts at 20 and is 200 wide, so 220 is the first column to its right.
    EXPECT_GE(panel.x(), 220 + BESIDE_GAP);
    const QRect available = main.screen()->availableGeometry();
    EXPECT_TRUE(frame_inside(panel.geometry(), available, QMargins()));
}

} // namespace
} // namespace tarn::testing
