#pragma once
// A type-keyed registry of services: one service object per type, looked up by that type. The
// locator does not own what it holds: a service unregisters itself (or is overwritten) before
// it dies. Main thread only.
//
//   ServiceLocator::Instance().Register<ScreenManager>(this, true);
//   ScreenManager* screens = ServiceLocator::Instance().Get<ScreenManager>();

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace ScreenMgr {

class CannotHaveTwoInstancesException : public std::logic_error {
public:
    CannotHaveTwoInstancesException()
        : std::logic_error(
              "There can be only one instance of a the Services class. It is a singleton...") {}
};

class ServiceAlreadyRegisteredException : public std::logic_error {
public:
    explicit ServiceAlreadyRegisteredException(const std::string& typeName)
        : std::logic_error("A service of that name (" + typeName +
                           ")  has already been registered!") {}
};

class ServiceNotFoundException : public std::logic_error {
public:
    explicit ServiceNotFoundException(const std::string& typeName)
        : std::logic_error("No service of type " + typeName +
                           " has been registered. Register services when they are created, "
                           "before anything asks for them.") {}
};

class ServiceLocator {
public:
    // Throws CannotHaveTwoInstancesException when an instance already exists: use Instance().
    ServiceLocator();
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;
    ~ServiceLocator();

    // The one instance, made on first use; it lives for the whole process.
    static ServiceLocator& Instance();

    // Stores `service` under T. Without `overwrite`, a T already present throws
    // ServiceAlreadyRegisteredException.
    template <class T>
    void Register(T* service, bool overwrite = false) {
        const std::type_index type(typeid(T));
        if (!overwrite && services.count(type) != 0)
            throw ServiceAlreadyRegisteredException(TypeName(type));
        services[type] = service;
    }
    // The service registered under T; throws ServiceNotFoundException when there is none.
    template <class T>
    T* Get() const {
        const auto found = services.find(std::type_index(typeid(T)));
        if (found == services.end())
            throw ServiceNotFoundException(TypeName(std::type_index(typeid(T))));
        return static_cast<T*>(found->second);
    }
    // Removes T's service, if any.
    template <class T>
    void Unregister() {
        services.erase(std::type_index(typeid(T)));
    }
    void Clear() { services.clear(); }
    size_t Count() const { return services.size(); }

    // Writes the list of services to the debug log and returns it.
    std::string Debug() const;

    // The readable name of a type ("ScreenMgr::ScreenManager").
    static std::string TypeName(std::type_index type);

private:
    static ServiceLocator* _instance;
    std::map<std::type_index, void*> services;
};

}  // namespace ScreenMgr
