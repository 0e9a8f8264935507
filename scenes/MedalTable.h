#pragma once

namespace qf::content {

// Hands the medal times of the level layouts and the mission catalogue to the
// ride records; the menu and gameplay scenes call it as they are built.
void installMedalTable();

}  // namespace qf::content
