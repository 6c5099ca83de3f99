#include "engine/core/Application/kTessericSystems.h"

// The world, animation, collision, light, sound and visual classes register their factories
// here, each through its registerFactory_ function, as those subsystems arrive.
void registerTessericClasses() {}
