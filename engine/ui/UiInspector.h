#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace qf {

class Button;
class Engine;
class SceneObject;

// Reads the interface the way a player sees it, for scripts and tests: every UI
// object active in the hierarchy under a live canvas, in drawing order.
struct UiObjectInfo {
    SceneObject* object = nullptr;
    std::string path;  // names from the root canvas down, joined by "/"
    std::string name;
    std::string kind;  // "button", "slider", "text", "raw-image", "panel" or "image"
    std::optional<std::string> text;  // texts: the plain string without rich-text tags
    std::optional<bool> interactable;  // buttons
    bool focused = false;              // the button under the keyboard's focus ring
    std::optional<float> fill;         // filled images
    std::optional<float> value;        // sliders
};

class UiInspector {
public:
    // Objects carrying no widget (groups, layout holders) are listed as "panel".
    static std::vector<UiObjectInfo> objects();
    // The first button with this object name in drawing order, or null.
    static Button* findButton(std::string_view name);
    // Something of the button is drawn: a graphic of it or below it with some
    // size and some opacity left after the fades above it.
    static bool isShown(const Button& button);
    // Where a finger would press the button: the centre of its rect, in pointer
    // coordinates (origin at the bottom left).
    static Vec2 pressPoint(const Button& button);
    // The object whose widget would take a press at p, or null when nothing would.
    static SceneObject* pressTargetAt(Vec2 p);
    // The object of the topmost graphic that catches a pointer at p, or null.
    static SceneObject* hitAt(Vec2 p);
};

}  // namespace qf
