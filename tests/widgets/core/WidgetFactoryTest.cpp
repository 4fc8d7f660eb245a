// Widget factories: placeholders, redefined parameters, the template cache, lookup through the
// owner chain, and widgets made at run time left out of saving.
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "widgets/core/GroupWidget.h"
#include "widgets/core/WidgetFactory.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// Checks how a stored template string and a set of named parameters become a widget. The tests
// load this tree into the harness and ask an owner, given by its path, to create from a factory's
// name; the search climbs from that owner to the root, which holds the factories. The template
// found is then either filled in as text before it is parsed, or parsed as it stands and given its
// values through properties. A created widget has no owner until a test adds it to a group. Some
// tests replace a template in place, so each test loads the tree for itself first.
constexpr const char* kFactoryTree = R"(
<widget type="group_widget" name="root" visible="yes">
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="Star">
      <widgetstring><widget type="image_widget" name="%id%" anchor_left="%x%" width="4" height="4" visible="yes"/></widgetstring>
    </widgetfactory>
    <widgetfactory type="WidgetFactory" name="fixed" usemacros="no" redefinedparams="\anchor_left=x\anchor_top=y">
      <widgetstring><widget type="test_box" name="%id%" anchor_left="1" visible="yes"/></widgetstring>
    </widgetfactory>
    <widgetfactory type="WidgetFactory" name="star">
      <widgetstring><widget type="test_box" name="second"/></widgetstring>
    </widgetfactory>
  </widgetfactories>
  <widgets>
    <widget type="group_widget" name="panel" visible="yes"><widgets/></widget>
  </widgets>
</widget>)";

// Values go in by list order, and that order matters: substitution runs through the parameters one
// after the other, so a value put in by an early one can be filled by a later one.
std::shared_ptr<IParamCollection> Params(std::initializer_list<std::pair<const char*, TVariant>> values)
{
    auto params = TAbstractObject::Create<TParamCollection>();
    for (const auto& [name, value] : values)
        params->Replace(name, value);
    return params;
}

class WidgetFactory : public TWidgetTest {
protected:
    // The owner's path must lead to a widget that can own others, because the result of the cast
    // is used at once. An empty path means the root. A null params pointer is passed on as it is
    // and differs from an empty collection: it asks for the last substitution again.
    IWidgetPtr Create(const std::string& owner, const std::string& factory,
                      const std::shared_ptr<IParamCollection>& params)
    {
        return Supports<IWidgetOwner>(H->Widget(owner))->CreateWidget(factory, params);
    }
    // Reads the root's own list directly, without the climb through the owners that Create goes
    // through. The list finds names in any case, so "star" gives the factory written as "Star".
    IWidgetFactoryPtr Factory(const std::string& name)
    {
        return H->WidgetAs<TGroupWidget>("")->GetFactories()->GetItem(TVariant(name));
    }
};

TEST_F(WidgetFactory, PlaceholdersAreFilledCaseSensitivelyAndLookupGoesUpTheChainIgnoringCase)
{
    // The capture has to exist before the load, because the refusal of the second "star" is
    // reported while the tree is being read.
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(kFactoryTree));
    EXPECT_TRUE(capture.Contains("'star'")) << "the second factory of a name is refused: " << capture.Text();
    EXPECT_EQ(H->WidgetAs<TGroupWidget>("")->GetFactories()->GetCount(), 2);

    // The panel has no factories of its own, so this finds "Star" one level up, and in a different
    // case.
    IWidgetPtr star = Create("panel", "STAR", Params({{"id", TVariant("star")}, {"x", TVariant(12)}}));
    ASSERT_TRUE(star);
    EXPECT_EQ(star->GetName(), "star");
    EXPECT_EQ(star->GetAnchorLeft(), 12.0);
    EXPECT_FALSE(star->GetOwner()) << "not initialised";

    // Factory names ignore case but placeholders do not: "ID" leaves %id% standing in the name,
    // while the template is still parsed and gives a widget.
    IWidgetPtr upper = Create("panel", "star", Params({{"ID", TVariant("other")}, {"x", TVariant(3)}}));
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->GetName(), "%id%") << "a parameter named ID does not fill %id%";
    // Traced: anchor_left="%x%" becomes "%y%" through x, then "5" through y. With y listed before
    // x, the %y% would come too late to be filled.
    std::string text = Factory("star")->CreateWidgetString(Params({{"x", TVariant("%y%")}, {"y", TVariant(5)}}));
    EXPECT_NE(text.find("anchor_left=\"5\""), std::string::npos) << "a later parameter fills what an earlier put in";
    EXPECT_FALSE(Create("panel", "nothing", nullptr));
}

