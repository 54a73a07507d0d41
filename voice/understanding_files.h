#pragma once

#include "voice/understanding.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarn {

// The understanding the patient answers with: the program's own file, extended or
// overridden by an instructor's file beside the scenarios.
struct UnderstandingFiles {
    std::shared_ptr<const Understanding> understanding; // null: the table answers alone
    std::vector<std::filesystem::path> loaded;          // the files in use, the program's first
    std::vector<std::string> console_lines;             // one per file that was refused
};

// Reads both files; either may be missing. The same file named twice is read once, as the
// program's own. An instructor's file that is refused, or that does not fit the program's,
// leaves the program's file to answer alone; a refused program file leaves the instructor's.
UnderstandingFiles load_understanding_files(const std::filesystem::path& program_file,
                                            const std::filesystem::path& instructor_file);

// The instructor's understanding laid over the program's, both as JSON texts: members of
// "rewrite", "join", "groups" and "regions" are added or replace the program's of the same
// name; a rule with the id of a program rule replaces it where it stands, or removes it with
// "off": true; every other rule of the instructor's is tried before the program's.
// Throws what the JSON parser throws on a malformed text.
std::string merged_understanding_text(const std::string& program, const std::string& instructor);

// The transcript line that says which files are in use, when an instructor's file is.
std::string understanding_files_note(const UnderstandingFiles& files);

} // namespace tarn
