/*
 * Carries out file dialogs, yes/no questions and requests to open a file through Qt, converting
 * UTF-8 strings and filesystem paths to QString and back. Each dialog holds its caller until the
 * user answers. A cancelled file dialog comes back as an empty path, which the caller has to test
 * before using it.
 */
#include "app/qt_desktop.h"

#include "scenario/catalogue.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

namespace tarn {

std::filesystem::path QtDesktop::choose_save_file(const std::string& title,
                                                  const std::string& suggested_name,
                                                  const std::string& filter) {
    // An installed program's working folder is often its own or "/": start where the
    // user keeps documents.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(documents).filePath(QString::fromStdString(suggested_name));
    const QString file = QFileDialog::getSaveFileName(parent_, QString::fromStdString(title),
                                                      suggested, QString::fromStdString(filter));
    return file.isEmpty() ? std::filesystem::path() : utf8_to_path(file.toStdString());
}

std::filesystem::path QtDesktop::choose_open_file(const std::string& title,
                                                  const std::filesystem::path& suggested,
                                                  const std::string& filter) {
    const QString file = QFileDialog::getOpenFileName(
        parent_, QString::fromStdString(title), QString::fromStdString(path_to_utf8(suggested)),
        QString::fromStdString(filter));
    return file.isEmpty() ? std::filesystem::path() : utf8_to_path(file.toStdString());
}

bool QtDesktop::confirm(const std::string& title, const std::string& question) {
    // No is the default button and also what Escape gives, so only a deliberate Yes returns true.
    return QMessageBox::question(
               parent_, QString::fromStdString(title), QString::fromStdString(question),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool QtDesktop::open(const std::filesystem::path& path) {
    // True means that the desktop took the request, not that a program has shown the file.
    // fromLocalFile encodes characters such as # and %, which would otherwise be read as URL
    // syntax.
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(path_to_utf8(path))));
}

} // namespace tarn
