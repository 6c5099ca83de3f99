#pragma once
// The sample level's moving platforms, swinging vines, climbable poles and rails: what each
// offers is reported as the level starts, and each platform's hold and release and each vine's
// rope as they happen, until the hero's traversal states use them.
class kGameLevel;

void samplePlatformsLevelStarted(kGameLevel& level);
void samplePlatformsLevelTicked(kGameLevel& level);
void samplePlatformsLevelUnloading(kGameLevel& level);
