#pragma once

#include <QPixmap>
#include <QSize>
#include <filesystem>

namespace tarn {

// The size an image of `image` takes when shrunk to fit `box` with its aspect ratio
// kept; an image that already fits keeps its own size.
QSize fitted_size(QSize image, QSize box);

// The logo shrunk to fit `box`, or a null pixmap when the file is missing or cannot be
// decoded (the logo is then simply left out).
QPixmap load_logo(const std::filesystem::path& file, QSize box);

} // namespace tarn
