/*
 * Checks the main window through real widgets: the order, texts and sizes of its elements, the
 * logo and its scaling, and where wheel turns go. The window tests run on the shared AppFixture,
 * and whatever the window should find on disk, such as scenarios or the logo, is written before
 * make_app(). The scroll tests also lay the window out at a fixed size, because scroll ranges and
 * viewport heights mean nothing until layout has run. The tables for fitted_size and wheel_steps
 * need no window, and the last test uses wheel_steps again to work out the page position it
 * expects.
 */
#include "app/logo.h"
#include "app/wheel_scroll.h"
#include "app_fixture.h"
#include "fit_layout.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace tarn::testing {
namespace {

using MainWindowTest = AppFixture;

// QWidget::y() is relative to the direct parent, so widgets nested in different rows can only be
// compared after mapping to one common ancestor. `content` must be an ancestor of `widget`, as
// mapTo() requires.
int top_of(QWidget* widget, QWidget* content) {
    return widget->mapTo(content, QPoint(0, 0)).y();
}

TEST_F(MainWindowTest, ElementsStandTopToBottomWithTheirTexts) {
    // Only the size of this picture matters, its pixels are never set. At 800x400 the height is
    // what limits it: 180/400 = 0.45, and 800 * 0.45 gives the width of 360 expected below.
    QImage(800, 400, QImage::Format_RGB32)
        .save(QString::fromStdString((resources() / "velmar_logo.png").string()));
    // Written in the opposite order to the one expected, so finding A_first at index 0 shows that
    // the list does not simply follow creation.
    write_scenario("b_second", "{}");
    write_scenario("A_first", "{}");
    make_app();
    window_->show();
    QCoreApplication::processEvents();
    const MainWindowUi& ui = app_->ui();
    EXPECT_EQ(window_->windowTitle(), "TARNSIM V1 - Test Agency");
    EXPECT_EQ(window_->size(), QSize(1000, 800));
    EXPECT_EQ(window_->minimumSize(), QSize(700, 500));
    ASSERT_NE(ui.logo, nullptr);
    EXPECT_EQ(ui.logo->pixmap().size(), QSize(360, 180));

    // One widget for each row, top to bottom. Comparing neighbours is enough to prove the whole
    // order; widgets sharing a row are compared by x further down.
    QWidget* order[] = {ui.logo,
                        ui.monitor[0],
                        ui.monitor_placeholder,
                        ui.instructor_panel_btn,
                        ui.vitals_toggle_btn,
                        ui.mic_mute_btn,
                        ui.scenario_combo,
                        ui.start_btn,
                        ui.control_combo,
                        ui.output};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LT(top_of(order[i - 1], ui.content), top_of(order[i], ui.content)) << i;
    }
    for (std::size_t i = 1; i < ui.monitor.size(); ++i) {
        EXPECT_LT(ui.monitor[i - 1]->x(), ui.monitor[i]->x());
    }
    EXPECT_EQ(ui.start_btn->y(), ui.end_btn->y());
    EXPECT_LT(ui.start_btn->x(), ui.pause_btn->x());
    EXPECT_LT(ui.pause_btn->x(), ui.end_btn->x());
    EXPECT_EQ(ui.monitor_placeholder->text(), "MONITOR DISPLAY");
    EXPECT_EQ(ui.instructor_panel_btn->text(), "Instructor Panel");
    EXPECT_EQ(ui.vitals_toggle_btn->text(), "Vitals Display: HIDDEN");
    EXPECT_EQ(ui.mic_mute_btn->text(), "Mic: LIVE");
    EXPECT_EQ(ui.scenario_combo->count(), 2);
    EXPECT_EQ(ui.scenario_combo->itemText(0), "A_first");
    EXPECT_EQ(ui.scenario_combo->currentIndex(), -1);
    EXPECT_FALSE(ui.scenario_combo->isEditable());
    EXPECT_FALSE(ui.control_combo->isEditable());
    EXPECT_EQ(ui.control_combo->count(), 20);
    EXPECT_EQ(app_->control_var(), "Select Action");
    EXPECT_EQ(ui.control_combo->itemText(15), "Speak ECG");
    EXPECT_EQ(ui.control_combo->itemText(16), "Increase Resp Rate");
    EXPECT_EQ(ui.control_combo->itemText(19), "Decrease Diastolic");
    // Centred: the Start/Pause/End row's middle is the content's middle.
    int middle = ui.content->width() / 2;
    // Two pixels of slack, since halving the width and taking rect().center() both round to whole
    // pixels.
    EXPECT_NEAR(ui.pause_btn->mapTo(ui.content, ui.pause_btn->rect().center()).x(), middle, 2);
    EXPECT_EQ(ui.output->mapTo(ui.content, QPoint(0, 0)).x(), 10);
}

TEST_F(MainWindowTest, NoLogoWhenTheFileIsMissingOrUndecodable) {
    make_app();
    EXPECT_EQ(app_->ui().logo, nullptr);
    // The application goes before the window it works on; the next make_app() then starts afresh
    // and looks for the logo again.
    app_.reset();
    window_.reset();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // make_app() runs. This time the file exists but cannot be decoded.
    std::ofstream(resources() / "velmar_logo.png") << "not a picture";
    make_app();
    EXPECT_EQ(app_->ui().logo, nullptr);
}

