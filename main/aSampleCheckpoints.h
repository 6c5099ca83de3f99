#pragma once
// The sample level's checkpoints: a checkpoint system for each level, the player put at the
// level start and the reached checkpoints reported, until the play states own them.
class kGameLevel;

// The checkpoint kind and, when nothing made one yet, the audio system its sounds need.
void registerSampleCheckpoints();
// Registers the level's checkpoints, reports them and puts the players at the level start.
void sampleCheckpointsLevelStarted(kGameLevel& level);
// Reports the players passing checkpoints; ticks the audio system made here.
void sampleCheckpointsLevelTicked(kGameLevel& level, float seconds);
void sampleCheckpointsLevelUnloading(kGameLevel& level);
