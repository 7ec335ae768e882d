#pragma once
// The root of what the director shows; it may own a simulation (a physics world).
#include "engine/core/Node.h"

#include <memory>

namespace engine {

class PhysicsWorld;

class Scene : public Node {
  public:
    static Scene* create() { return createAutoreleased<Scene>(); }
    bool init() override;

    void setSimulation(std::unique_ptr<SceneSimulation> simulation) {
        simulation_ = std::move(simulation);
    }
    SceneSimulation* getSimulation() const { return simulation_.get(); }
    template <class World = PhysicsWorld> World* getPhysicsWorld() const {
        return static_cast<World*>(simulation_.get());
    }
    // Steps the simulation, if any, by one frame, unless it is paused.
    void stepSimulation(float dt) {
        if (simulation_ && !simulationPaused_) simulation_->step(dt);
    }
    void setSimulationPaused(bool paused) { simulationPaused_ = paused; }
    bool isSimulationPaused() const { return simulationPaused_; }

  private:
    std::unique_ptr<SceneSimulation> simulation_;
    bool simulationPaused_ = false;
};

} // namespace engine