TEST_F(WidgetFactory, WithoutMacrosRedefinedParametersSetTheProperties)
{
    ASSERT_TRUE(H->Load(kFactoryTree));
    // The factory's redefinedparams map anchor_left to x and anchor_top to y. So x=30 replaces the
    // template's anchor_left of 1, y is not given and leaves anchor_top at 0, and id is mapped to
    // nothing and has no effect.
    IWidgetPtr widget = Create("", "fixed", Params({{"x", TVariant(30)}, {"id", TVariant("ignored")}}));
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->GetAnchorLeft(), 30.0);
    EXPECT_EQ(widget->GetAnchorTop(), 0.0) << "an absent parameter writes an unassigned value";
    EXPECT_EQ(widget->GetName(), "%id%") << "the template is loaded unchanged";
    EXPECT_NE(Factory("fixed")->GetWidgetString().find("%id%"), std::string::npos);
}

TEST_F(WidgetFactory, ACallWithoutParametersReusesTheLastSubstitutionAndABrokenOneGivesNothing)
{
    ASSERT_TRUE(H->Load(kFactoryTree));
    // This call leaves a filled template behind in the factory, with name "a"; the next one passes
    // null and gets a second widget from that same text.
    ASSERT_TRUE(Create("", "star", Params({{"id", TVariant("a")}, {"x", TVariant(1)}})));
    IWidgetPtr again = Create("", "star", nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetName(), "a");

    Diagnostics::TCapture capture;
    // The element is never closed, so the text cannot be parsed even after its placeholders are
    // filled. The earlier substitution must not stand in for it.
    Factory("star")->SetWidgetString(R"(<widget type="test_box" name="%id%" anchor_left="%x%")");
    EXPECT_FALSE(Create("", "star", Params({{"id", TVariant("b")}, {"x", TVariant(1)}})))
        << "never the widget of an earlier call";
    EXPECT_TRUE(capture.Contains("not well-formed")) << capture.Text();
    // Setting a template also drops the last substitution, so the call with null has only the raw
    // text to parse. The name stays "%id%", and the unfilled "%x%" in a numeric attribute does not
    // stop the widget from being made.
    Factory("star")->SetWidgetString(R"(<widget type="test_box" name="%id%" anchor_left="%x%"/>)");
    IWidgetPtr plain = Create("", "star", nullptr);
    ASSERT_TRUE(plain) << "nothing to reuse: the plain template is parsed";
    EXPECT_EQ(plain->GetName(), "%id%");

    // Well-formed text is not enough: an element whose type is not known also gives null.
    Factory("star")->SetWidgetString(R"(<widget type="no_such_kind" name="z"/>)");
    EXPECT_FALSE(Create("", "star", nullptr));
}

// A value is text: markup in it (a player's caption closing the attribute) adds nothing.
TEST_F(WidgetFactory, ValuesGoInAsTextNeverAsMarkup)
{
    ASSERT_TRUE(H->Load(kFactoryTree));
    // The value holds quotes, an element end, a whole second widget, an ampersand and an open
    // angle bracket. Put in without escaping, it would end the name attribute early or break the
    // XML.
    const std::string hostile = R"(a"/><widget type="test_box" name="added" _outstorage="file=x.xml"/><b c=' & <d> x)";
    // Here x is passed as text, where other tests pass a number; both end up as a numeric anchor.
    IWidgetPtr star = Create("panel", "star", Params({{"id", TVariant(hostile)}, {"x", TVariant("7")}}));
    ASSERT_TRUE(star);
    EXPECT_EQ(star->GetName(), hostile) << "shown as typed";
    EXPECT_EQ(star->GetAnchorLeft(), 7.0);
    // An image widget may have no child list at all, so a null list counts as zero children.
    EXPECT_EQ(star->GetWidgets() ? star->GetWidgets()->GetCount() : 0, 0);
}

