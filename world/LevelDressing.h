#pragma once
#include "data/LevelLayout.h"
#include "world/LevelThemes.h"
#include "engine/core/Engine.h"

namespace qf::content {

// The look a built level gets beyond its pieces, none of it solid: a stunt track's
// themed sky, sunlight, painted edges and props; a parking level's striped barriers,
// dressed cones and cars, and its group's time of day, kerb paint and props.
class LevelDressing {
public:
    // The theme's colour for a layout colour, or the colour itself.
    static Color themed(const LevelTheme* theme, Color layoutColour);
    // Textures and paint on the built pieces, by their kind and surface.
    static void finishPiece(SceneObject& piece, const LevelLayout::Piece& p, const LevelTheme* theme);
    static void dressStuntTrack(SceneObject& root, const LevelLayout& L, const LevelTheme& theme);
    // A parking level on the city's streets: its time of day, painted kerbs and props
    // along the streets it uses.
    static void dressParkingLevel(SceneObject& root, const LevelLayout& L, const LevelTheme& theme);
    // The theme's sky, sun, ambient light and fog for the whole scene, instead of
    // whatever sky and sun the scene had.
    static void lightThePlace(SceneObject& root, const LevelTheme& theme);
};

}  // namespace qf::content
