#pragma once
// Work spread over the cores this process may run on.
#include <cstddef>
#include <functional>

namespace engine {

// The cores this process may run on (its affinity where the system tells it), at least 1.
int usableCores();

// Calls work(i) for every i below `count`, on up to usableCores() threads, this one among them,
// and returns once all are done. `work` must be safe to run on several threads at once.
void parallelFor(size_t count, const std::function<void(size_t)>& work);

} // namespace engine
