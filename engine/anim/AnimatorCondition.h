#pragma once
#include <string>

namespace qf {

// One test of a transition on an animator parameter. If / IfNot read a bool or a
// trigger; Greater, Less, Equals and NotEqual compare a float or an int with the threshold.
struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    Mode mode = Mode::If;
    std::string parameter;
    float threshold = 0;

    static AnimatorCondition isTrue(std::string p) { return {Mode::If, std::move(p), 0}; }
    static AnimatorCondition isFalse(std::string p) { return {Mode::IfNot, std::move(p), 0}; }
    static AnimatorCondition greater(std::string p, float t) { return {Mode::Greater, std::move(p), t}; }
    static AnimatorCondition less(std::string p, float t) { return {Mode::Less, std::move(p), t}; }
    static AnimatorCondition equals(std::string p, float t) { return {Mode::Equals, std::move(p), t}; }
    static AnimatorCondition notEqual(std::string p, float t) { return {Mode::NotEqual, std::move(p), t}; }
};

}  // namespace qf
