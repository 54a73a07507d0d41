#include "voice/model_path.h"

namespace tarn {

std::string model_path_argument(const std::filesystem::path& folder) {
    return folder.native();
}

} // namespace tarn
