#pragma once
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace qf::content {

// One kind of ground under a tyre: its tag, whether it throws dust, the clip names
// of rolling and skidding on it and the colour of the wheel particles.
struct SurfaceEntry {
    std::string tag;
    bool grounded = false;
    std::string brakeSound;
    std::string groundSound;
    Color brakeColor;
};

// The controller tuning of one bike; names follow the controller's setting record.
struct BikeTuning {
    float bikePower = 120, shiftPower = 150, brakePower = 8000;
    float maxSteerAngle = 30, maxTurn = 1.5f;
    float maxWheelie = 40, speedWheelie = 30, slipBrake = 3;
    float springs = 35000, dampers = 4000;
    float shiftDownRPM = 1500, shiftUpRPM = 4000, idleRPM = 700;
    float stiffness = 1;
    bool automaticGear = true;
    std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};
    float LimitBackwardSpeed = 60, LimitForwardSpeed = 220;
    Vec3 shiftCentre{0, -0.6f, 0};
};

struct WheelEntry {
    float FrontRadius = 0.3f, BackRadius = 0.3f, Weight = 1000, Distance = 0.2f;
};

// What the physics needs that the controller leaves open.
struct BodyEntry {
    float mass = 900;
    Vec3 inertia{420, 450, 140};  // principal moments, kg m^2 (x pitch, y yaw, z roll)
    float wheelbase = 1.42f;      // axle to axle, metres
    float tyreForceAboveCentre = 0.05f;  // where the tyres push, metres above the centre of mass
};

// What the garage shows and sells.
struct GarageEntry {
    float engine = 0, brake = 0, fuel = 0;  // stat bar fills, 0 to 1
    int price = 0;
    int videosCount = 0;
};

// The rider's gear: suit with contrasting trim, helmet with its stripe.
struct RiderLook {
    Color suit, trim, helmet, helmetStripe;
};

// How a bike is painted: its paint and trim (BikeEntry) laid out by a pattern with a
// third colour, the frame and rim colours, the race number on its plates and the
// rider's gear.
struct LiveryEntry {
    std::string pattern;  // solid, stripe, twin, band, split
    Color accent;
    Color frame;
    Color rims;
    int number = 0;  // 0: no number
    RiderLook rider;
};

struct BikeEntry {
    std::string name;
    std::string style;  // street, sport, dirt, cruiser, touring, police
    bool police = false;
    Color paint;
    Color trim;
    LiveryEntry livery;
    BikeTuning setting;
    WheelEntry wheels;
    BodyEntry body;
    GarageEntry garage;
};

// The bikes in garage order with the ground kinds they ride on, read from a JSON
// catalogue. Loading checks every value and names the first bad one.
class BikeCatalog {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Throws Error with the path of the offending value ("bikes[3].setting.gears: ...").
    static BikeCatalog parse(const std::string& jsonText);
    static BikeCatalog load(const std::string& path);
    // bikes.json of the assets root (platform/AssetRoot.h). Loaded once.
    static const BikeCatalog& standard();
    static std::string assetPath(const std::string& relative);

    size_t size() const { return bikes_.size(); }
    const BikeEntry& bike(size_t index) const { return bikes_.at(index); }
    const std::vector<BikeEntry>& bikes() const { return bikes_; }
    const std::vector<SurfaceEntry>& surfaces() const { return surfaces_; }
    // Index of the bike with this name, or -1.
    int indexOf(const std::string& name) const;
    // Index of the first police bike, or -1.
    int policeBike() const;

private:
    static BikeCatalog read(const nlohmann::json& root);

    std::vector<BikeEntry> bikes_;
    std::vector<SurfaceEntry> surfaces_;
};

}  // namespace qf::content
