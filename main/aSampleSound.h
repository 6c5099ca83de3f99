#pragma once
// What the sample shows of the sound banks: one line per bank as it registers with the bank
// manager ("sound: wave bank GAMEDATA/SOUND/MENU.XWB is MENU, 6 waves"). Polled from the
// program's existing per-frame reports; nothing is heard yet.
void reportSoundBanks();
