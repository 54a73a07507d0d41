/*
 * Loads an image file and shrinks it to fit a box, never enlarging it.
 */
#include "app/logo.h"

#include "scenario/catalogue.h"

#include <QImage>

namespace tarn {

QSize fitted_size(QSize image, QSize box) {
    if (image.width() <= box.width() && image.height() <= box.height()) {
        return image;
    }
    // A 1200 by 240 image in a 600 by 180 box becomes 600 by 120.
    return image.scaled(box, Qt::KeepAspectRatio);
}

QPixmap load_logo(const std::filesystem::path& file, QSize box) {
    QImage image;
    if (!image.load(QString::fromStdString(path_to_utf8(file))) || image.isNull()) {
        return {};
    }
    QSize size = fitted_size(image.size(), box);
    if (size != image.size()) {
        // The proportions were settled in fitted_size, so they are not worked out again here.
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return QPixmap::fromImage(image);
}

} // namespace tarn
