#pragma once
// The sample's level-event, video and level-complete zones, until the level-play kind table
// registers them.
void registerSampleZones();
