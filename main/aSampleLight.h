#pragma once
// The sample's view of its level's lights: each frame the level drew, every light that now
// lights a different number of renderables says so, and each projected-shadow map given or
// taken back and each shadow faded in is reported ("[shadow] ...").
class kGameLevel;
class kLightInstance;
class kWorld;

void sampleLightsRendered(kGameLevel& level);
void sampleLightsUnloading();
// The level's point light nearest to the point, or null.
kLightInstance* sampleNearestPointLight(kWorld& world, float x, float y, float z);
