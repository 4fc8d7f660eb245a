/*
 * Exercises collections that keep their items in order and also find them by a key that ignores
 * case. Each test builds its own collection, changes it, then reads it back by index, key or hash,
 * so that position and key lookup are checked against each other. A variant argument selects an
 * item, and its type decides whether it is read as an index or as a key. Fill stores keys as their
 * own values, Order turns the result into a list to compare, and ErrorOf turns a thrown error into
 * its text. The last test covers a name table that numbers names from 0.
 */
#include "foundation/objects/BaseCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Items whose names the collection is keyed by, so that tests can read the order back.
std::vector<std::string> Order(const TStringCollection& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.GetCount(); ++i)
        out.push_back(c.GetItems(TVariant(std::int32_t(i))));
    return out;
}

// Each key doubles as its value, which is what lets Order show where every key ended up.
TStringCollection& Fill(TStringCollection& c, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        c.Add(key, false, key);
    return c;
}

std::string ErrorOf(const std::function<void()>& action)
{
    // Only EHashListError is turned into text; an exception of another type leaves this helper and
    // fails the test.
    try {
        action();
    } catch (const EHashListError& e) {
        return e.what();
    }
    return "no error";
}

// Records its own destruction by appending its name to a log held by reference, so the log must
// outlive every instance.
struct TLogged {
    TLogged(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    ~TLogged() { m_log.push_back(m_name); }
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(BaseCollection, KeysAreUniqueIgnoringCase)
{
    int a = 1, b = 2;
    TPointerCollection pointers;
    EXPECT_EQ(pointers.Add(&a, false, "Alpha"), &a);
    EXPECT_EQ(pointers.Add(&b, false, "ALPHA"), nullptr);
    EXPECT_EQ(pointers.GetCount(), 1);
    EXPECT_EQ(pointers.GetItems(TVariant("alpha")), &a);
    // The search here is by pointer, not by key: &b was refused above and never stored, hence -1.
    EXPECT_EQ(pointers.GetItemIndex(&a), 0);
    EXPECT_EQ(pointers.GetItemIndex(&b), -1);

    // The interface and string kinds answer the given item even when it is refused.
    TInterfaceCollection interfaces;
    auto first = std::make_shared<IInterface>();
    auto second = std::make_shared<IInterface>();
    interfaces.Add(first, false, "Key");
    EXPECT_EQ(interfaces.Add(second, false, "kEY"), second);
    EXPECT_EQ(interfaces.GetCount(), 1);
    EXPECT_EQ(interfaces.GetItemsK("KEY"), first);

    TStringCollection strings;
    strings.Add("one", false, "k");
    EXPECT_EQ(strings.Add("two", false, "K"), "two");
    EXPECT_EQ(strings.GetItems(TVariant("k")), "one");
}

TEST(BaseCollection, CollidingKeysStayDistinct)
{
    // "PLUMLESS" and "BUCKEROO" have the same CRC-32.
    ASSERT_EQ(KeyHash("plumless"), KeyHash("buckeroo"));
    TStringCollection c;
    // With equal hashes only the key text tells these two apart, so the second Add must not be
    // refused as a duplicate.
    c.Add("first", false, "plumless");
    c.Add("second", false, "buckeroo");
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.GetItems(TVariant("PLUMLESS")), "first");
    EXPECT_EQ(c.GetItems(TVariant("Buckeroo")), "second");
    EXPECT_EQ(c.IndexByKey("buckeroo"), 1);

    // Removing one of two colliding keys must leave the other reachable, and the removed key must
    // not find its neighbour.
    c.Delete(TVariant("plumless"));
    EXPECT_FALSE(c.KeyExist("plumless"));
    EXPECT_EQ(c.GetItems(TVariant("buckeroo")), "second");
    EXPECT_EQ(ErrorOf([&] { c.Delete(TVariant("plumless")); }), "Hash not found.");
}

TEST(BaseCollection, ItemsAddedByHashAnswerKeysOfThatHash)
{
    int a = 1, b = 2;
    TPointerCollection c;
    // AddByHash is given no key text, so unlike the colliding keys above there is nothing to
    // compare: any key with this hash finds the item and is refused as a duplicate.
    EXPECT_EQ(c.AddByHash(&a, KeyHash("name")), &a);
    EXPECT_EQ(c.AddByHash(&b, KeyHash("NAME")), nullptr);
    EXPECT_TRUE(c.HashExist(KeyHash("Name")));
    EXPECT_EQ(c.GetItems(TVariant("nAmE")), &a);
    EXPECT_EQ(c.Add(&b, false, "name"), nullptr);
    c.DeleteByHash(KeyHash("name"));
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(ErrorOf([&] { c.DeleteByHash(1); }), "Hash not found.");
}

TEST(BaseCollection, GeneratedKeysFollowTheGreatestKey)
{
    // With the flag set, the given key is ignored and the collection makes its own: "!", then the
    // next characters in order, "\"" and "#".
    TStringCollection c;
    for (int i = 0; i < 3; ++i)
        c.Add("v", true, "ignored");
    EXPECT_TRUE(c.KeyExist("!"));
    EXPECT_TRUE(c.KeyExist("\""));
    EXPECT_TRUE(c.KeyExist("#"));
    EXPECT_FALSE(c.KeyExist("ignored"));

    // "Item5" sorts above "#" and becomes the last key; the next generated key raises its final
    // character, 5 to 6.
    c.Add("v", false, "Item5");
    c.Add("v", false, "Apple");  // below the last key: does not move it
    EXPECT_EQ(c.GenerateKey(), "Item6");

    c.Clear();
    // GenerateKey moves the last key on by itself, without an Add: it returned "Item6" before, so
    // now it gives "Item7".
    EXPECT_EQ(c.GenerateKey(), "Item7");  // the last key survives Clear
    // A final "Z" is not raised to the next character; "!" is appended instead, so "Z" leads to
    // "Z!". "ZZ" then sorts above "Z!" and takes over as the last key.
    c.Add("v", false, "Z");
    EXPECT_EQ(c.GenerateKey(), "Z!");
    c.Add("v", false, "ZZ");
    EXPECT_EQ(c.GenerateKey(), "ZZ!");
}

TEST(BaseCollection, InsertsAtPositionsAndRefusesBadOnes)
{
    TStringCollection c;
    Fill(c, {"a", "c"});
    // The position is where the new item will stand: 1 puts "b" between "a" and "c". Positions 9
    // and -2 are refused without an exception and leave the order as it was.
    c.Add("b", false, "b", 1);
    c.Add("d", false, "d", 3);  // the count appends
    c.Add("x", false, "x", 9);
    c.Add("y", false, "y", -2);
    EXPECT_EQ(Order(c), (std::vector<std::string>{"a", "b", "c", "d"}));

    int item = 0;
    TPointerCollection pointers;
    // The collection is empty, so 0 is the only position that could append; 1 lies past the count
    // and is refused.
    EXPECT_EQ(pointers.Add(&item, false, "k", 1), nullptr);
}

TEST(BaseCollection, MoveByIndexOrKey)
{
    // The target is an index or the key of the item whose place is wanted; want is the order after
    // the call, which stays a, b, c when Move returns false.
    struct TMoveCase {
        const char* name;
        const char* key;
        TVariant target;
        bool moved;
        std::vector<std::string> want;
    };
    // The target is the index the item has once the move is done: "a" sent to 2 gives b, c, a. The
    // 64-bit 0 would be a valid position, but its type is not accepted.
    const TMoveCase cases[] = {
        {"ToIndex", "c", TVariant(std::int32_t(0)), true, {"c", "a", "b"}},
        {"ToKeyOfOther", "C", TVariant("A"), true, {"c", "a", "b"}},
        {"Down", "a", TVariant(std::int16_t(2)), true, {"b", "c", "a"}},
        {"ToItself", "b", TVariant("b"), true, {"a", "b", "c"}},
        {"AbsentKey", "z", TVariant(std::int32_t(0)), false, {"a", "b", "c"}},
        {"AbsentTargetKey", "a", TVariant("z"), false, {"a", "b", "c"}},
        {"TargetOutOfRange", "a", TVariant(std::int32_t(3)), false, {"a", "b", "c"}},
        {"NegativeTarget", "a", TVariant(std::int32_t(-1)), false, {"a", "b", "c"}},
        {"UnsupportedTarget", "c", TVariant(std::int64_t(0)), false, {"a", "b", "c"}},
    };
    for (const TMoveCase& m : cases) {
        TStringCollection c;
        Fill(c, {"a", "b", "c"});
        EXPECT_EQ(c.Move(m.key, m.target), m.moved) << m.name;
        EXPECT_EQ(Order(c), m.want) << m.name;
        // Looking up both ends by key proves that the key index followed the move, not just the
        // item order.
        EXPECT_EQ(c.IndexByKey(m.want[0]), 0) << m.name;
        EXPECT_EQ(c.IndexByKey(m.want[2]), 2) << m.name;
    }
}

TEST(BaseCollection, ReorderPutsEveryItemAtOnceAndKeepsItsKey)
{
    TStringCollection c;
    Fill(c, {"a", "b", "c", "d"});
    // Entry i names the old index of the item that goes to position i: position 0 takes old item
    // 2, "c", and position 1 takes old item 0, "a". Read the other way round, the list would give
    // b, d, a, c.
    c.Reorder({2, 0, 3, 1});
    EXPECT_EQ(Order(c), (std::vector<std::string>{"c", "a", "d", "b"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.IndexByKey(c.GetKey(i)), i);
}

TEST(BaseCollection, DeleteRaisesForAbsentItems)
{
    TStringCollection c;
    Fill(c, {"a", "b", "c"});
    // Delete reports a bad index and an absent key with different messages, while a selector of an
    // unsupported type does nothing. Reading with a bad index gives an empty string instead of
    // raising.
    EXPECT_EQ(ErrorOf([&] { c.Delete(TVariant(std::int32_t(5))); }), "Invalid index.");
    EXPECT_EQ(ErrorOf([&] { c.Delete(TVariant(std::int32_t(-1))); }), "Invalid index.");
    EXPECT_EQ(ErrorOf([&] { c.Delete(TVariant("x")); }), "Hash not found.");
    EXPECT_EQ(ErrorOf([&] { c.Delete(TVariant(1.0)); }), "no error");  // selects nothing
    EXPECT_EQ(c.GetItems(TVariant(std::int32_t(5))), "");
    EXPECT_EQ(Order(c), (std::vector<std::string>{"a", "b", "c"}));

    // Index 1 removes "b", then the wide key removes "a" whatever its case. "c" slides from 2 to
    // 0, and its key must find it there.
    c.Delete(TVariant(std::uint8_t(1)));
    c.Delete(TVariant(std::u16string(u"A")));
    EXPECT_EQ(Order(c), std::vector<std::string>{"c"});
    EXPECT_EQ(c.IndexByKey("c"), 0);
}

TEST(BaseCollection, VariantSelectors)
{
    struct TSelectCase {
        const char* name;
        TVariant selector;
        const char* want;
    };
    // 16-bit and 32-bit signed integers and unsigned bytes select by index, strings by key. The
    // other types carry 0 or false where they hold a value, so treating one as an index would
    // return "a" and fail the row.
    const TSelectCase cases[] = {
        {"Int16", TVariant(std::int16_t(1)), "b"},
        {"Int32", TVariant(std::int32_t(1)), "b"},
        {"Byte", TVariant(std::uint8_t(1)), "b"},
        {"String", TVariant("B"), "b"},
        {"WideString", TVariant(std::u16string(u"b")), "b"},
        {"Int64", TVariant(std::int64_t(0)), ""},
        {"Int8", TVariant(std::int8_t(0)), ""},
        {"Uint16", TVariant(std::uint16_t(0)), ""},
        {"Uint32", TVariant(std::uint32_t(0)), ""},
        {"Double", TVariant(0.0), ""},
        {"Boolean", TVariant(false), ""},
        {"Empty", TVariant(), ""},
        {"Null", TVariant::Null(), ""},
        {"IndexOutOfRange", TVariant(std::int32_t(3)), ""},
        {"AbsentKey", TVariant("d"), ""},
    };
    TStringCollection strings;
    Fill(strings, {"a", "b", "c"});
    int items[3] = {};
    TPointerCollection pointers;
    for (int i = 0; i < 3; ++i)
        pointers.Add(&items[i], false, std::string(1, static_cast<char>('a' + i)));
    for (const TSelectCase& s : cases) {
        EXPECT_EQ(strings.GetItems(s.selector), s.want) << s.name;
        // One table serves both kinds: an empty want stands for a null pointer, and the other rows
        // all expect "b", which is item 1.
        void* want = *s.want ? &items[1] : nullptr;
        EXPECT_EQ(pointers.GetItems(s.selector), want) << s.name;
    }
}

TEST(ObjectCollection, FreesObjectsFromLastToFirst)
{
    std::vector<std::string> log;
    {
        // The inner scope makes the destructor run before the log is read for the last time.
        TObjectCollection<TLogged> c;
        for (const char* name : {"a", "b", "c"})
            c.Add(std::make_unique<TLogged>(name, log), false, name);
        // A refused object is destroyed at once.
        EXPECT_EQ(c.Add(std::make_unique<TLogged>("dup", log), false, "A"), nullptr);
        EXPECT_EQ(log, std::vector<std::string>{"dup"});
        log.clear();
        c.Clear();
        EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
        log.clear();

        // The empty key is ignored because the flag asks for a generated one, so two such items do
        // not clash.
        c.Add(std::make_unique<TLogged>("x", log), true, "");
        // Add takes the unique_ptr and hands back a plain pointer; the collection owns the object,
        // so y is valid only until it is removed.
        TLogged* y = c.Add(std::make_unique<TLogged>("y", log), true, "");
        EXPECT_EQ(c.GetItemIndex(y), 1);
        c.Delete(TVariant(std::int32_t(0)));
        EXPECT_EQ(log, std::vector<std::string>{"x"});
        log.clear();
    }
    EXPECT_EQ(log, std::vector<std::string>{"y"});  // destruction frees the rest

    log.clear();
    // This object lives on the stack, so the collection must never delete it.
    // AutoClearObjects(false) makes it leave its objects alone, and the empty log after the scope
    // proves no destructor ran.
    TLogged kept("kept", log);
    {
        TObjectCollection<TLogged> c;
        c.AutoClearObjects(false);
        c.Add(std::unique_ptr<TLogged>(&kept), false, "k");
    }
    EXPECT_TRUE(log.empty());
}

TEST(InterfaceCollection, HoldsOneReferencePerItem)
{
    TInterfaceCollection c;
    auto item = std::make_shared<IInterface>();
    std::weak_ptr<IInterface> watch = item;
    c.Add(item, false, "k");
    c.AddByHash(std::make_shared<IInterface>(), 42);
    // The weak pointer does not count as an owner, so from here the collection alone keeps the
    // item alive. Its expiry after Delete shows that no second reference was held.
    item.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(c.GetItemsI(0), watch.lock());
    EXPECT_TRUE(c.GetItemsH(42));
    EXPECT_EQ(c.GetItemsI(2), nullptr);
    EXPECT_EQ(c.GetItemsK("missing"), nullptr);
    c.Delete(TVariant("K"));
    EXPECT_TRUE(watch.expired());
}

TEST(StringCollections, ChangeAndReadValues)
{
    TStringCollection strings;
    strings.Add("1", false, "One");
    std::string value = "untouched";
    // A failed lookup leaves the output argument as it was, and ChangeValue does not add an absent
    // key.
    EXPECT_FALSE(strings.GetValue("two", value));
    EXPECT_EQ(value, "untouched");
    EXPECT_FALSE(strings.ChangeValue("two", "2"));
    EXPECT_TRUE(strings.ChangeValue("ONE", "uno"));
    EXPECT_TRUE(strings.GetValue("one", value));
    EXPECT_EQ(value, "uno");

    TNamedStringCollection named;
    named.Add("v", false, "MixedCase");
    std::string name;
    // The lookup ignores case, but the name comes back as it was spelled when added.
    EXPECT_TRUE(named.GetNameAndValue(TVariant("mixedcase"), name, value));
    EXPECT_EQ(name, "MixedCase");
    EXPECT_EQ(value, "v");
    EXPECT_TRUE(named.ChangeValue("MIXEDCASE", "w"));
    EXPECT_EQ(named.GetItems(TVariant(std::int32_t(0))), "w");
    name = "untouched";
    EXPECT_FALSE(named.GetNameAndValue(TVariant(std::int32_t(1)), name, value));
    EXPECT_EQ(name, "untouched");
}

TEST(BaseCollection, SortKeepsKeysWithItems)
{
    TStringCollection c;
    c.Add("3", false, "c");
    c.Add("1", false, "a");
    c.Add("2", false, "b");
    c.Add("0", false, "z");
    // The comparison is three-way, negative, zero or positive, as string::compare returns it; a
    // bool "less than" would not fit.
    c.Sort([](const std::string& x, const std::string& y) { return x.compare(y); });
    EXPECT_EQ(Order(c), (std::vector<std::string>{"0", "1", "2", "3"}));
    // "z" was added last with the value "0", so finding it at 0 shows that keys travel with their
    // items.
    EXPECT_EQ(c.IndexByKey("z"), 0);
    EXPECT_EQ(c.IndexByKey("c"), 3);
}

TEST(Namespace, NumbersNamesInOrderOfFirstUse)
{
    TNamespace names;
    EXPECT_EQ(names.GetID("beta"), 0);
    EXPECT_EQ(names.GetID("Alpha"), 1);
    EXPECT_EQ(names.GetID("gamma"), 2);
    // Another spelling gets the number already given, and GetName keeps the spelling seen first.
    EXPECT_EQ(names.GetID("BETA"), 0);
    EXPECT_EQ(names.GetID("alpha"), 1);
    EXPECT_EQ(names.GetName(1), "Alpha");
    EXPECT_EQ(names.GetName(3), "");
    int position = -1;
    EXPECT_TRUE(names.Find("GAMMA", position));
    EXPECT_EQ(position, 2);
    // Find, unlike GetID, does not register an unknown name, and it leaves position at its earlier
    // value.
    EXPECT_FALSE(names.Find("delta", position));
    EXPECT_EQ(position, 2);
    names.Clear();
    EXPECT_EQ(names.GetID("gamma"), 0);
}

} // namespace
