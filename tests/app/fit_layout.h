#pragma once

// Lays a window out before a test measures it, by forcing every step rather than by
// letting time pass: a measurement taken on a busy machine then sees the same layout as on
// a quiet one.

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace tarn::testing {

// The window system's pending events (a top-level window's own resize arrives that way),
// every posted call and layout request, then every layout activated from the top down.
inline void force_layout(QWidget* window) {
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
        for (QLayout* layout : window->findChildren<QLayout*>()) {
            layout->activate();
        }
        if (window->layout() != nullptr) {
            window->layout()->activate();
        }
    }
}

// Resizes a shown window and lays it out at that size; fails the test when the window did
// not take the size or a scroll area inside it has no width to measure.
inline void lay_out_at(QWidget* window, QSize size) {
    window->resize(size);
    force_layout(window);
    ASSERT_EQ(window->size(), size) << "the window has not taken its size";
    for (auto* area : window->findChildren<QAbstractScrollArea*>()) {
        if (area->isVisibleTo(window) && area->window() == window) {
            ASSERT_GT(area->viewport()->width(), 0) << area->objectName().toStdString();
        }
    }
}

} // namespace tarn::testing
