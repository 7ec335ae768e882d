#pragma once
// Contract checks that stay on in every build. A failed check writes one sentence saying what
// the caller did wrong and aborts: a broken contract would otherwise corrupt the scene graph.
namespace engine {

[[noreturn]] void contractFailed(const char* file, int line, const char* message);

} // namespace engine

// ENGINE_CHECK(child->getParent() == nullptr, "a node was added to a second parent");
#define ENGINE_CHECK(condition, message)                                                           \
    do {                                                                                           \
        if (!(condition)) ::engine::contractFailed(__FILE__, __LINE__, message);                   \
    } while (false)
