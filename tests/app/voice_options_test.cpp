// The Voice Settings are kept between runs; a program that never chose any listens as
// before: always, half duplex, no asking again.
#include "app/voice_options.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(VoiceOptionsTest, AreAllOffUntilChosenAndKeptOnceChosen) {
    QTemporaryDir folder;
    auto settings =
        std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(read_voice_options(settings), VoiceOptions{});
    EXPECT_EQ(read_voice_options(nullptr), VoiceOptions{});

    for (const VoiceOptions& chosen :
         {VoiceOptions{true, false, true}, VoiceOptions{false, true, false}}) {
        write_voice_options(settings, chosen);
        auto reread =
            std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
        EXPECT_EQ(read_voice_options(reread), chosen);
    }
}

} // namespace
} // namespace tarn
