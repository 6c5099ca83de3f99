#pragma once
// The names of the gameplay statistics, their kill-type components and the player's score.
// The statistics register them in this order, so their ids are 0 to 17 as listed.
#include "engine/core/Foundation/kToken.h"

extern const kToken STAT_PICKUPS_HEALTH;
extern const kToken STAT_PUFFWICKS_COLLECTED;
extern const kToken STAT_PUFFWICKS_SPAWNED;
extern const kToken STAT_REDOVIZUDUS_COLLECTED;
extern const kToken STAT_REDOVIZUDUS_SPAWNED;
extern const kToken STAT_PLAY_TIME;
extern const kToken STAT_PLAYER_SHOT;
extern const kToken STAT_PLAYER_SHOT_CONNECTED;
extern const kToken STAT_ACCURACY;
extern const kToken STAT_KILLS;
extern const kToken STAT_DEATH;
extern const kToken STAT_CHECKPOINTS;
extern const kToken STAT_DEATHZONES;
extern const kToken STAT_TOTALENEMYS;
extern const kToken STAT_COMPONENT_KILL_TYPE_PLAYER;
extern const kToken STAT_COMPONENT_KILL_TYPE_ENEMY;
extern const kToken STAT_COMPONENT_KILL_TYPE_OTHER;
extern const kToken STAT_PLAYER_SCORE;
