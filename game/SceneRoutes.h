#pragma once
// The main menu, for the scenes that lead back to it. Defined with the menu (MainScene.cpp), so
// that play and its dialogs name it without including the menu, which includes them.
#include "engine/core/Scene.h"

#include <string>

// The main menu; a non-empty notice is shown on it (why a level could not be played).
engine::Scene* mainMenuScene(const std::string& notice = {});
