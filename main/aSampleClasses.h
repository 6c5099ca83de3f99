#pragma once
// The sample's factories: its development state, the level file's record classes and the
// sample's object kinds; and the "report(x)" script function, which prints x.
void registerSampleClasses();

