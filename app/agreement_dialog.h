#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <filesystem>

class QPlainTextEdit;

namespace tarn {

inline constexpr QSize AGREEMENT_SIZE(700, 600);

inline constexpr const char* EULA_FALLBACK = "EULA file not found. Please contact support.";

// The agreement text, read whole in the system's default encoding, or the fallback text
// when the file cannot be opened, read or decoded.
QString read_agreement_text(const std::filesystem::path& file);

// Where the agreement dialog stands on a screen whose available area is `available`:
// AGREEMENT_SIZE where DIALOG_SHARE of the area holds it, else as much as that, centred.
QRect agreement_geometry(const QRect& available);

// The first window of the program: the agreement text with Accept and Decline.
class AgreementDialog : public QDialog {
public:
    explicit AgreementDialog(const std::filesystem::path& eula_file);
    bool declined() const { return declined_; }
    QPlainTextEdit* text_area() const { return text_; }

    void accept_eula();
    void decline_eula();

private:
    QPlainTextEdit* text_ = nullptr;
    bool declined_ = false;
};

// Shows the agreement in an event loop of its own. Returns false when it was declined;
// Accept and the window's close control both return true.
bool show_eula(const std::filesystem::path& eula_file);

} // namespace tarn
