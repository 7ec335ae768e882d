#pragma once
#include "engine/core/Layer.h"
class PlayScene;
class PauseDialog : public engine::LayerColor {
  public:
    static PauseDialog* create(PlayScene* scene);
    void show();
    PlayScene* delegate = nullptr;
};
