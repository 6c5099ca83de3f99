#pragma once
// The sample's level-event, video and level-complete zones, until the level-play kind table
// registers them; the events they run and the level messages they broadcast are reported,
// until the play states hear them.
class kGameLevel;

void registerSampleZones();
// Lists the level's zones with the events already running and starts listening to them.
void sampleZonesLevelStarted(kGameLevel& level);
void sampleZonesLevelUnloading(kGameLevel& level);
