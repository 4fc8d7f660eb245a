// The rules of the attribute declarations: what is loaded and saved when, load-only and
// write-only names, a save condition of its own, the base kind's list below the kind's own, and
// a written value that does not convert leaving the property as it was.
#include <gtest/gtest.h>

#include "tests/support/MemoryHierStorage.h"
#include "widgets/core/AttributeDeclarations.h"

namespace {

// The lists of both types take a TDeclBase, but the entries of the kind's list work on TDeclKind
// fields, so that list may only be given an object that really is a TDeclKind.
struct TDeclBase {
    virtual ~TDeclBase() = default;
    std::int32_t Size = 0;
    std::string Label;
};

struct TDeclKind : TDeclBase {
    // Starts at 0 although the declared default is 3, so a test can tell a loaded default from a
    // field that was never touched.
    std::int32_t Count = 0;
    bool Shown = false;
    double Speed = 1.0;
    std::uint8_t Level = 255;
    std::int32_t Mode = 0;
    std::int32_t Start = 0, Now = 0;
    // Counts the calls of SetCount, which lets a test see whether a value came through the setter
    // or straight into the field.
    std::int32_t Writes = 0;
    void SetCount(std::int32_t value)
    {
        ++Writes;
        Count = value;
    }
};

const TAttributeList<TDeclBase>& DeclBaseList()
{
    using W = TDeclBase;
    // Built on the first call and kept until the program ends, which the kind's list needs because
    // it holds a pointer to it. The nullptr says that there is no list below this one.
    static const TAttributeList<TDeclBase> list(nullptr, {
        TAttribute<W, std::int32_t>("size").Field(&W::Size).Saved(ESaved::Always).FieldProperty(),
        TAttribute<W, std::string>("label").Field(&W::Label).Default("none").Saved(ESaved::WhenChanged)
            .FieldProperty(),
    });
    return list;
}

const TAttributeList<TDeclBase>& DeclKindList()
{
    using W = TDeclKind;
    // Entries are handled in the order written, and "legacy" depends on it: it adds to Count, so
    // "count" must have been loaded before. The other way round, "count" would overwrite the sum.
    static const TAttributeList<TDeclBase> list(&DeclBaseList(), {
        TAttribute<W, std::int32_t>("count").Field(&W::Count).Default(3).Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.Count; }, &W::SetCount),
        TAttribute<W, bool>("shown").Field(&W::Shown).Saved(ESaved::Always).FieldProperty().AfterAliases(),
        TAttribute<W, double>("speed").Field(&W::Speed).Default(1.0).SavedIf([](W& w) { return w.Shown; })
            .FieldProperty(),
        TAttribute<W, std::uint8_t>("level").Field(&W::Level).Default(255).Saved(ESaved::WhenChanged)
            .FieldProperty(),
        TAttribute<W, std::int32_t>("mode").Field(&W::Mode).Names("/off/on/auto").Saved(ESaved::WhenChanged)
            .FieldProperty(),
        // Loaded into two fields, saved from the first, the property the second.
        TAttribute<W, std::int32_t>("time")
            .Loads([](W& w, std::int32_t v) { w.Start = w.Now = v; })
            .SavesFrom([](W& w) { return w.Start; })
            .Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.Now; }, [](W& w, std::int32_t v) { w.Now = v; }),
        // Load-only: read from the element, never saved, no property.
        TAttribute<W, std::int32_t>("legacy").Loads([](W& w, std::int32_t v) { w.Count += v; }),
        // Write-only here: "size" reads go on to the base, writes double.
        TAttribute<W, std::int32_t>("size").WriteOnly([](W& w, std::int32_t v) { w.Size = 2 * v; }),
        TPropertyEntry<W>{"twice", [](W& w) { return TVariant(2 * w.Count); }},
    });
    return list;
}

