#pragma once
// The sample level's checkpoints as the run prints them: how many, where the level starts and
// where its players stand, and each checkpoint reached. The play state owns the checkpoint
// system and places the players.
class kGameLevel;

// The checkpoint kind and, when nothing made one yet, the audio system its sounds need.
void registerSampleCheckpoints();
// Reports the level's checkpoints and where its players stand.
void sampleCheckpointsLevelStarted(kGameLevel& level);
// Ticks the audio system made here.
void sampleCheckpointsLevelTicked(kGameLevel& level, float seconds);
void sampleCheckpointsLevelUnloading(kGameLevel& level);
