// A monitor number too wide for its box is drawn smaller, never cut; one that fits keeps
// its size, and the text itself is never changed.
#include "app/shrinking_label.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

namespace tarn::testing {
namespace {

TEST(ShrinkingLabelTest, AReadingTooWideForItsBoxIsDrawnSmallerAndWhole) {
    qt_app();
    ShrinkingLabel label(nullptr);
    QFont font = label.font();
    font.setPixelSize(80);
    label.setFont(font);
    label.setText("158/94 (115)");
    label.resize(2000, 100);
    EXPECT_EQ(label.drawn_pixel_size(), 80);

    const int wide = QFontMetrics(font).horizontalAdvance(label.text());
    label.resize(wide / 2, 100);
    EXPECT_LT(label.drawn_pixel_size(), 42);
    EXPECT_GE(label.drawn_pixel_size(), 30);
    QFont drawn = font;
    drawn.setPixelSize(label.drawn_pixel_size());
    EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(label.text()), label.contentsRect().width());
    EXPECT_EQ(label.text(), "158/94 (115)");
}

} // namespace
} // namespace tarn::testing
