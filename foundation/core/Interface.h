// Root of the object model: every interface derives virtually from IInterface,
// objects are held by std::shared_ptr, and Supports<I>() asks an object for an interface.
#pragma once

#include <memory>

class IInterface : public std::enable_shared_from_this<IInterface> {
public:
    virtual ~IInterface() = default;
};

using IInterfacePtr = std::shared_ptr<IInterface>;

// The object as interface I, or an empty pointer when it does not implement I.
template <class I, class T>
std::shared_ptr<I> Supports(const std::shared_ptr<T>& object)
{
    if (!object)
        return nullptr;
    return std::dynamic_pointer_cast<I>(object);
}

// A counted reference to an object from inside one of its methods; empty while
// the object is not (or no longer) owned by a shared_ptr.
template <class I>
std::shared_ptr<I> SelfAs(const IInterface* self)
{
    auto strong = const_cast<IInterface*>(self)->weak_from_this().lock();
    return Supports<I>(strong);
}