TEST(AttributeDeclarations, LoadTakesTheElementOrTheDefaultsAndSaveFollowsEachRule)
{
    TDeclKind w;
    auto element = TMemoryHierStorage::Create("widget");
    // One case per rule: "x" is no number, 900 is above the 255 a level can hold, "auto" is the
    // third name and so 2, and "time" fills two fields. The names left out, such as "label", take
    // their defaults.
    element->Attr("size", "7").Attr("count", "x").Attr("level", "900").Attr("mode", "auto").Attr("time", "40")
        .Attr("legacy", "5");
    DeclBaseList().Load(w, element);
    DeclKindList().Load(w, element);
    EXPECT_EQ(w.Size, 7);
    EXPECT_EQ(w.Label, "none");
    EXPECT_EQ(w.Count, 3 + 5) << "an unreadable number loads the default; the load-only name adds";
    EXPECT_EQ(w.Writes, 0) << "loading a field does not go through the setter";
    EXPECT_EQ(w.Level, 255) << "levels are clamped";
    EXPECT_EQ(w.Mode, 2);
    EXPECT_EQ(w.Start, 40);
    EXPECT_EQ(w.Now, 40);

    // Back to the declared default, so that the WhenChanged rule has a reason to leave "count"
    // out.
    w.Count = 3;
    // Start stays 40, so the saved "time" tells which of the two fields it was taken from.
    w.Now = 99;
    auto saved = TMemoryHierStorage::Create("widget");
    DeclBaseList().Save(w, saved);
    DeclKindList().Save(w, saved);
    EXPECT_EQ(saved->AttrText("size"), "7") << "always";
    EXPECT_EQ(saved->AttrText("label"), "<none>") << "at its default";
    EXPECT_EQ(saved->AttrText("count"), "<none>") << "at its default";
    EXPECT_EQ(saved->AttrText("shown"), "no") << "always";
    EXPECT_EQ(saved->AttrText("speed"), "<none>") << "its own condition does not hold";
    EXPECT_EQ(saved->AttrText("level"), "<none>");
    // The value 2 differs from the default 0, so it is saved, and as its name, not as a number.
    EXPECT_EQ(saved->AttrText("mode"), "auto");
    EXPECT_EQ(saved->AttrText("time"), "40") << "saved from the load's field, not the property's";
    EXPECT_EQ(saved->AttrText("legacy"), "<none>") << "load-only";

    // The condition of "speed" looks at Shown and not at the speed itself, so this line alone
    // turns its saving on.
    w.Shown = true;
    w.Speed = 1.0;
    auto again = TMemoryHierStorage::Create("widget");
    DeclKindList().Save(w, again);
    EXPECT_EQ(again->AttrText("speed"), "1") << "its own condition holds: written even at the default";

    // An attribute already present is brought up to date even when its rule does not write it.
    w.Label = "new";
    // The element starts with an old "count" of 8 while the field is at its default of 3. Leaving
    // the attribute alone would keep the 8, and the next load would bring it back. "label" is
    // absent and gets written because its value changed.
    auto present = TMemoryHierStorage::Create("widget");
    present->Attr("count", "8");
    DeclBaseList().Save(w, present);
    DeclKindList().Save(w, present);
    EXPECT_EQ(present->AttrText("count"), "3");
    EXPECT_EQ(present->AttrText("label"), "new");
}

