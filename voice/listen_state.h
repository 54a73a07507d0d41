#pragma once

#include <string>

namespace tarn {

// What the listen worker could start: which recogniser listens, and whether capture
// started; `problem` says why not, for the instructor.
enum class ListenRecognizer { Loading, Primary, Fallback, None };
enum class ListenCapture { Pending, Started, Failed };
struct ListenState {
    ListenRecognizer recognizer = ListenRecognizer::Loading;
    ListenCapture capture = ListenCapture::Pending;
    std::string problem;
    bool operator==(const ListenState&) const = default;
};

} // namespace tarn
