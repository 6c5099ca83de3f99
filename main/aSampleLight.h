#pragma once
// The sample's view of its level's lights: each frame the level drew, the light component
// gets its update with the level camera (as the play state will call it), and every light
// that now lights a different number of renderables says so.
class kGameLevel;
class kLightInstance;
class kWorld;

void sampleLightsRendered(kGameLevel& level);
void sampleLightsUnloading();
// The level's point light nearest to the point, or null.
kLightInstance* sampleNearestPointLight(kWorld& world, float x, float y, float z);
