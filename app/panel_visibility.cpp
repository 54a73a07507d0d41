/*
 * Groups the bleeding-control buttons in one named widget and shows or hides it to suit the
 * scenario. trauma_section() sets the name by which show_sections_for_scenario() later finds the
 * widget; a panel without that section is left alone.
 */
#include "app/panel_visibility.h"

#include "app/tarnwick_sim_app.h"
#include "scenario/scenario_format.h"

#include <QVBoxLayout>
#include <QWidget>

namespace tarn {

namespace {

constexpr const char* TRAUMA_SECTION = "traumaSection";

} // namespace

PanelSection trauma_section(QWidget* content, QVBoxLayout* layout) {
    auto* widget = new QWidget(content);
    widget->setObjectName(TRAUMA_SECTION);
    auto* inner = new QVBoxLayout(widget);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    layout->addWidget(widget);
    return {widget, inner};
}

bool offers_bleed_control(const Session& session) {
    if (!session.has_scenario()) {
        return true;
    }
    // A missing entry, one that is not an array and an empty array all count as no bleeding site.
    const Json* sites = member(session.scenario, keys::BLEEDING_SITES);
    return sites != nullptr && sites->is_array() && !sites->empty();
}

void show_sections_for_scenario(const TarnwickSimApp& app, QWidget* panel) {
    if (auto* trauma = panel->findChild<QWidget*>(TRAUMA_SECTION)) {
        trauma->setVisible(offers_bleed_control(app.session_snapshot()));
    }
}

} // namespace tarn
