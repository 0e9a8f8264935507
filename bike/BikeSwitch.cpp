#include "bike/BikeSwitch.h"
