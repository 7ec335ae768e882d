#include "game/CompletedDialog.h"
#include "engine/core/Log.h"
#include "game/PlayScene.h"
CompletedDialog* CompletedDialog::create(PlayScene* scene) {
    CompletedDialog* d = engine::createAutoreleased<CompletedDialog>();
    d->delegate = scene;
    d->setVisible(false);
    return d;
}
void CompletedDialog::show(bool over, int next, int stars, bool) {
    engine::log("STUB SHOW %d %d %d", int(over), next, stars);
    delegate->setTouchEnabled(false);
}
