#pragma once
// Reports the events the sample's level-event, video and level-complete zones run and the level
// messages they broadcast, until the play states hear them.
class kGameLevel;

// Lists the level's zones with the events already running and starts listening to them.
void sampleZonesLevelStarted(kGameLevel& level);
void sampleZonesLevelUnloading(kGameLevel& level);
