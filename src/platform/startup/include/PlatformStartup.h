// The program's start-up joins the parts of the platform that need one another, so that none of
// them has to know the others: the application's error boxes are the dialogs' own, and a writer
// of the settings that waits for another copy of the game keeps the loop going meanwhile.
#pragma once

#include <memory>

#include "Forms.h"

// Joins App, which becomes the application of the program, to the dialogs and the store.
void JoinPlatform(TApplication& App);

// A new application object, joined: what the program (and every test of the real window) starts with.
std::unique_ptr<TApplication> StartApplication();
