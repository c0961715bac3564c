/*
 * Keeps the one-instance pointer behind the registry and turns type ids into readable names for
 * its log and exceptions. The constructor sets that pointer and the destructor clears it, so a
 * locator built directly is also the one Instance() returns.
 */
#include "screens/framework/ServiceLocator.h"

#include <cxxabi.h>

#include <cstdlib>

#include <fmt/format.h>

#include "foundation/Logger.h"

namespace ScreenMgr {

ServiceLocator* ServiceLocator::_instance = nullptr;

ServiceLocator::ServiceLocator() {
    if (_instance != nullptr)
        throw CannotHaveTwoInstancesException();
    _instance = this;
}

ServiceLocator::~ServiceLocator() {
    if (_instance == this)
        _instance = nullptr;
}

ServiceLocator& ServiceLocator::Instance() {
    if (_instance == nullptr) {
        static std::unique_ptr<ServiceLocator> instance;
        instance = std::make_unique<ServiceLocator>();
    }
    return *_instance;
}

std::string ServiceLocator::TypeName(std::type_index type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied into a string and then
    // freed. On failure it is null: the raw name is used and free does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::string ServiceLocator::Debug() const {
    std::string text = "Debug Services List:\n";
    for (const auto& [type, service] : services)
        text += fmt::format("* {} = {} at {}\n", TypeName(type), TypeName(type), service);
    text += fmt::format("Total: {} services registered.", services.size());
    Tessel::Logger::d(text);
    return text;
}

}  // namespace ScreenMgr