TEST(AttributeDeclarations, PropertiesGoDownToTheBaseAndBadValuesChangeNothing)
{
    TDeclKind w;
    w.Count = 4;
    TVariant value;
    ASSERT_TRUE(DeclKindList().Read(w, "twice", value));
    // "twice" has no field behind it: it is worked out on reading, 2 * 4 = 8.
    EXPECT_EQ(value.AsInteger(), 8);
    ASSERT_TRUE(DeclKindList().Read(w, "size", value)) << "write-only here, read from the base";
    EXPECT_EQ(value.AsInteger(), 0);
    // The write stops at the kind's entry, which doubles 5 to 10. Had it gone on to the base, Size
    // would be 5.
    EXPECT_TRUE(DeclKindList().Write(w, "size", TVariant(5)));
    EXPECT_EQ(w.Size, 10) << "the kind's own declaration wins";
    EXPECT_FALSE(DeclKindList().Read(w, "legacy", value)) << "load-only names are no property";
    // The entry has no writer, so the call returns false, the same answer an unknown name gets.
    EXPECT_FALSE(DeclKindList().Write(w, "twice", TVariant(1))) << "read-only";
    EXPECT_FALSE(DeclKindList().Read(w, "nothing", value));

    // A name of the second group is not answered in the first place of the lookup.
    EXPECT_FALSE(DeclKindList().Read(w, "shown", value));
    // The order argument selects one group of names: "shown" was declared with AfterAliases and
    // answers here, while "count" was not and refuses in the next line.
    EXPECT_TRUE(DeclKindList().Read(w, "shown", value, EPropertyOrder::AfterAliases));
    EXPECT_FALSE(DeclKindList().Write(w, "count", TVariant(1), EPropertyOrder::AfterAliases));

    // The cases cover different ways of storing a value: through a setter, into a double, into a
    // clamped level and through a lambda.
    const struct {
        const char* name;
        TVariant bad;
    } cases[] = {{"count", TVariant("many")}, {"speed", TVariant("fast")}, {"level", TVariant("x")},
                 {"time", TVariant("later")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVariant before;
        ASSERT_TRUE(DeclKindList().Read(w, c.name, before));
        // The result says whether the name was recognised, not whether the value was taken, so it
        // is true although nothing changes.
        EXPECT_TRUE(DeclKindList().Write(w, c.name, c.bad)) << "handled, not passed on";
        TVariant after;
        ASSERT_TRUE(DeclKindList().Read(w, c.name, after));
        // Compared as text, so that one check serves integers and the double alike.
        EXPECT_EQ(VarToStr(after), VarToStr(before));
    }
    EXPECT_TRUE(DeclKindList().Write(w, "count", TVariant("6")));
    EXPECT_EQ(w.Count, 6);
    // A number out of range is pulled to the nearest limit, here 0, unlike the text "x" above,
    // which is no number and changes nothing.
    EXPECT_TRUE(DeclKindList().Write(w, "level", TVariant(-5)));
    EXPECT_EQ(w.Level, 0) << "levels are clamped";
    // Booleans by the Variant's conversion only: the attributes' "yes" is no value here.
    const bool shown = w.Shown;
    EXPECT_TRUE(DeclKindList().Write(w, "shown", TVariant("yes"), EPropertyOrder::AfterAliases));
    EXPECT_EQ(w.Shown, shown);
    // Shown is still false at this point, so the change to true can come from this write alone.
    EXPECT_TRUE(DeclKindList().Write(w, "shown", TVariant("True"), EPropertyOrder::AfterAliases));
    EXPECT_TRUE(w.Shown);

    // The kind's names come first in the order declared, whether or not they can be read or
    // written, then the base's. "size" is in both lists but appears once, at the kind's place, so
    // "label" is the only one added.
    const std::vector<std::string> names = DeclKindList().Names();
    EXPECT_EQ(names, (std::vector<std::string>{"count", "shown", "speed", "level", "mode", "time", "legacy", "size",
                                               "twice", "label"}));
}

// The order must match the names "/round/square" in the list below, since a name stands for its
// position: round is 0 and square is 1.
enum TDeclShape : std::uint8_t { ds_Round, ds_Square };

struct TDeclOther {
    TDeclShape Shape = ds_Round;
    std::int32_t Width = 1, Height = 1;
    std::vector<int> Items;
};

const TAttributeList<TDeclOther>& DeclOtherList()
{
    using W = TDeclOther;
    // "first" has an Answers check because its reader calls front(), which is undefined on an
    // empty vector. "height" has no save rule, since "width" saves for both.
    static const TAttributeList<W> list(nullptr, {
        TAttribute<W, TDeclShape>("shape").Field(&W::Shape).Names("/round/square").Saved(ESaved::Always)
            .FieldProperty(),
        // Both sizes saved together, by the first.
        TAttribute<W, std::int32_t>("width").Field(&W::Width).SavesWith([](W& w, const IHierStoragePtr& s) {
            // The attribute's name depends on the values: 4 and 4 are written as "size" with 4,
            // while 4 and 5 would be written as "width" with 4.
            EngineGeneralClasses::PutIntAttr(s, w.Width == w.Height ? "size" : "width", w.Width, true);
        }),
        TAttribute<W, std::int32_t>("height").Field(&W::Height),
        TPropertyEntry<W>{.Name = "first",
                          .Read = [](W& w) { return TVariant(w.Items.front()); },
                          .Answers = [](W& w) { return !w.Items.empty(); }},
    });
    return list;
}

TEST(AttributeDeclarations, EnumerationsSavesWithAndConditionalReads)
{
    TDeclOther w;
    auto element = TMemoryHierStorage::Create("widget");
    // Equal sides, so that the save below takes the "size" branch.
    element->Attr("shape", "square").Attr("width", "4").Attr("height", "4");
    DeclOtherList().Load(w, element);
    EXPECT_EQ(w.Shape, ds_Square);
    auto saved = TMemoryHierStorage::Create("widget");
    DeclOtherList().Save(w, saved);
    EXPECT_EQ(saved->AttrText("shape"), "square");
    EXPECT_EQ(saved->AttrText("size"), "4") << "saved by its own function";
    EXPECT_EQ(saved->AttrText("height"), "<none>");

    // There are two names, so 0 and 1 are the valid ordinals. The 7 is refused but still counts as
    // handled, and Shape stays square.
    EXPECT_TRUE(DeclOtherList().Write(w, "shape", TVariant(7)));
    EXPECT_EQ(w.Shape, ds_Square) << "an ordinal outside the names does not convert";
    EXPECT_TRUE(DeclOtherList().Write(w, "shape", TVariant(0)));
    EXPECT_EQ(w.Shape, ds_Round);

    TVariant value;
    // False leaves the name open for another place to answer. After one item is added, the same
    // read succeeds and gives that item.
    EXPECT_FALSE(DeclOtherList().Read(w, "first", value)) << "no items: the name is not answered here";
    w.Items = {5};
    ASSERT_TRUE(DeclOtherList().Read(w, "first", value));
    EXPECT_EQ(value.AsInteger(), 5);
}

}  // namespace
