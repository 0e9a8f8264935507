#include "bike/MeshSize.h"
