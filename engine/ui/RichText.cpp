/*
 * Splits marked-up text into runs of uniform style in a single left-to-right pass. scan looks for
 * tags and hands the text between them to a callback, applyTag pushes or pops the style stacks,
 * and parse builds the runs from the pieces. strip goes through parse as well, so the two agree on
 * what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace qf {
namespace {

bool namedColor(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named table[] = {
        {"white", {1, 1, 1, 1}},  {"black", {0, 0, 0, 1}},     {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}},
    };
    for (const Named& n : table)
        if (name == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

std::string_view unquote(std::string_view v) {
    // The length check keeps a lone quote character from being taken as both the opening and the
    // closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool parseColor(std::string_view v, Color& out) {
    v = unquote(v);
    if (!v.empty() && v.front() == '#') return Color::fromHex(std::string(v).c_str(), out);
    return namedColor(v, out);
}

bool parseSize(std::string_view v, float& out) {
    v = unquote(v);
    if (v.empty() || v.size() > 8) return false;
    // strtod needs a terminated string, which a view into the middle of the text is not.
    std::string s(v);
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole value must be a number, so "12px" is refused. Writing the test as !(d > 0) also
    // refuses NaN.
    if (end != s.c_str() + s.size() || !(d > 0) || d > 1000) return false;
    out = float(d);
    return true;
}

// One stack per style property, with the style in force on top. The bottom entry is the base style
// and is never popped, which is why closing tags require at least two entries and why back() is
// valid throughout.
struct State {
    std::vector<bool> bold;
    std::vector<Color> color;
    std::vector<int> size;
};

// Applies the tag (the text between < and >) to the state; false when it is not markup.
bool applyTag(std::string_view tag, State& st, float sizeScale) {
    if (tag == "b") return st.bold.push_back(true), true;
    if (tag == "/b") {
        if (st.bold.size() < 2) return false;
        return st.bold.pop_back(), true;
    }
    if (tag == "/color") {
        if (st.color.size() < 2) return false;
        return st.color.pop_back(), true;
    }
    if (tag == "/size") {
        if (st.size.size() < 2) return false;
        return st.size.pop_back(), true;
    }
    if (tag.starts_with("color=")) {
        Color c;
        if (!parseColor(tag.substr(6), c)) return false;
        return st.color.push_back(c), true;
    }
    if (tag.starts_with("size=")) {
        float s;
        if (!parseSize(tag.substr(5), s)) return false;
        // Rounded to whole pixels and at least 1: size 15 at a scale of 1.5 is 22.5 and becomes
        // 23.
        return st.size.push_back(std::max(1, int(std::lround(s * sizeScale)))), true;
    }
    return false;
}

template <class Emit>
void scan(const std::string& text, State& st, float sizeScale, Emit emit) {
    size_t i = 0, literalFrom = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string::npos) {
                std::string_view tag(text.data() + i + 1, close - i - 1);
                // Emit what came before with the style in force, then switch style.
                State before = st;
                // applyTag changes st in place, so the text ahead of the tag goes out with the
                // copy taken before.
                if (applyTag(tag, st, sizeScale)) {
                    emit(std::string_view(text.data() + literalFrom, i - literalFrom), before);
                    i = close + 1;
                    literalFrom = i;
                    continue;
                }
            }
        }
        // An unrecognised tag advances by one character only, so a real tag further on is still
        // found: in "a < b <b>c</b>" the first '<' pairs with the '>' of "<b>", is rejected and
        // stays as text, and then "<b>" is matched by itself.
        ++i;
    }
    emit(std::string_view(text.data() + literalFrom, text.size() - literalFrom), st);
}

}  // namespace

std::vector<TextRun> RichText::parse(const std::string& text, const TextRun& base, float sizeScale) {
    State st{{base.bold}, {base.color}, {base.size}};
    std::vector<TextRun> runs;
    // Neighbouring pieces with equal style are joined and empty ones dropped, so "a<b></b>b" gives
    // the single run "ab".
    scan(text, st, sizeScale, [&](std::string_view piece, const State& s) {
        if (piece.empty()) return;
        TextRun r{std::string(piece), s.bold.back(), s.color.back(), s.size.back()};
        if (!runs.empty() && runs.back().bold == r.bold && runs.back().color == r.color &&
            runs.back().size == r.size)
            runs.back().text += r.text;
        else
            runs.push_back(std::move(r));
    });
    return runs;
}

std::string RichText::strip(const std::string& text) {
    std::string out;
    for (const TextRun& r : parse(text, TextRun{}, 1.0f)) out += r.text;
    return out;
}

}  // namespace qf
