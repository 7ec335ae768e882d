#pragma once
// The hooks through which a node tells the body attached to it (a physics body) what happens
// to the node. The physics library implements them; the core only calls them.
#include "engine/core/Ref.h"

namespace engine {

class Node;
class Renderer;

class NodeBody : public Ref {
  public:
    virtual void onAttach(Node* node) = 0;
    virtual void onDetach() = 0;
    // The node joined or left a running scene.
    virtual void onEnter() = 0;
    virtual void onExit() = 0;
    // The node's position or rotation was set directly (not by the body itself).
    virtual void onNodeMoved() = 0;
};

// A scene's simulation (its physics world), stepped once per frame after timers and actions.
class SceneSimulation {
  public:
    virtual ~SceneSimulation() = default;
    virtual void step(float dt) = 0;
    // Draws what the simulation holds over the scene, for checking it by eye.
    virtual void drawOverlay(Renderer& /*renderer*/) {}
};

} // namespace engine
