#include "game/PauseDialog.h"
#include "game/PlayScene.h"
PauseDialog* PauseDialog::create(PlayScene* scene) {
    PauseDialog* d = engine::createAutoreleased<PauseDialog>();
    d->delegate = scene;
    d->setVisible(false);
    return d;
}
void PauseDialog::show() {
    delegate->setTouchEnabled(false);
}
