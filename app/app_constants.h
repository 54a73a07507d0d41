#pragma once

#ifndef TARNSIM_AGENCY_NAME
#define TARNSIM_AGENCY_NAME "Training Agency"
#endif
#ifndef TARNSIM_VERSION
#error "TARNSIM_VERSION comes from project(VERSION) in the top CMakeLists.txt"
#endif
#ifndef TARNSIM_APP_ID
#error "TARNSIM_APP_ID comes from packaging/distributor.cmake"
#endif

// MIC_DEVICE_INDEX and SAMPLE_RATE belong to the voice layer (voice/microphone.h,
// voice/audio_queue.h).

namespace tarn {

inline constexpr const char* APP_TITLE = "TARNSIM V1";
inline constexpr const char* APP_FULL_NAME = "Tarnwick Interactive Patient Simulator";
inline constexpr const char* APP_VERSION = TARNSIM_VERSION;
// The desktop entry's and the AppStream component's name (CMake cache TARNSIM_APP_ID).
inline constexpr const char* APP_ID = TARNSIM_APP_ID;
// Set when the program is built (CMake cache variable TARNSIM_AGENCY_NAME).
inline constexpr const char* AGENCY_NAME = TARNSIM_AGENCY_NAME;

inline constexpr const char* SCENARIO_FOLDER_NAME = "scenarios";
inline constexpr const char* MODEL_FOLDER_NAME = "models/vosk-model-small-en-us-0.15";
inline constexpr const char* EULA_FILE_NAME = "eula.txt";
inline constexpr const char* LOGO_FILE_NAME = "velmar_logo.png";
// Installed beside the executable in a bundle; its presence means "packaged".
inline constexpr const char* BUNDLE_MARKER_NAME = "tarnsim-bundle.txt";

} // namespace tarn
