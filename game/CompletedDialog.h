#pragma once
#include "engine/core/Layer.h"
class PlayScene;
class CompletedDialog : public engine::LayerColor {
  public:
    static CompletedDialog* create(PlayScene* scene);
    void show(bool isGameOver, int next, int stars, bool flag);
    PlayScene* delegate = nullptr;
};
