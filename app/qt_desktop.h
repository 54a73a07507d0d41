/*
 * Puts Qt behind the Desktop interface, so that session code can ask for files and confirmations,
 * or have a finished file opened, without using Qt's dialogs itself.
 */
#pragma once

#include "app/desktop.h"

class QWidget;

namespace tarn {

// Qt's save dialog and the desktop's own programs for files and folders.
class QtDesktop final : public Desktop {
public:
    explicit QtDesktop(QWidget* parent) : parent_(parent) {}
    std::filesystem::path choose_save_file(const std::string& title,
                                           const std::string& suggested_name,
                                           const std::string& filter) override;
    std::filesystem::path choose_open_file(const std::string& title,
                                           const std::filesystem::path& suggested,
                                           const std::string& filter) override;
    bool confirm(const std::string& title, const std::string& question) override;
    bool open(const std::filesystem::path& path) override;

private:
    // Not owned. It is handed to each dialog as its parent, so it must still exist whenever one is
    // opened.
    QWidget* parent_;
};

} // namespace tarn
