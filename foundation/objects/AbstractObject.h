// TAbstractObject, the root of every engine object, and TAbstractClass, a class reference that
// can make instances. Creation has two phases after the (infallible) constructor: the virtual
// CreateStructure, then ParseParam once per creation parameter ("name=value" pairs separated
// by backslashes; a value in braces may hold nested pairs).
#pragma once

#include "foundation/core/Interface.h"
#include "foundation/core/Variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

class TAbstractObject;
using TAbstractObjectPtr = std::shared_ptr<TAbstractObject>;

class TAbstractObject : public virtual IInterface {
public:
    TAbstractObject() = default;
    TAbstractObject(const TAbstractObject&) = delete;
    TAbstractObject& operator=(const TAbstractObject&) = delete;

    // The only way objects of the hierarchy are made. An exception from CreateStructure or
    // ParseParam destroys the new object and passes on to the caller.
    template <class T>
    static std::shared_ptr<T> Create(std::string_view params = {})
    {
        static_assert(std::is_base_of_v<TAbstractObject, T>);
        auto object = std::make_shared<T>();
        object->CreateStructure();
        object->ParseParams(params);
        return object;
    }

    // Descendants create their owned members and set their defaults here, calling the parent first.
    virtual void CreateStructure() {}
    // Called once per creation parameter with the value as a string Variant; unknown names are ignored.
    virtual void ParseParam(const std::string& name, const TVariant& value);
    // Splits the creation parameters and calls ParseParam for each pair, in order.
    void ParseParams(std::string_view params);
};

// A reference to TAbstractObject or a descendant: its exact type and a way to create one.
// Default-constructed it refers to no class.
class TAbstractClass {
public:
    TAbstractClass() = default;

    template <class T>
    static TAbstractClass Of()
    {
        static_assert(std::is_base_of_v<TAbstractObject, T>);
        TAbstractClass cls;
        cls.m_type = &typeid(T);
        cls.m_create = [](std::string_view params) -> TAbstractObjectPtr { return TAbstractObject::Create<T>(params); };
        return cls;
    }

    explicit operator bool() const { return m_create != nullptr; }
    // The exact type; nullptr for no class.
    const std::type_info* Type() const { return m_type; }
    // A new instance with the creation parameters; nullptr for no class.
    TAbstractObjectPtr Create(std::string_view params = {}) const;

    // Same exact class: a descendant is another class.
    bool operator==(const TAbstractClass& other) const;

private:
    using TCreate = TAbstractObjectPtr (*)(std::string_view);
    const std::type_info* m_type = nullptr;
    TCreate m_create = nullptr;
};

template <class T>
TAbstractClass ClassOf()
{
    return TAbstractClass::Of<T>();
}
