/*
 * Shows the license text in a modal dialog of fixed size and reports whether the user declined it.
 * show_eula() builds the dialog, whose constructor places the window, loads the text and wires the
 * two buttons, then blocks in exec(). The answer comes back through declined_ and not through the
 * dialog's result code.
 */
#include "app/agreement_dialog.h"

#include "app/app_constants.h"
#include "app/widget_style.h"
#include "app/window_geometry.h"
#include "scenario/catalogue.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace tarn {

QString read_agreement_text(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(path_to_utf8(file)));
    if (!in.open(QIODevice::ReadOnly)) {
        return EULA_FALLBACK;
    }
    QByteArray bytes = in.readAll();
    // readAll() returns whatever bytes it got and cannot signal a failure itself, so without this
    // check a partly read agreement would be shown as if it were whole.
    if (in.error() != QFileDevice::NoError) {
        return EULA_FALLBACK;
    }
    // Stateless makes an incomplete character at the end of the bytes count as an error instead of
    // being held back for a next call.
    QStringDecoder decode(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    // Naming the type QString runs the conversion here. The decoder returns a lazy object, so with
    // auto hasError() would be asked before anything was decoded.
    QString text = decode(bytes);
    return decode.hasError() ? QString(EULA_FALLBACK) : text;
}

QRect agreement_geometry(const QRect& available) {
    return fitted_window(fit_size(AGREEMENT_SIZE, dialog_room(available).size()), available);
}

AgreementDialog::AgreementDialog(const std::filesystem::path& eula_file) {
    setWindowTitle(QString(APP_TITLE) + " - License Agreement");
    // Not resizable, but never larger than the screen it opens on: the text scrolls and the
    // buttons stay in view.
    QScreen* opening = screen();
    // With no screen known, an area of 1400 x 1200 at the origin stands in for one.
    const QRect place =
        agreement_geometry(opening != nullptr ? opening->availableGeometry()
                                              : QRect(QPoint(0, 0), AGREEMENT_SIZE * 2));
    setFixedSize(place.size());
    setGeometry(place);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* heading = new QLabel("END USER LICENSE AGREEMENT", this);
    heading->setFont(named_font("Arial", 14, true));
    layout->addSpacing(10);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addSpacing(10);

    text_ = new QPlainTextEdit(this);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setPlainText(read_agreement_text(eula_file));
    text_->moveCursor(QTextCursor::Start);
    text_->setReadOnly(true);
    auto* text_row = new QHBoxLayout;
    text_row->setContentsMargins(10, 10, 10, 10);
    text_row->addWidget(text_);
    layout->addLayout(text_row, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 10);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    for (auto [label, action] : {std::pair{"Accept", &AgreementDialog::accept_eula},
                                 std::pair{"Decline", &AgreementDialog::decline_eula}}) {
        auto* button = new QPushButton(label, this);
        // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them
        // before the text is read.
        button->setAutoDefault(false);
        button->setFixedWidth(char_width(button, 15) + 16);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void AgreementDialog::accept_eula() {
    accept();
}

void AgreementDialog::decline_eula() {
    // Closing the window ends in a rejection too; this flag is what sets Decline apart from it.
    declined_ = true;
    reject();
}

bool show_eula(const std::filesystem::path& eula_file) {
    AgreementDialog dialog(eula_file);
    dialog.exec();
    return !dialog.declined();
}

} // namespace tarn
