#pragma once
#include "engine/core/Node.h"

// How to play, shown once at the top of the first level: the keys and touches that walk, jump
// and pause, and the keys of the menus. It fades away by itself while play goes on.
class FirstHelp : public engine::Node {
  public:
    static FirstHelp* create() { return engine::createAutoreleased<FirstHelp>(); }
    bool init() override;
};
