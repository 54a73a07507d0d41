// The page of the main window and of the instructor panel is exactly as wide as the
// visible area: no element reaches past its parent, centred elements stay centred, and
// texts too wide for the window are elided in place, whatever the monitor row shows.
#include "app/fitting_label.h"
#include "app/instructor_panel.h"
#include "app_fixture.h"
#include "fit_layout.h"
#include "scenario/catalogue.h"

#include <QHelpEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

namespace tarn::testing {
namespace {

const QSize DEFAULT_SIZE(1000, 800);
const QSize MINIMUM_SIZE(700, 500);

std::string name_of(const QWidget* widget) {
    std::string name = widget->objectName().toStdString();
    return name.empty() ? widget->metaObject()->className() : name;
}

void expect_page_fits(QScrollArea* area, const std::string& where) {
    force_layout(area->window());
    QWidget* content = area->widget();
    ASSERT_GT(area->viewport()->width(), 0) << where;
    ASSERT_EQ(content->width(), area->viewport()->width()) << where;
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << where;
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisibleTo(content)) {
            continue;
        }
        EXPECT_GE(widget->x(), 0) << where << ": " << name_of(widget);
        EXPECT_LE(widget->x() + widget->width(), widget->parentWidget()->width())
            << where << ": " << name_of(widget) << " in " << name_of(widget->parentWidget());
    }
    for (QLayout* layout : content->findChildren<QLayout*>()) {
        int middle = layout->contentsRect().center().x();
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* widget = layout->itemAt(i)->widget();
            if (widget != nullptr && widget->isVisibleTo(content) &&
                (layout->itemAt(i)->alignment() & Qt::AlignHCenter)) {
                ASSERT_GT(layout->contentsRect().width(), 0)
                    << where << ": the layout around " << name_of(widget) << " is not laid out";
                EXPECT_NEAR(widget->geometry().center().x(), middle, 1)
                    << where << ": " << name_of(widget);
            }
        }
    }
}