TEST(LogoTest, ShrinksToFitKeepingTheAspectRatioAndNeverEnlarges) {
    struct Case {
        QSize image, box, fitted;
    };
    // The smaller of the two ratios decides, capped at 1. For 1000x100 in 300x150 they are 0.3 and
    // 1.5, giving 300x30; for 600x900 in 600x180 the height decides with 0.2, giving 120x180;
    // 100x50 would fit three times over and stays as it is.
    const Case cases[] = {
        {{600, 300}, {300, 150}, {300, 150}}, {{1000, 100}, {300, 150}, {300, 30}},
        {{100, 50}, {300, 150}, {100, 50}},   {{1200, 360}, {600, 180}, {600, 180}},
        {{600, 900}, {600, 180}, {120, 180}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fitted_size(c.image, c.box), c.fitted);
    }
}

TEST(WheelTest, StepsAreTheDeltaOver120TruncatedWithTheSignReversed) {
    // The values just short of a notch tell truncation from rounding down: -119 must give 0, where
    // a floor would give a step. 359 / 120 truncates to 2, hence -2.
    const std::pair<int, int> cases[] = {{120, -1}, {-240, 2}, {119, 0}, {-119, 0},
                                         {0, 0},    {359, -2}, {-360, 3}};
    for (auto [delta, steps] : cases) {
        EXPECT_EQ(wheel_steps(delta), steps) << delta;
    }
}

TEST_F(MainWindowTest, WheelAnywhereScrollsTheContentByTenthsOfTheView) {
    make_app();
    window_->show();
    lay_out_at(window_.get(), QSize(1000, 500));
    QScrollBar* bar = app_->ui().scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(app_->ui().output->viewport(), &down);
    // Integer division, as the expected positions are whole multiples of this step. The delta of
    // -240 makes two steps down, limited by the end of the bar's range.
    int step = app_->ui().scroll->viewport()->height() / 10;
    EXPECT_EQ(bar->value(), std::min(2 * step, bar->maximum()));
    // 100 is less than one notch and truncates to zero steps, so the page must stay where the
    // first turn left it.
    QWheelEvent small(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 100), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(app_->ui().start_btn, &small);
    EXPECT_EQ(bar->value(), std::min(2 * step, bar->maximum()));
    EXPECT_EQ(app_->ui().scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(app_->ui().content->width(), app_->ui().scroll->viewport()->width());
}

// Sends a purely vertical turn. sendEvent() delivers before it returns, so callers can read the
// scroll bars straight afterwards.
void send_wheel(QWidget* target, int delta) {
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

// The transcript and an open drop-down list scroll themselves while they can still move in
// the wheel's direction; past their end the page scrolls by the page's rule.
TEST_F(MainWindowTest, WheelScrollsTheTranscriptOrAnOpenListUntilItsEndThenThePage) {
    // Enough entries that the open list has to scroll; the 60 lines below do the same for the
    // transcript.
    for (int i = 0; i < 40; ++i) {
        write_scenario("scenario_" + std::to_string(100 + i), "{}");
    }
    make_app();
    window_->show();
    for (int i = 0; i < 60; ++i) {
        app_->append_output("line " + std::to_string(i) + "\n");
    }
    lay_out_at(window_.get(), QSize(1000, 500));
    QComboBox* list = app_->ui().scenario_combo;
    QScrollBar* page = app_->ui().scroll->verticalScrollBar();
    int step = app_->ui().scroll->viewport()->height() / 10;
    ASSERT_GT(page->maximum(), step);
    // Starting midway lets the page move either way. Half the range can still be shorter than a
    // step, which is why the expected value is clamped: with a step of 50 and a maximum of 60, one
    // step down from 30 ends at 60.
    int page_start = page->maximum() / 2;

    struct Case {
        const char* what;
        QAbstractScrollArea* inner;
        bool at_bottom;
        int delta;
        bool inner_moves;
    };
    const Case cases[] = {
        {"transcript at its end, wheel up", app_->ui().output, true, 120, true},
        {"transcript at its end, wheel down", app_->ui().output, true, -120, false},
        {"transcript at its top, wheel down", app_->ui().output, false, -120, true},
        {"transcript at its top, wheel up", app_->ui().output, false, 120, false},
        {"open list at its end, wheel up", list->view(), true, 120, true},
        {"open list at its end, wheel down", list->view(), true, -120, false},
        {"open list at its top, wheel up", list->view(), false, 120, false},
    };
    for (const Case& c : cases) {
        // While a list is open, Qt hands wheel turns to it alone.
        if (c.inner == list->view()) {
            list->showPopup();
        } else {
            list->hidePopup();
        }
        // An open drop-down list lives in a popup window of its own, which laying out the main
        // window does not reach.
        force_layout(c.inner->window());
        ASSERT_GT(c.inner->viewport()->height(), 0) << c.what;
        QScrollBar* bar = c.inner->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << c.what;
        // Set after the layout, which can change the range. Both bars are reset for each case, so
        // no case depends on the one before.
        bar->setValue(c.at_bottom ? bar->maximum() : 0);
        page->setValue(page_start);
        int before = bar->value();
        send_wheel(c.inner->viewport(), c.delta);
        // Only whether the inner bar moved is checked; how far it goes per notch is left to the
        // widget.
        EXPECT_EQ(bar->value() != before, c.inner_moves) << c.what;
        // A turn taken by the inner widget must not move the page as well.
        int page_after = c.inner_moves ? page_start
                                       : std::clamp(page_start + wheel_steps(c.delta) * step, 0,
                                                    page->maximum());
        EXPECT_EQ(page->value(), page_after) << c.what;
    }
    list->hidePopup();
}

} // namespace
} // namespace tarn::testing
