#include "app/stage_chooser.h"

#include "app/tarnwick_sim_app.h"
#include "app/widget_style.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tarn {

namespace {

QString cue_text(const Stage& stage) {
    return QString::fromStdString(stage.cue.empty() ? stage.id : stage.id + ": " + stage.cue);
}

} // namespace

void add_stage_chooser(TarnwickSimApp& app, QWidget* holder, QVBoxLayout* layout) {
    const Session session = app.session_snapshot();
    if (session.stages.empty()) {
        return;
    }
    auto* heading = new QLabel("Patient Stage", holder);
    heading->setFont(named_font("Segoe UI", 12, true));
    layout->addSpacing(10);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    auto* chooser = new QComboBox(holder);
    chooser->setObjectName("stageChooser");
    chooser->addItem("(base)");
    for (const Stage& stage : session.stages) {
        chooser->addItem(QString::fromStdString(stage.id));
        chooser->setItemData(chooser->count() - 1, cue_text(stage), Qt::ToolTipRole);
    }
    if (session.stage) {
        chooser->setCurrentIndex(static_cast<int>(*session.stage) + 1);
    }
    auto* cue = new QLabel(holder);
    cue->setObjectName("stageCue");
    cue->setWordWrap(true);
    QObject::connect(chooser, &QComboBox::activated, chooser, [&app, chooser, cue](int index) {
        if (index <= 0) {
            return;
        }
        app.choose_stage(chooser->itemText(index).toStdString());
        cue->setText(chooser->itemData(index, Qt::ToolTipRole).toString());
    });
    layout->addWidget(chooser);
    layout->addWidget(cue);
}

} // namespace tarn
