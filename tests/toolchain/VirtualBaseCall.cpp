// A call through an interface that is a virtual base, the shape of every interface call in the
// project. g++ before 13 at -O3 speculatively devirtualises `def->Init(self)` to TDef's virtual
// thunk, inlines it and emits a memcpy (the string append elsewhere in the file) with the vtable
// address as its length in place of the call: the program crashes. The build turns speculation
// off for these compilers; this file checks that the project's flags give a working program, and
// check_virtual_base_call.cmake checks whether the compiler needs that at all.
#include <cstdio>
#include <memory>
#include <string>

struct IInterface { virtual ~IInterface() = default; };
struct IOwner : virtual IInterface {};
struct IDef : virtual IInterface { virtual void Init(const std::shared_ptr<IOwner>& owner) = 0; };
struct TObject : virtual IInterface {};
struct TDef : TObject, virtual IDef {
    std::string m_tag;
    std::shared_ptr<IOwner> m_owner;
    void Init(const std::shared_ptr<IOwner>& owner) override;
};
struct TColl : TObject, virtual IOwner {
    std::shared_ptr<IInterface> m_item;
    void Init(const std::shared_ptr<IOwner>& self);
};

// Needed in the same file: the miscompiled call becomes this function's memcpy.
std::string Append(std::string text)
{
    text += "&amp;";
    return text;
}

void TDef::Init(const std::shared_ptr<IOwner>& owner)
{
    m_owner = owner;
    m_tag = "resource_def";
}

void TColl::Init(const std::shared_ptr<IOwner>& self)
{
    if (auto def = std::dynamic_pointer_cast<IDef>(m_item))
        def->Init(self);
}

int main()
{
    auto coll = std::make_shared<TColl>();
    auto def = std::make_shared<TDef>();
    coll->m_item = std::static_pointer_cast<TObject>(def);
    coll->Init(coll);
    if (def->m_tag != "resource_def" || def->m_owner != coll) {
        std::puts("a call through a virtual-base interface was miscompiled");
        return 1;
    }
    return 0;
}
