#pragma once

namespace qf {
class SceneObject;
}
class GarageUI;

namespace qf::content {

// The daily reward calendar: its panel under the menu canvas (seven day cards with
// their state at a glance), the manager on an object of its own that stays active,
// and the countdown on the main menu's daily bonus button.
void buildDailyRewardCalendar(SceneObject& canvas, GarageUI& menu);

// The reward wheel: its panel (the lit wheel with its pointer, the spin buttons and
// the countdown), the wheel's component on an object of its own, so a spin runs to
// its end whatever panel is shown, and the menu's reward-given panel.
void buildRewardWheel(SceneObject& canvas, GarageUI& menu);

}  // namespace qf::content
