/*
 * Loads scene object definitions and their locations from short XML texts, then checks what the
 * getters return, what is saved back, and how setters and collections change related values. The
 * larger rule sets are tables: a row holds the input and the expected results, and the loop prints
 * the input on a mismatch. The fixture registers the classes and prepares the XML storage before a
 * test body runs, and loading relies on that. Numbers recur across the tests because loading keeps
 * fractions that the setters round or cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Params.h"
#include "model/SceneObjectDefs.h"
#include "tests/model/SceneTestSupport.h"

namespace {

using ObjectDefTest = SceneDataTest;

// The default of the hide flag depends on the type: without hide_on_activation, type 0 gives true,
// while the interior and type 7 give false. An explicit attribute wins in both directions, even
// "yes" on an interior.
TEST_F(ObjectDefTest, LoadingDefaults)
{
    struct TCase {
        const char* xml;
        TSceneObjectType type;
        bool hides;
        // Without centerx this is half the width as a fraction, 35 / 2 = 17.5. A comma is accepted
        // as the decimal separator, so "17,3" loads as 17.3, and 0.004 shows that loading does not
        // round to two decimals.
        double centerX;
        double centerY;
    };
    const TCase cases[] = {
        {R"(<object_def/>)", sot_Interior, false, 0, 0},
        {R"(<object_def objecttype="0"/>)", sot_HiddenObject, true, 0, 0},
        {R"(<object_def objecttype="0" hide_on_activation="no"/>)", sot_HiddenObject, false, 0, 0},
        {R"(<object_def objecttype="7"/>)", sot_Voodoo, false, 0, 0},
        {R"(<object_def objecttype="5" hide_on_activation="yes"/>)", sot_Interior, true, 0, 0},
        // Stored numbers outside the enumeration read as the default, as a malformed one does.
        {R"(<object_def objecttype="8"/>)", sot_Interior, false, 0, 0},
        {R"(<object_def objecttype="-1"/>)", sot_Interior, false, 0, 0},
        {R"(<object_def objecttype="2147483647"/>)", sot_Interior, false, 0, 0},
        {R"(<object_def objecttype="zero"/>)", sot_Interior, false, 0, 0},
        // The centre defaults to the picture's middle, not cut to whole pixels.
        {R"(<object_def width="35" height="9"/>)", sot_Interior, false, 17.5, 4.5},
        {R"(<object_def width="35" height="9" centerx="17,3" centery="0.004"/>)", sot_Interior, false, 17.3, 0.004},
    };
    for (const TCase& c : cases) {
        auto object = LoadedFromXml<TSceneObjectDef>(c.xml);
        EXPECT_EQ(object->GetObjectType(), c.type) << c.xml;
        EXPECT_EQ(object->GetHideOnActivation(), c.hides) << c.xml;
        EXPECT_DOUBLE_EQ(object->GetCenterX(), c.centerX) << c.xml;
        EXPECT_DOUBLE_EQ(object->GetCenterY(), c.centerY) << c.xml;
    }
}

// A missing cursor attribute gives "default", but an empty one stays empty. Difficulties outside 0
// to 2, such as 3 and -2, fall back to dl_Normal.
TEST_F(ObjectDefTest, LocationLoadingDefaults)
{
    struct TCase {
        const char* xml;
        // The zoom attribute sets both axes and zoomy then overrides its own: zoom 2 with zoomy 3
        // gives 2 and 3. With zoomx alone the other axis stays at 1.
        double zoomX, zoomY;
        std::int32_t transparency;
        const char* cursor;
        TDifficultyLevel difficulty;
    };
    const TCase cases[] = {
        {R"(<location/>)", 1, 1, 255, "default", dl_Normal},
        {R"(<location zoom="2" zoomy="3"/>)", 2, 3, 255, "default", dl_Normal},
        {R"(<location zoom="0.333" transparentlevel="7" cursor="" difficulty="2"/>)", 0.333, 0.333, 7, "", dl_Hard},
        {R"(<location zoomx="1,5" difficulty="0"/>)", 1.5, 1, 255, "default", dl_Easy},
        {R"(<location difficulty="3"/>)", 1, 1, 255, "default", dl_Normal},
        {R"(<location difficulty="-2"/>)", 1, 1, 255, "default", dl_Normal},
    };
    for (const TCase& c : cases) {
        auto location = LoadedFromXml<TSceneObjectLocation>(c.xml);
        EXPECT_DOUBLE_EQ(location->GetZoomX(), c.zoomX) << c.xml;
        EXPECT_DOUBLE_EQ(location->GetZoomY(), c.zoomY) << c.xml;
        EXPECT_EQ(location->GetTransparentLevel(), c.transparency) << c.xml;
        EXPECT_EQ(location->GetCursor(), c.cursor) << c.xml;
        EXPECT_EQ(location->GetDifficultyLevel(), c.difficulty) << c.xml;
    }
}

// Name and both anchors are written even when the anchors are 0; the other attributes appear only
// when they differ from their defaults.
TEST_F(ObjectDefTest, LocationSavingRules)
{
    struct TCase {
        const char* xml;
        // Zooms are compared after rounding to two decimals: 1.504 and 1.5 both become 1.5 and
        // merge into one zoom attribute, while 2 and 3 stay apart as zoomx and zoomy. The angle
        // -0.125 is a tie and goes to the even -0.12. A transparency of 3 is saved as 2, but 6 is
        // kept.
        const char* saved;
    };
    const TCase cases[] = {
        {R"(<location name="l1"/>)", R"(<location name="l1" anchor_left="0" anchor_top="0"/>)"},
        {R"(<location name="l1" zoom="2" zoomy="3"/>)",
         R"(<location name="l1" anchor_left="0" anchor_top="0" zoomx="2" zoomy="3"/>)"},
        {R"(<location name="l1" zoomx="1.504" zoomy="1.5"/>)",
         R"(<location name="l1" anchor_left="0" anchor_top="0" zoom="1.5"/>)"},
        {R"(<location name="l1" transparentlevel="3"/>)",
         R"(<location name="l1" anchor_left="0" anchor_top="0" transparentlevel="2"/>)"},
        {R"(<location name="l1" transparentlevel="6" angle="-0.125"/>)",
         R"(<location name="l1" anchor_left="0" anchor_top="0" transparentlevel="6" angle="-0.12"/>)"},
        {R"(<location name="a" approach_name="desk" anchor_left="-4" z="2" cursor="hand" difficulty="0"/>)",
         R"(<location name="a" approach_name="desk" anchor_left="-4" anchor_top="0" z="2" cursor="hand" difficulty="0"/>)"},
        // An action list without a saved action leaves no element.
        {R"(<location name="l1"><actions><action/></actions></location>)",
         R"(<location name="l1" anchor_left="0" anchor_top="0"/>)"},
    };
    // Whole texts are compared, so attribute order and absent attributes count too. SavedXml
    // returns an empty text when saving fails, which matches no row.
    for (const TCase& c : cases)
        EXPECT_EQ(SavedXml(LoadedFromXml<TSceneObjectLocation>(c.xml), "location"), c.saved) << c.xml;
}

// The resource name, width and height are written even when empty or zero. A caption survives for
// "%cup%" on a type 0 object, but not for "%unknown_item%", nor for "%rug%" on an object of the
// default type.
TEST_F(ObjectDefTest, ObjectSavingRules)
{
    struct TCase {
        const char* xml;
        // The hide flag is left out when it equals the default of the type, so a type 0 object
        // writes it only for "no". A centre of 4.996 rounds to 5, the middle of height 10, and is
        // left out as well. Mouse actions that hold only an empty action leave no element.
        const char* saved;
    };
    const TCase cases[] = {
        {R"(<object_def name="rug" caption="%rug%" width="35" height="10"/>)",
         R"(<object_def name="rug" resourcename="" width="35" height="10"/>)"},
        // The centre is written whenever it is not the picture's middle: 17.3 and 17 both survive.
        {R"(<object_def name="cup" objecttype="0" caption="%unknown_item%" width="35" height="10" centerx="17.3" centery="5"/>)",
         R"(<object_def name="cup" objecttype="0" resourcename="" width="35" height="10" centerx="17.3"/>)"},
        {R"(<object_def name="cup" width="35" height="10" centerx="17" centery="4.996"/>)",
         R"(<object_def name="cup" resourcename="" width="35" height="10" centerx="17"/>)"},
        {R"(<object_def name="cup" objecttype="0" caption="%cup%" category="kitchen" hide_on_activation="no" resourceleft="-3" resourcetop="4"/>)",
         R"(<object_def name="cup" objecttype="0" caption="%cup%" category="kitchen" hide_on_activation="no" resourcename="" resourcetop="4" width="0" height="0"/>)"},
        // Scenery never hides: its flag is saved as "no".
        {R"(<object_def name="wall" hide_on_activation="yes" first_generation="yes" disabled_on_start="yes"/>)",
         R"(<object_def name="wall" first_generation="yes" hide_on_activation="no" disabled_on_start="yes" resourcename="" width="0" height="0"/>)"},
        {R"(<object_def name="lamp" objecttype="4" hide_on_activation="yes" locations_all_enabled="yes"><mouse_actions><action action_string=""/></mouse_actions></object_def>)",
         R"(<object_def name="lamp" objecttype="4" locations_all_enabled="yes" hide_on_activation="yes" resourcename="" width="0" height="0"/>)"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SavedXml(LoadedFromXml<TSceneObjectDef>(c.xml), "object_def"), c.saved) << c.xml;
}

TEST_F(ObjectDefTest, SettersKeepThePictureInPlace)
{
    // Width 35 loads centre 17.5; SetWidth gives width div 2.
    auto object = LoadedFromXml<TSceneObjectDef>(R"(<object_def width="35" height="9"/>)");
    // The width is already 35, yet the call still recomputes the centre, which drops from 17.5 to
    // 17. Setting an unchanged size is therefore not a no-op.
    object->SetWidth(35);
    // The division cuts toward zero, so -9 gives -4 and not -5. Negative sizes are accepted here.
    object->SetHeight(-9);
    EXPECT_DOUBLE_EQ(object->GetCenterX(), 17);
    EXPECT_DOUBLE_EQ(object->GetCenterY(), -4);

    // The right and bottom edges stay where they were.
    auto cup = LoadedFromXml<TSceneObjectDef>(R"(<object_def width="50" height="30" resourcetop="5"/>)");
    // The right edge is 0 + 50, so moving the left edge to 10 leaves a width of 40, and the centre
    // follows from 25 to 40 div 2 = 20.
    cup->SetResourceLeft(10);
    // The bottom edge is 5 + 30 = 35, so a top of 2 gives a height of 33.
    cup->SetResourceTop(2);
    EXPECT_EQ(cup->GetResourceLeft(), 10);
    EXPECT_EQ(cup->GetWidth(), 40);
    EXPECT_DOUBLE_EQ(cup->GetCenterX(), 20);
    EXPECT_EQ(cup->GetResourceTop(), 2);
    EXPECT_EQ(cup->GetHeight(), 33);
}

// An anchor moves by the centre's change times the zoom of its axis, rounded to a whole number
// with ties going to even: from 10 to 20 at zoom 0.5 adds 5 to 100, and from 10 to 4 at zoom 2
// takes 12 away.
TEST_F(ObjectDefTest, CentreChangeMovesTheAnchors)
{
    struct TCase {
        double zoom;
        double from, to;
        std::int32_t anchor;  // after the change, from 100
        // The setter rounds to two decimals, so 10.006 is stored as 10.01. That change is too
        // small to move the anchor.
        double centre;        // stored
    };
    const TCase cases[] = {
        {0.5, 10, 20, 105, 20},
        {0.5, 10, 15, 102, 15},  // 2.5 goes to the even 2
        {0.5, 10, 17, 104, 17},  // 3.5 goes to 4
        {2, 10, 4, 88, 4},
        {1, 10, 10.006, 100, 10.01},
        {1e300, 0, 1e300, 2147483647, 1e300},  // saturates instead of wrapping
    };
    for (const TCase& c : cases) {
        // The vertical zoom is 0, so the top anchor has to stay at 100 whatever the centre does.
        // std::to_string writes doubles in fixed notation, so 1e300 reaches the loader as a long
        // run of digits without an exponent.
        auto object = LoadedFromXml<TSceneObjectDef>(
            "<object_def centerx=\"" + std::to_string(c.from) + "\" centery=\"" + std::to_string(c.from) +
            "\"><locations><location name=\"l1\" anchor_left=\"100\" anchor_top=\"100\" zoomx=\"" +
            std::to_string(c.zoom) + "\" zoomy=\"0\"/></locations></object_def>");
        object->SetCenterX(c.to);
        object->SetCenterY(c.to);
        ISceneObjectLocationPtr location = object->GetLocations()->GetItems(TVariant("l1"));
        EXPECT_EQ(location->GetAnchorLeft(), c.anchor) << c.zoom << " " << c.to;
        EXPECT_EQ(location->GetAnchorTop(), 100) << c.zoom << " " << c.to;
        EXPECT_DOUBLE_EQ(object->GetCenterX(), c.centre) << c.zoom << " " << c.to;
    }
}

// The flag is inverted, not reset to the default of the new type: a hidden object with false turns
// true on becoming sot_Voodoo, although that type loads with false. Setting the same type again,
// or going from interior to hidden part, leaves the flag alone.
TEST_F(ObjectDefTest, TypeChangeFlipsTheHideFlag)
{
    struct TCase {
        TSceneObjectType from, to;
        bool hideBefore, hideAfter;
    };
    const TCase cases[] = {
        {sot_Interior, sot_HiddenObject, false, true},
        {sot_HiddenObject, sot_Interior, true, false},
        {sot_HiddenObject, sot_Voodoo, false, true},
        {sot_HiddenObject, sot_HiddenObject, true, true},
        {sot_Interior, sot_HiddenPart, true, true},
    };
    for (const TCase& c : cases) {
        auto object = TAbstractObject::Create<TSceneObjectDef>();
        object->SetObjectType(c.from);
        // This has to follow the first SetObjectType, because that call may flip the flag itself.
        object->SetHideOnActivation(c.hideBefore);
        object->SetObjectType(c.to);
        EXPECT_EQ(object->GetObjectType(), c.to);
        EXPECT_EQ(object->GetHideOnActivation(), c.hideAfter) << c.from << " to " << c.to;
    }
}

TEST_F(ObjectDefTest, LocationsAreRenumberedAfterADeletion)
{
    auto locations = TAbstractObject::Create<TSceneObjectLocationCollection>();
    locations->Load(SceneXml(R"(<locations><location name="l1"/><location name="l2"/><location name="spec"/>)"
                             R"(<location name="l4"/></locations>)"));
    // Names are matched without regard to case, so "L2" removes "l2". The old "l4" then becomes
    // "l3", while "spec" keeps its own name.
    locations->Delete(TVariant("L2"));
    std::vector<std::string> names;
    for (int i = 0; i < locations->GetCount(); ++i)
        names.push_back(locations->GetItems(TVariant(i))->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"l1", "spec", "l3"}));
    // Lookup has to follow the renaming: the new name finds the item and the old one gives null.
    EXPECT_TRUE(locations->GetItems(TVariant("l3")));
    EXPECT_FALSE(locations->GetItems(TVariant("l4")));

    // A new location takes the next number, through the rounding setters.
    ISceneObjectLocationPtr added = locations->AddByParams("desk", 1, 2, 3, 4, 0.555, 2, 10.125);
    EXPECT_EQ(added->GetName(), "l4");
    EXPECT_EQ(locations->GetItems(TVariant(3)), added);
    // The zoom is rounded to two decimals, and so is the angle below, where 10.125 is an exact tie
    // and goes to the even 10.12.
    EXPECT_DOUBLE_EQ(added->GetZoomX(), 0.56);
    EXPECT_DOUBLE_EQ(added->GetAngle(), 10.12);
    EXPECT_EQ(added->GetDifficultyLevel(), dl_Normal);
    // A location added this way has an empty cursor, unlike one loaded without the attribute,
    // which gets "default".
    EXPECT_EQ(added->GetCursor(), "");
}

TEST_F(ObjectDefTest, UniqueNamesAndAddByParams)
{
    auto objects = TAbstractObject::Create<TSceneObjectDefCollection>();
    objects->Load(SceneXml(R"(<object_defs><object_def name="cup"/><object_def name="CUP1"/></object_defs>)"));
    // "cup" is taken and "cup1" collides with "CUP1" because case is ignored, so the first free
    // number is 2. A name that is free comes back without a number.
    EXPECT_EQ(objects->GenerateUniqueName("cup"), "cup2");
    EXPECT_EQ(objects->GenerateUniqueName("vase"), "vase");

    // The requested name is already in use, so AddByParams has to make it unique itself.
    ISceneObjectDefPtr added = objects->AddByParams("cup", "objects", 10, 20, 35, 41);
    EXPECT_EQ(added->GetName(), "cup2");
    EXPECT_EQ(objects->GetCount(), 3);
    EXPECT_EQ(added->GetResourceLeft(), 10);
    EXPECT_EQ(added->GetResourceTop(), 20);
    EXPECT_EQ(added->GetWidth(), 35);
    EXPECT_EQ(added->GetHeight(), 41);
    // The centre is the whole-number half, as after SetWidth: 35 div 2 = 17 and 41 div 2 = 20, not
    // the 17.5 and 20.5 that loading would give.
    EXPECT_DOUBLE_EQ(added->GetCenterX(), 17);
    EXPECT_DOUBLE_EQ(added->GetCenterY(), 20);
    EXPECT_EQ(added->GetObjectType(), sot_Interior);
}

TEST_F(ObjectDefTest, CreationParameters)
{
    auto object = LoadedFromXml<TSceneObjectDef>(
        R"(<object_def name="vase" resourcename="objects" resourceleft="3" resourcetop="4" width="35" height="20" centerx="17.25">)"
        R"(<locations><location name="l2" anchor_left="100" anchor_top="-7" z="5" transparentlevel="128" zoomx="0.5" )"
        R"(zoomy="2" angle="45.5" cursor="hand" approach_name="desk" difficulty="2"/></locations></object_def>)");
    // The order matters, since the lists are compared as vectors. The text has no centery, so the
    // value passed is the loaded default, 20 / 2 = 10.
    const std::vector<std::string> objectPart = {"name=vase",  "resourcename=objects", "resourceleft=3", "resourcetop=4",
                                                 "width=35",   "height=20",            "centerx=17.25",  "centery=10"};

    auto params = TAbstractObject::Create<TParamCollection>();
    // No location is called "l9", so only the object's part is filled in and the name stays
    // "vase".
    object->PrepareCreationParams("l9", params);
    EXPECT_EQ(ParamTexts(params), objectPart);

    // A known location names the widget "object_location" and adds its own part; the
    // close-up view and the difficulty are not passed.
    auto atLocation = TAbstractObject::Create<TParamCollection>();
    // Parameters already in the collection are kept and stay in front of the added ones.
    atLocation->Replace("extra", TVariant("kept"));
    object->PrepareCreationParams("L2", atLocation);
    std::vector<std::string> expected = {"extra=kept"};
    expected.insert(expected.end(), objectPart.begin(), objectPart.end());
    // Index 0 holds the extra parameter, so the name is at 1. Its suffix is the location's stored
    // name "l2", not the "L2" that was asked for.
    expected[1] = "name=vase_l2";
    for (const char* text : {"anchor_left=100", "anchor_top=-7", "z=5", "transparentlevel=128", "zoomx=0.5", "zoomy=2",
                             "angle=45.5", "cursor=hand"})
        expected.push_back(text);
    EXPECT_EQ(ParamTexts(atLocation), expected);

    object->PrepareCreationParams("l2", nullptr);  // nothing to fill, nothing happens
}

TEST_F(ObjectDefTest, DuplicateNamesAreDroppedAndReported)
{
    // The capture has to exist before the load, because the duplicate is reported while loading.
    Diagnostics::TCapture capture;
    auto object = LoadedFromXml<TSceneObjectDef>(
        R"(<object_def name="cup"><locations><location name="l1" z="1"/><location name="L1" z="2"/></locations></object_def>)");
    // An assertion that stops the test, since the next line dereferences item 0. The first of two
    // equal names wins, which z = 1 confirms.
    ASSERT_EQ(object->GetLocations()->GetCount(), 1);
    EXPECT_EQ(object->GetLocations()->GetItems(TVariant(0))->GetZ(), 1);
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains("object_def \"cup\": location \"L1\" dropped: the name is taken")) << capture.Text();
}

}  // namespace
