#pragma once
// A running scene with a physics world (gravity (0, -500)) on a clean director, and a map node
// that holds the bodies' nodes, stepped frame by frame.
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/SceneFixture.h"

#include <functional>

class PhysicsFixture : public SceneFixture {
  protected:
    engine::Scene* makeScene() override {
        engine::Scene* physicsScene = engine::PhysicsWorld::createScene();
        world = physicsScene->getPhysicsWorld();
        world->setGravity({0, -500});
        map = engine::Node::create();
        physicsScene->addChild(map);
        return physicsScene;
    }

    // A node of `size` centred at `position` with a box body the node's size, added to the map.
    engine::Node* addBox(engine::Vec2 position, engine::Size size, bool dynamic,
                         const engine::PhysicsMaterial& material = {}) {
        auto* node = engine::Node::create();
        node->setContentSize(size);
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(position);
        auto* body = engine::PhysicsBody::createBox(size, material);
        body->setDynamic(dynamic);
        node->setPhysicsBody(body);
        map->addChild(node);
        return node;
    }

    // Registers a contact-begin handler on the map node.
    void onContact(std::function<bool(engine::PhysicsContact&)> handler) {
        auto* listener = engine::EventListenerPhysicsContact::create();
        listener->onContactBegin = std::move(handler);
        engine::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, map);
    }

    engine::PhysicsWorld* world = nullptr;
    engine::Node* map = nullptr;
};