// A monitor label that shows less than its text ends its shown part with an ellipsis and
// shows the whole text as its tooltip. Returns how many labels are elided.
int expect_elided_with_tooltips(const MainWindowUi& ui, const std::string& where) {
    int elided = 0;
    for (QLabel* label : ui.monitor) {
        auto* fitting = dynamic_cast<FittingLabel*>(label);
        EXPECT_NE(fitting, nullptr);
        if (fitting == nullptr || !fitting->is_elided()) {
            continue;
        }
        ++elided;
        QString shown = fitting->shown_text();
        EXPECT_TRUE(shown.isEmpty() ||
                    (shown.endsWith(QChar(0x2026)) && label->text().startsWith(shown.chopped(1))))
            << where;
        QHelpEvent ask(QEvent::ToolTip, QPoint(1, 1), label->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(label, &ask);
        EXPECT_EQ(QToolTip::text(), label->text()) << where;
        QToolTip::hideText();
    }
    return elided;
}

class WindowFitTest : public AppFixture {
protected:
    void show_at(QSize size) {
        // The clock's own timer would otherwise change its label, and so the layout, at a
        // moment that depends on the machine's speed.
        app_->update_scenario_clock();
        lay_out_at(window_.get(), size);
    }

    // Checks the page at both sizes; returns how many monitor labels were elided.
    int check_both_sizes(const std::string& where) {
        int elided = 0;
        for (QSize size : {DEFAULT_SIZE, MINIMUM_SIZE}) {
            show_at(size);
            std::string at = where + " at " + std::to_string(size.width());
            expect_page_fits(app_->ui().scroll, at);
            elided += expect_elided_with_tooltips(app_->ui(), at);
        }
        return elided;
    }
};

std::vector<std::string> shipped_names() {
    return list_scenarios(std::filesystem::path(TARNSIM_RESOURCE_DIR) / "scenarios");
}

TEST(ShippedScenarios, AreTheThirtyOneThatTheFitTestWalks) {
    EXPECT_EQ(shipped_names().size(), 31u);
}

// One test a scenario, so that a slow one cannot take the others' time.
class ShippedScenarioFitTest : public WindowFitTest,
                               public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedScenarioFitTest, FitsAtTheDefaultAndTheMinimumSizeThroughItsCourse) {
    const std::string name = GetParam();
    make_app([&](AppServices& services) { services.resource_root = TARNSIM_RESOURCE_DIR; });
    window_->show();
    show_at(MINIMUM_SIZE);
    expect_page_fits(app_->ui().scroll, name + " without values");
    show_at(DEFAULT_SIZE);
    QPoint toggle = app_->ui().vitals_toggle_btn->geometry().center();
    app_->ui().vitals_toggle_btn->click();
    start(name);
    ASSERT_TRUE(messages_.boxes.empty()) << name;
    auto shown = monitor_texts();
    check_both_sizes(name + " at the baseline");
    // Thirty simulated minutes, past every timeline step, in ten-second ticks; the window
    // is laid out again only where a monitor text changed.
    int changes = 0;
    for (int second = 10; second <= 1800; second += 10) {
        clock_.advance(10);
        app_->run_worker_ticks(clock_.now());
        QCoreApplication::sendPostedEvents(); // the workers' effects
        if (monitor_texts() != shown) {
            shown = monitor_texts();
            ++changes;
            check_both_sizes(name + " after " + std::to_string(second) + " s");
        }
    }
    show_at(DEFAULT_SIZE);
    // The button's text changed from HIDDEN to VISIBLE; its middle stays put.
    QPoint moved = app_->ui().vitals_toggle_btn->geometry().center() - toggle;
    EXPECT_LE(std::abs(moved.x()), 1) << name;
    EXPECT_EQ(moved.y(), 0) << name;
    RecordProperty("layout_passes", 2 * (changes + 1));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedScenarioFitTest, ::testing::ValuesIn(shipped_names()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

// The longest ECG texts of the shipped scenarios do not fit the minimum size: they are
// elided there with their tooltips.
TEST_F(WindowFitTest, LongShippedRhythmsAreElidedAtTheMinimumSize) {
    make_app([&](AppServices& services) { services.resource_root = TARNSIM_RESOURCE_DIR; });
    window_->show();
    app_->ui().vitals_toggle_btn->click();
    int elided = 0;
    for (const auto& name : shipped_names()) {
        start(name);
        show_at(MINIMUM_SIZE);
        elided += expect_elided_with_tooltips(app_->ui(), name);
    }
    EXPECT_GT(elided, 0) << "the longest ECG texts do not fit the minimum size";
}

TEST_F(WindowFitTest, OverlongValuesAndTranscriptLinesStayInsideTheWindow) {
    std::string ecg(300, 'W');
    std::string unbroken(600, 'x');
    write_scenario("wide", R"({"dispatch": ")" + unbroken + R"(", "baseline": {
        "pulse": 123456789012.25, "systolic": 1234567890123, "diastolic": 1234567890123,
        "bgl": 98765432109.5, "spo2": 99999999999.5, "etco2": 88888888888.5,
        "ecg": ")" + ecg + R"("}})");
    make_app();
    window_->show();
    app_->ui().vitals_toggle_btn->click();
    start("wide");
    int elided = check_both_sizes("overlong values");
    EXPECT_GE(elided, 2);
    QPlainTextEdit* output = app_->ui().output;
    EXPECT_EQ(output->horizontalScrollBar()->maximum(), 0);
    QTextBlock dispatch =
        output->document()->findBlock(static_cast<int>(output->toPlainText().indexOf("DISPATCH")));
    ASSERT_TRUE(dispatch.isValid());
    EXPECT_GT(dispatch.layout()->lineCount(), 1) << "the transcript wraps at its width";
    EXPECT_EQ(app_->ui().monitor[5]->text().toStdString(), "ECG: " + ecg);
}

TEST_F(WindowFitTest, InstructorPanelFitsFromItsMinimumSizeUp) {
    make_app();
    window_->show();
    app_->ui().instructor_panel_btn->click();
    QWidget* panel = window_->findChild<QWidget*>("instructorPanel");
    ASSERT_NE(panel, nullptr);
    for (QSize size : {QSize(380, 400), QSize(450, 700), QSize(900, 700)}) {
        lay_out_at(panel, size);
        expect_page_fits(panel->findChild<QScrollArea*>("panelScroll"),
                         "panel at " + std::to_string(size.width()));
    }
}

} // namespace
} // namespace tarn::testing
