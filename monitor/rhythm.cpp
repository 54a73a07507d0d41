/*
 * Reads a free rhythm text into a rhythm and the changes of shape to draw with it. The text is
 * first brought to blank-separated lower-case words, then the part before "with" is matched
 * against an ordered table of phrases, and the broad matches for second-degree block and sinus are
 * narrowed afterwards. The changes of shape are looked for in the whole text, so that "sinus
 * rhythm with ST elevation" yields both.
 */
#include "monitor/rhythm.h"

#include <array>
#include <initializer_list>

namespace tarn {

namespace {

// Lower case, every run of other characters one blank, with a blank at each end, so
// that "Second-Degree" and "second degree" read alike and words match whole.
std::string words_of(std::string_view text) {
    std::string out = " ";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            out += c;
        } else if (u >= 'A' && u <= 'Z') {
            out += static_cast<char>(u - 'A' + 'a');
        } else if (out.back() != ' ') {
            out += ' ';
        }
    }
    if (out.back() != ' ') {
        out += ' ';
    }
    return out;
}

// The blanks around each phrase make it match whole words only, so "vt" is not found inside "svt".
// Phrases must be written as words_of leaves text, in lower case and without punctuation: "2:1"
// has to be sought as "2 1".
bool has_any(const std::string& words, std::initializer_list<const char*> phrases) {
    for (const char* phrase : phrases) {
        if (words.find(std::string(" ") + phrase + " ") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The cut keeps the blank before "with", because has_any needs one after the last word: " sinus
// rhythm with pvcs " becomes " sinus rhythm ".
std::string head_of(const std::string& words) {
    const auto with = words.find(" with ");
    return with == std::string::npos ? words : words.substr(0, with + 1);
}

// Meaningful only once the text is known to be a second-degree block, since "2 1" also fits the
// conduction of a flutter.
bool second_degree_type_two(const std::string& head) {
    return has_any(head, {"type ii", "type 2", "mobitz ii", "mobitz 2", "mobitz type ii",
                          "mobitz type 2", "2 1"});
}

struct Rule {
    Rhythm rhythm;
    std::initializer_list<const char*> phrases;
};

// Tried in order: the more particular names first ("supraventricular tachycardia" before
// "ventricular tachycardia", the blocks before "sinus").
const std::array<Rule, 14>& rules() {
    static const std::array<Rule, 14> table = {{
        {Rhythm::Asystole, {"asystole", "asystolic", "flatline", "flat line"}},
        {Rhythm::Pea, {"pea", "pulseless electrical activity"}},
        {Rhythm::VentricularFibrillation,
         {"ventricular fibrillation", "v fib", "vfib", "vf", "v fibrillation"}},
        {Rhythm::Svt, {"supraventricular tachycardia", "svt", "psvt"}},
        {Rhythm::VentricularTachycardia,
         {"ventricular tachycardia", "v tach", "vtach", "vt", "torsades", "torsade"}},
        {Rhythm::SineWave, {"sine wave", "sinusoidal"}},
        {Rhythm::ThirdDegreeBlock,
         {"third degree", "3rd degree", "complete heart block", "complete av block", "chb"}},
        {Rhythm::SecondDegreeTypeI,
         {"second degree", "2nd degree", "wenckebach", "mobitz", "mobitz i", "mobitz 1"}},
        {Rhythm::FirstDegreeBlock, {"first degree", "1st degree"}},
        {Rhythm::AtrialFibrillation, {"atrial fibrillation", "a fib", "afib", "af"}},
        {Rhythm::AtrialFlutter, {"atrial flutter", "a flutter", "aflutter", "flutter"}},
        {Rhythm::Paced, {"paced", "pacemaker", "pacing", "paced rhythm"}},
        {Rhythm::Junctional, {"junctional", "idioventricular", "escape rhythm"}},
        {Rhythm::Sinus, {"sinus", "nsr", "normal rhythm", "regular narrow complex"}},
    }};
    return table;
}

// Called only after the sinus row has matched, so "tachycardia" need not be told apart from the
// ventricular or supraventricular kind here.
Rhythm sinus_kind(const std::string& head) {
    if (has_any(head, {"tachycardia", "tachy"})) {
        return Rhythm::SinusTachycardia;
    }
    if (has_any(head, {"bradycardia", "brady"})) {
        return Rhythm::SinusBradycardia;
    }
    return Rhythm::Sinus;
}

} // namespace

RhythmReading read_rhythm(std::string_view text) {
    const std::string words = words_of(text);
    const std::string head = head_of(words);
    RhythmReading reading;
    reading.st_elevation = has_any(words, {"st elevation", "ste", "stemi", "st elevated"});
    reading.peaked_t = has_any(words, {"peaked t", "peaked t waves", "tall t", "hyperacute t"});
    reading.wide_qrs = has_any(words, {"wide qrs", "widening qrs", "wide complex", "widened qrs"});
    // The field starts as true in RhythmReading and has to be cleared before the search, or a text
    // that matches no row would pass as known.
    reading.known = false;
    for (const Rule& rule : rules()) {
        if (has_any(head, rule.phrases)) {
            reading.rhythm = rule.rhythm;
            reading.known = true;
            break;
        }
    }
    if (reading.rhythm == Rhythm::SecondDegreeTypeI && second_degree_type_two(head)) {
        reading.rhythm = Rhythm::SecondDegreeTypeII;
    }
    // The rhythm is Sinus by default too, so known is needed to tell a match from no match:
    // "tachycardia" alone stays plain sinus and unknown.
    if (reading.rhythm == Rhythm::Sinus && reading.known) {
        reading.rhythm = sinus_kind(head);
    }
    if (!reading.known && reading.st_elevation) {
        // This also keeps TraceGenerator::set_inputs from reporting such a text as an unknown
        // rhythm.
        reading.known = true; // "STEMI" alone: sinus with the ST segment raised
    }
    // Idioventricular rhythms share the junctional row, and only the wide QRS sets them apart when
    // drawn.
    if (reading.rhythm == Rhythm::Junctional && has_any(head, {"idioventricular"})) {
        reading.wide_qrs = true;
    }
    return reading;
}

std::string_view rhythm_name(Rhythm rhythm) {
    // With no default case a compiler can warn when a new Rhythm is left out; the return after the
    // switch serves a value outside the enumerators.
    switch (rhythm) {
    case Rhythm::Sinus:
        return "sinus rhythm";
    case Rhythm::SinusTachycardia:
        return "sinus tachycardia";
    case Rhythm::SinusBradycardia:
        return "sinus bradycardia";
    case Rhythm::Junctional:
        return "junctional rhythm";
    case Rhythm::AtrialFibrillation:
        return "atrial fibrillation";
    case Rhythm::AtrialFlutter:
        return "atrial flutter";
    case Rhythm::Svt:
        return "supraventricular tachycardia";
    case Rhythm::Paced:
        return "paced rhythm";
    case Rhythm::FirstDegreeBlock:
        return "first-degree AV block";
    case Rhythm::SecondDegreeTypeI:
        return "second-degree AV block type I";
    case Rhythm::SecondDegreeTypeII:
        return "second-degree AV block type II";
    case Rhythm::ThirdDegreeBlock:
        return "third-degree AV block";
    case Rhythm::VentricularTachycardia:
        return "ventricular tachycardia";
    case Rhythm::VentricularFibrillation:
        return "ventricular fibrillation";
    case Rhythm::Asystole:
        return "asystole";
    case Rhythm::Pea:
        return "pulseless electrical activity";
    case Rhythm::SineWave:
        return "sine wave";
    }
    return "sinus rhythm";
}

bool perfusing(Rhythm rhythm) {
    // Ventricular tachycardia and sine wave count as perfusing here. A caller that must know of a
    // pulseless one has to look at the pulse or the text, as in_arrest does.
    return rhythm != Rhythm::VentricularFibrillation && rhythm != Rhythm::Asystole &&
           rhythm != Rhythm::Pea;
}

} // namespace tarn
