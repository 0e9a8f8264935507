#pragma once
#include <string>
#include <vector>

#include "engine/ui/TextRun.h"

namespace qf {

// The markup texts may carry: <b>..</b>, <color=#rrggbb>..</color> (also
// #rrggbbaa and a few colour names) and <size=n>..</size>, nested freely. A tag
// that is not one of these, or a closing tag without its opening, stays as text.
class RichText {
public:
    // Splits text into runs that start from `base`; <size=n> is in layout units
    // and becomes pixels through sizeScale.
    static std::vector<TextRun> parse(const std::string& text, const TextRun& base, float sizeScale);
    // The text without any tags that parse would recognise.
    static std::string strip(const std::string& text);
};

}  // namespace qf
