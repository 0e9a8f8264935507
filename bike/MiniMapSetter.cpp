#include "bike/MiniMapSetter.h"
