/*
 * Keeps two ride switches in the engine's key-value store. The buttons store first and refresh
 * afterwards, because the marks are drawn from the stored flags and not from the button's
 * argument.
 */
#include "ui/RideOptions.h"

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"

using namespace qf;

namespace {

// The default of 1 makes a key that was never written read as on.
bool flag(const char* key) { return Engine::current().store().getInt(key, 1) != 0; }

}  // namespace

bool RideOptions::radar() { return flag(kRadarKey); }
bool RideOptions::ghost() { return flag(kGhostKey); }
void RideOptions::setRadar(bool on) { Engine::current().store().setInt(kRadarKey, on ? 1 : 0); }
void RideOptions::setGhost(bool on) { Engine::current().store().setInt(kGhostKey, on ? 1 : 0); }

void RideOptions::RadarButton(bool on) {
    setRadar(on);
    refresh();
}

void RideOptions::GhostButton(bool on) {
    setGhost(on);
    refresh();
}

void RideOptions::refresh() {
    show(RadarOnMark, radar());
    show(RadarOffMark, !radar());
    show(GhostOnMark, ghost());
    show(GhostOffMark, !ghost());
}
