#pragma once
// Registers the game-state factories of the game.
void registerQuorvelClasses();
