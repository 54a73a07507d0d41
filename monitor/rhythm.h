#pragma once

#include <string>
#include <string_view>

namespace tarn {

enum class Rhythm {
    Sinus,
    SinusTachycardia,
    SinusBradycardia,
    Junctional,
    AtrialFibrillation,
    AtrialFlutter,
    Svt,
    Paced,
    FirstDegreeBlock,
    SecondDegreeTypeI,
    SecondDegreeTypeII,
    ThirdDegreeBlock,
    VentricularTachycardia,
    VentricularFibrillation,
    Asystole,
    Pea,
    SineWave,
};

// What the monitor draws for one rhythm text. The rhythm comes from the words before
// "with"; the changes of shape may stand anywhere in the text.
struct RhythmReading {
    Rhythm rhythm = Rhythm::Sinus;
    bool known = true; // false: the text named no rhythm and is drawn as sinus
    bool st_elevation = false;
    bool peaked_t = false;
    bool wide_qrs = false;
};

RhythmReading read_rhythm(std::string_view text);

// The rhythm's name as the console and the rehearsal write it.
std::string_view rhythm_name(Rhythm rhythm);

// A rhythm that moves blood: the plethysmograph shows a pulse for each conducted beat.
bool perfusing(Rhythm rhythm);

} // namespace tarn