TEST_F(WidgetFactory, CreatedWidgetsAreLeftOutWhenTheirOwnerIsSavedAndFactoriesAreSaved)
{
    ASSERT_TRUE(H->Load(kFactoryTree));
    IWidgetPtr made = Create("panel", "star", Params({{"id", TVariant("made")}, {"x", TVariant(2)}}));
    // Only this step attaches the widget, which is why the path "panel/made" resolves afterwards.
    // The later check on the saved text means something only because the widget is really in the
    // tree.
    H->Widget("panel")->GetWidgets()->Add(made);
    EXPECT_EQ(H->Widget("panel/made"), made);

    std::string saved = WidgetRoutines::SaveWidgetToXMLString(H->Root());
    // The search includes the quotes, so it matches the whole attribute value and not a word that
    // merely contains "made".
    EXPECT_EQ(saved.find("\"made\""), std::string::npos) << "made at run time: " << saved;
    auto copy = Supports<TGroupWidget>(WidgetRoutines::CreateWidgetFromXMLString(saved));
    ASSERT_TRUE(copy && copy->GetFactories());
    EXPECT_EQ(copy->GetFactories()->GetCount(), 2);
    EXPECT_TRUE(copy->GetWidget("panel"));
    IWidgetFactoryPtr fixed = copy->GetFactories()->GetItem(TVariant("fixed"));
    ASSERT_TRUE(fixed);
    // The template is XML inside XML, so saving and loading again must bring back exactly the same
    // text, placeholders included.
    EXPECT_EQ(fixed->GetWidgetString(), Factory("fixed")->GetWidgetString());
    auto concrete = Supports<TWidgetFactory>(fixed);
    EXPECT_FALSE(concrete->GetUseMacros());
    EXPECT_EQ(concrete->GetRedefinedParams(), "\\anchor_left=x\\anchor_top=y");
}

// A group whose factories come from a file that is empty or missing says so once, naming the file;
// the templates then asked for are simply not there.
TEST_F(WidgetFactory, FactoriesFromAFileThatGivesNothingAreNamedOnce)
{
    TTempDir folder;
    ASSERT_TRUE(WriteTestFile(folder.File("empty.xml"), ""));
    // Points the data folder at the temporary directory, so that the relative file names in the
    // tree below resolve there.
    const TEnvVar data("VELMORA2_DATA", folder.Path());
    // Storages are cached, so the cache is emptied before the loads, to have the files looked up
    // anew, and again at the end, so that nothing from the temporary folder stays for later tests.
    XMLStorage::ClearOutStorageCache();
    for (const char* file : {"empty.xml", "none.xml"}) {
        SCOPED_TRACE(file);
        // One capture for each file: the count of 1 below then holds for the empty file and the
        // absent one separately.
        Diagnostics::TCapture capture;
        ASSERT_TRUE(H->Load(std::string("<widget type=\"group_widget\" name=\"screen\" visible=\"yes\">"
                                        "<widgetfactories _outstorage=\"\\file=") +
                            file + "\" template=\"yes\"/></widget>"));
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(std::string("widget 'screen': its factories' file \"") + folder.Path()))
            << capture.Text();
        EXPECT_TRUE(capture.Contains(file)) << capture.Text();
        // The group itself loads in spite of the message; only the request for a template comes
        // back null.
        EXPECT_FALSE(Supports<IWidgetOwner>(H->Root())->CreateWidget("any", Params({})));
    }
    XMLStorage::ClearOutStorageCache();
}

}  // namespace
