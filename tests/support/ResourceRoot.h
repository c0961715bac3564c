#pragma once
// The one guard for the process-wide resource root: a test that reads resources sets the root
// for its scope and the previous one comes back at the end, whatever the test did.

#include <string>

#include "engine/platform/Resources.h"

namespace Tessel::Testing {

// The resources the game ships with.
inline const char* const SHIPPED_RESOURCES = TESSEL_RESOURCE_DIR;

class ScopedResourceRoot {
public:
    explicit ScopedResourceRoot(const std::string& root = SHIPPED_RESOURCES)
        : m_Previous(Engine::Resources::Root()) {
        Engine::Resources::SetRoot(root);
    }
    ~ScopedResourceRoot() { Engine::Resources::SetRoot(m_Previous); }
    ScopedResourceRoot(const ScopedResourceRoot&) = delete;
    ScopedResourceRoot& operator=(const ScopedResourceRoot&) = delete;

private:
    std::string m_Previous;
};

}  // namespace Tessel::Testing
