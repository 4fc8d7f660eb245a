// The demo data check over small application folders written by the tests: a clean folder gives no
// line and exit 0; each planted fault gives exactly its own lines (rule, file, element) and exit 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/TitleConstants.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/files/Cipher.h"
#include "tests/support/TestSupport.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/imagefile/ImageFile.h"

namespace {

// A 64 x 64 sheet: its top-left quarter opaque, the rest clear.
std::string SheetPng()
{
    // The pixels lie row by row with four bytes each, so channel c of pixel (x, y) is at (y * 64 +
    // x) * 4 + c. Data must have its full 64 * 64 * 4 = 16384 bytes before the loops write into
    // it.
    ImageFile::TPixels pixels;
    pixels.Width = pixels.Height = 64;
    // Filling with 0 leaves the three quarters that the loops do not reach fully clear. The case
    // of a rectangle without clickable pixels depends on that: 16 x 16 pixels taken from (40, 40)
    // cover 40 to 55 both ways, and the painted part ends at 31.
    pixels.Data.assign(64 * 64 * 4, 0);
    // The last pixel painted, (31, 31), starts at byte (31 * 64 + 31) * 4 = 8060. All four
    // channels get 200, alpha too, which is enough for the check to count the pixel as clickable.
    // The scenes' objects are at most 16 x 16 and name no other corner of the sheet, so in the
    // clean folder they lie wholly within the painted quarter.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 4; ++c)
                pixels.Data[std::size_t((y * 64 + x) * 4 + c)] = 200;
    return ImageFile::EncodePng(pixels);
}

// One small picture serves both scene backgrounds and the five frame pictures of the statistics
// card. All of its 8 * 8 * 4 = 256 bytes are 255, so no part of it is clear.
std::string BackgroundPng()
{
    ImageFile::TPixels pixels;
    pixels.Width = pixels.Height = 8;
    pixels.Data.assign(8 * 8 * 4, 255);
    return ImageFile::EncodePng(pixels);
}

// The hall has an object of every kind the cases work on: the cup and two coins of objecttype 0,
// the twins vase and lamp of 1, the part shard of 2 with its "spec" location, the complete object
// urn of 3 and the voodoo doll of 7. The coins share a caption, which calls for the key
// "n_obj_coin". They stand at 500 and 520 and are 8 wide, so they keep apart; at 506 the second
// would overlap the first by two pixels. The "games" factory satisfies the coverage rule: without
// its mg_gear_widget there is a finding.
const char* const CleanHall = R"(<scene_def>
  <resource_defs resourcegroup="scene">
    <resource_def name="img_SceneBackground" type="ImageResource" file="data\images\bg.png" typeparams="format=png"/>
    <resource_def name="img_Sheet" type="ImageResource" file="data\images\sheet.png" typeparams="format=png"/>
  </resource_defs>
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="glow">
      <widgetstring><widget type="image_widget" name="glow" resourcename="img_Sheet"/></widgetstring>
    </widgetfactory>
    <widgetfactory type="WidgetFactory" name="games">
      <widgetstring><widget type="group_widget" name="games" visible="no"><widgets>
        <widget type="mg_compare_widget" name="g_compare"/>
        <widget type="TwainPickWidget" name="g0"/>
        <widget type="mg_move_widget" name="g1"/>
        <widget type="puzzle_widget" name="g2"/>
        <widget type="mg_15puzzle_widget" name="g3"/>
        <widget type="MiniGame3MatchWidget" name="g4"/>
        <widget type="mg_thimble_widget" name="g5"/>
        <widget type="mg_xmatch_widget" name="g6"/>
        <widget type="simon_widget" name="g7"/>
        <widget type="shooter_widget" name="g8"/>
        <widget type="mg_ring_widget" name="g9"/>
        <widget type="package_widget" name="g10"/>
        <widget type="mg_pipe_widget" name="g11"/>
        <widget type="mg_gathering_widget" name="g12"/>
        <widget type="mg_gear_widget" name="g13"/>
        <widget type="mg_guitarhero_widget" name="g14"/>
        <widget type="mg_scales_widget" name="g15"/>
        <widget type="mg_FindWords_widget" name="g16"/>
        <widget type="mg_graph_widget" name="g17"/>
        <widget type="mg_category_widget" name="g18"/>
      </widgets></widget></widgetstring>
    </widgetfactory>
  </widgetfactories>
  <scene_approaches>
    <scene_approach name="desk" resourcename="img_Sheet" width="64" height="64" anchor_left="300" anchor_top="100"/>
  </scene_approaches>
  <actions>
    <action condition_type="2" action_type="9" action_string="loaded2"/>
    <action condition_type="3" action_type="3" action_string="cup_l1"/>
  </actions>
  <object_defs>
    <object_def name="cup" objecttype="0" caption="%obj_cup%" resourcename="img_Sheet" width="16" height="16">
      <actions>
        <action action_type="0" action_string="glow"/>
        <action action_type="1" action_string="desk"/>
        <action action_type="4" action_string="cup_l2"/>
      </actions>
      <locations>
        <location name="l1" anchor_left="100" anchor_top="100"/>
        <location name="l2" anchor_left="20" anchor_top="20" approach_name="desk"/>
      </locations>
    </object_def>
    <object_def name="coin_a" objecttype="0" caption="%obj_coin%" resourcename="img_Sheet" width="8" height="8">
      <locations><location name="l1" anchor_left="500" anchor_top="500"/></locations>
    </object_def>
    <object_def name="coin_b" objecttype="0" caption="%obj_coin%" resourcename="img_Sheet" width="8" height="8">
      <locations><location name="l1" anchor_left="520" anchor_top="500"/></locations>
    </object_def>
    <object_def name="shard" objecttype="2" caption="%obj_shard%" resourcename="img_Sheet" width="8" height="8">
      <locations>
        <location name="spec" anchor_left="200" anchor_top="200"/>
        <location name="l1" anchor_left="300" anchor_top="300"/>
      </locations>
    </object_def>
    <object_def name="urn" objecttype="3" resourcename="img_Sheet" width="16" height="16">
      <locations><location name="l1" anchor_left="200" anchor_top="200"/></locations>
    </object_def>
    <object_def name="vase" objecttype="1" caption="%obj_vase%" resourcename="img_Sheet" width="16" height="16">
      <locations><location name="l1" anchor_left="400" anchor_top="400"/></locations>
    </object_def>
    <object_def name="lamp" objecttype="1" resourcename="img_Sheet" width="16" height="16">
      <locations><location name="l1" anchor_left="450" anchor_top="400"/></locations>
    </object_def>
    <object_def name="doll" objecttype="7" resourcename="img_Sheet" width="8" height="8">
      <locations><location name="l1" anchor_left="600" anchor_top="300"/></locations>
    </object_def>
  </object_defs>
</scene_def>
)";

// The second half of the task "pairs", whose first half is the hall. A twin has the same name and
// objecttype 1 in both scenes and stands at a location of the same name. The vase is at (400, 400)
// in the hall and at (420, 400) here and gives no line, so the location's name has to agree and
// not its coordinates. The lamp is a second twin: a case that spoils the vase alone still leaves
// the halves a pair in common, and the case with no shared twin has to rename both.
const char* const CleanMirror = R"(<scene_def>
  <resource_defs resourcegroup="scene">
    <resource_def name="img_SceneBackground" type="ImageResource" file="data\images\bg.png" typeparams="format=png"/>
    <resource_def name="img_Sheet" type="ImageResource" file="data\images\sheet.png" typeparams="format=png"/>
  </resource_defs>
  <object_defs>
    <object_def name="vase" objecttype="1" caption="%obj_vase%" resourcename="img_Sheet" width="16" height="16">
      <locations><location name="l1" anchor_left="420" anchor_top="400"/></locations>
    </object_def>
    <object_def name="lamp" objecttype="1" resourcename="img_Sheet" width="16" height="16">
      <locations><location name="l1" anchor_left="450" anchor_top="400"/></locations>
    </object_def>
  </object_defs>
</scene_def>
)";

// The participants choose from these five names, so "chess", which several tests plant, is outside
// the list. Anna takes all five, and that is why the task "shapes", which is hers, must have a
// "ho_count". Removing a name here would leave participants choosing something the list does not
// hold.
const char* const CleanCategories = R"(<categories>
  <category name="music"/><category name="garden"/><category name="kitchen"/><category name="sport"/><category name="books"/>
</categories>
)";

// Anna and clara are clients, edgar is the ideal match, and boris, who has no type, counts as a
// candidate: putting him in clara's place in the hidden-parts task "mend" is a finding. A slot is
// the path of a widget on the diary's participant page, such as "page1/candidate1". Anna and
// boris, the two in the story's "participant_list", have one; clara and edgar have none and give
// no line for it.
const char* const CleanParticipants = R"(<participants>
  <participant name="anna" type="client" slot="page1/client" categories="music;garden;kitchen;sport;books"/>
  <participant name="clara" type="client" categories="kitchen"/>
  <participant name="boris" slot="page1/candidate1" categories="sport"/>
  <participant name="edgar" type="ideal_match" categories="music"/>
</participants>
)";

// The six tasks cover tasktype 0 to 4. "names" is the only one of tasktype 1, so changing its type
// is a coverage finding. "mend" and "repair" are both of tasktype 3, so a case can spoil the type
// or scene of "mend" and a task of that kind with a defined scene remains. Each caption is built
// from the task's name, "mend" giving "%caption_mend%". "participant_list" and "participant_tasks"
// run side by side: anna goes with the first "shapes", boris with the second, and lists of unequal
// length are a finding.
const char* const CleanStory = R"(<scenario><case name="first"><params>
  <param name="participant_list" value="anna;boris"/><param name="participant_tasks" value="shapes;shapes"/>
</params><stages><stage name="one"><tasks>
  <task name="shapes" tasktype="0"><params><param name="task_icon" value="icon_shapes"/><param name="caption" value="%caption_shapes%"/>
    <param name="scenename" value="hall"/><param name="participant" value="anna"/>
    <param name="ho_count" value="3"/><param name="enable_own_scene" value="yes"/>
    <param name="journal_note_on_end_task" value="note_cup"/><param name="finded_voodoo" value="doll"/>
  </params></task>
  <task name="pairs" tasktype="2"><params><param name="task_icon" value="icon_pairs"/><param name="caption" value="%caption_pairs%"/>
    <param name="scenename" value="hall"/><param name="scenename2" value="mirror"/>
    <param name="enable_own_scene" value="yes"/>
  </params></task>
  <task name="mend" tasktype="3"><params><param name="task_icon" value="icon_mend"/><param name="caption" value="%caption_mend%"/>
    <param name="scenename" value="hall"/><param name="participant" value="clara"/>
    <param name="enable_own_scene" value="yes"/>
  </params></task>
  <task name="names" tasktype="1"><params><param name="task_icon" value="icon_names"/><param name="caption" value="%caption_names%"/>
    <param name="scenename" value="hall"/><param name="enable_own_scene" value="yes"/>
  </params></task>
  <task name="repair" tasktype="3"><params><param name="task_icon" value="icon_repair"/><param name="caption" value="%caption_repair%"/>
    <param name="scenename" value="hall"/><param name="enable_own_scene" value="yes"/>
  </params></task>
  <task name="quest" tasktype="4"><params><param name="task_icon" value="icon_quest"/><param name="caption" value="%caption_quest%"/>
    <param name="scenename" value="hall"/><param name="enable_own_scene" value="yes"/>
  </params></task>
</tasks></stage></stages></case></scenario>
)";

// The templates are looked up by name, so renaming one is enough for a finding and a bare widget
// is enough to satisfy the rule. Animation templates have to let the mouse through.
// "start_level_anim" and "task_quest" take it with mousestop="yes" and are marked blocking="yes"
// for that; removing the mark from either makes its widget a finding. The group nested in
// "gamefield_find_obj_fall" lets a case test a widget below the top one, which the line then names
// by its path "f/g".
const char* const CleanTemplates = R"(<widgetfactories>
  <widgetfactory type="WidgetFactory" name="widget_sceneobject"><widgetstring><widget type="image_widget" name="o"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="widget_sceneapproach"><widgetstring><widget type="group_widget" name="a"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="background_widget"><widgetstring><widget type="image_widget" name="b"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="focus_object_find_score"><widgetstring><widget type="group_widget" name="fs"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="voodoo_dialog"><widgetstring><widget type="group_widget" name="vd"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="blink_diary"><widgetstring><widget type="group_widget" name="bd"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="diary_shine"><widgetstring><widget type="group_widget" name="ds"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="selected_task_label"><widgetstring><widget type="text_widget" name="stl" mousestop="no"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="gamefield_find_obj_show"><widgetstring><widget type="group_widget" name="s"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="gamefield_find_obj_fall"><widgetstring><widget type="group_widget" name="f" mousestop="no"><widgets><widget type="group_widget" name="g"/></widgets></widget></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="fly_picture"><widgetstring><widget type="fly_widget" name="p" mousestop="no"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="panel_item_shape_create"><widgetstring><widget type="group_widget" name="i"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="panel_item_name_create"><widgetstring><widget type="group_widget" name="n"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="panel_item_move"><widgetstring><widget type="group_widget" name="m"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="panel_item_name_move"><widgetstring><widget type="group_widget" name="nm"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="panel_item_hide"><widgetstring><widget type="group_widget" name="h"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="panel_item_part_create"><widgetstring><widget type="group_widget" name="pp"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="panel_item_disposable_create"><widgetstring><widget type="group_widget" name="di"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="panel_item_scroll"><widgetstring><widget type="group_widget" name="sr"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="item_name_label"><widgetstring><widget type="group_widget" name="il"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="moving_object"><widgetstring><widget type="group_widget" name="mo"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="left_background_part_widget"><widgetstring><widget type="group_widget" name="lb"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="right_background_part_widget"><widgetstring><widget type="group_widget" name="rb"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="panel_item_place_only_create"><widgetstring><widget type="group_widget" name="po"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="start_level_anim" blocking="yes"><widgetstring><widget type="group_widget" name="st" mousestop="yes"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="win_level_anim"><widgetstring><widget type="group_widget" name="w"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="win_first_date_level_anim"><widgetstring><widget type="group_widget" name="wd"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="loose_level_anim"><widgetstring><widget type="group_widget" name="l"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="close_gamescreen_anim"><widgetstring><widget type="group_widget" name="c"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="wrong_clicks_penalty"><widgetstring><widget type="group_widget" name="wp"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="hint_scenario"><widgetstring><widget type="group_widget" name="hs"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="hint_arrow"><widgetstring><widget type="group_widget" name="ha"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="hint_arrow_move"><widgetstring><widget type="group_widget" name="hm"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="ps_star_line"><widgetstring><widget type="group_widget" name="sl"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="ps_star_circle_wide"><widgetstring><widget type="group_widget" name="sc"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="gamefield_fly_bonus_text"><widgetstring><widget type="group_widget" name="bt"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="gamefield_fly_bonus"><widgetstring><widget type="group_widget" name="bp"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="task_quest" blocking="yes"><widgetstring><widget type="group_widget" name="tq" mousestop="yes"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="shine_effect"><widgetstring><widget type="group_widget" name="se"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="smooth_action"><widgetstring><widget type="flash_scenario" name="sa"/></widgetstring></widgetfactory>
</widgetfactories>
)";

// This stays readable until Check enciphers it, so plants can search for names in it. Only
// snd_panel_item_hide uses hide.wav and only mus_sub uses sub.mod, so pointing either at a file
// that does not exist is one finding. tune.mod serves both mus_default and mus_menu, but a plant
// changes the first match alone, so replacing "music\tune.mod" moves mus_default and leaves the
// menu's tune in place. The img_frame pictures 0 to 4 answer "img_frame_%frame_num%" in the
// statistics card.
const char* const CleanResources = R"(<resources><content>
  <resource name="snd_panel_item_hide" type="SoundResource" file="data\sounds\hide.wav"/>
  <resource name="snd_panel_items_move" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_find_object_zoom" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_find_object_fly" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="mus_default" type="MusicResource" file="data\music\tune.mod"/>
  <resource name="snd_hint_indicate" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="img_frame_0" type="ImageResource" file="data\images\bg.png"/>
  <resource name="img_frame_1" type="ImageResource" file="data\images\bg.png"/>
  <resource name="img_frame_2" type="ImageResource" file="data\images\bg.png"/>
  <resource name="img_frame_3" type="ImageResource" file="data\images\bg.png"/>
  <resource name="img_frame_4" type="ImageResource" file="data\images\bg.png"/>
  <resource name="snd_level_start" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_level_complete" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_level_complete_voodoo" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_level_failed" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="mus_menu" type="MusicResource" file="data\music\tune.mod"/>
  <resource name="mus_sub" type="MusicResource" file="data\music\sub.mod"/>
  <resource name="snd_accent_time" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_add_scores" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_success_click" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_wrong_click" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_wrong_clicks_penalty" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_voodoo_crystal" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_hint_ready" type="SoundResource" file="data\sounds\move.wav"/>
  <resource name="snd_get_from_panel" type="SoundResource" file="data\sounds\move.wav"/>
</content></resources>
)";

// The level statistics screen and its outcome templates.
const char* const CleanLevelStatScreen = R"(<gamescreen name="GS_LevelStat"><window><widgets>
  <widget type="group_widget" name="specific_part_group"/>
  <widget type="ButtonControl" name="button_close" actiontype="closegamescreen"/>
</widgets></window></gamescreen>
)";
// The card "ho_specific_part" has the picture rows "category_0" to "category_4", and taking one
// away is a finding. Its frame picture is named with "%frame_num%", which the check has to fill in
// before it can look for the resource: when img_frame_4 is not declared, the line gives that full
// name. "obj_in_frame" must hold the widget "image_normal", the picture's mask. For the other
// three templates a bare group will do.
const char* const CleanLevelStatTemplates = R"(<widgetfactories>
  <widgetfactory type="WidgetFactory" name="default_specific_part"><widgetstring><widget type="group_widget" name="v"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="gift_specific_part"><widgetstring><widget type="group_widget" name="v"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="loose_specific_part"><widgetstring><widget type="group_widget" name="v"/></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="ho_specific_part"><widgetstring><widget type="group_widget" name="window"><widgets>
    <widget type="image_widget" name="frame" resourcename="img_frame_%frame_num%"/>
    <widget type="group_widget" name="category_0"/><widget type="group_widget" name="category_1"/>
    <widget type="group_widget" name="category_2"/><widget type="group_widget" name="category_3"/>
    <widget type="group_widget" name="category_4"/>
  </widgets></widget></widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="obj_in_frame"><widgetstring><widget type="Control" name="%name%"><widgets>
    <widget type="image_widget" name="image_normal"/>
  </widgets></widget></widgetstring></widgetfactory>
</widgetfactories>
)";

// A tune is reached in three steps: the name in "musics", the resource that its "resourcename"
// gives, and the file of that resource. Findings name the place where the chain breaks. Renaming
// the music "sub" is reported against this screen, while a file missing behind mus_sub is reported
// against resources.ini. Both come under the rule "menu".
const char* const CleanMenuScreen = R"(<gamescreen name="GS_Main"><window>
  <musics><music name="music_background" resourcename="mus_menu"/><music name="sub" resourcename="mus_sub"/></musics>
  <widgets>
  <widget type="text_widget" name="welcome_message"/>
  <widget type="flash_scenario" name="hide_desktop_screen" paused="yes"/>
  <widget type="ButtonControl" name="button_start"/>
  </widgets></window></gamescreen>
)";

// Buttons that the check looks up by name, so bare controls without pictures or texts will do. The
// rule "menu" covers this screen as well as the main one: renaming "set_play_mode_timed" gives a
// line that starts with "menu" and names GS_Dificult.xml.
const char* const CleanPlayModeScreen = R"(<gamescreen name="GS_Dificult"><window><widgets>
  <widget type="ButtonControl" name="button_ok"/>
  <widget type="ButtonControl" name="button_cancel"/>
  <widget type="ButtonControl" name="set_play_mode_timed"/>
  <widget type="ButtonControl" name="set_play_mode_untimed"/>
  </widgets></window></gamescreen>
)";

// The play screen's window: its musics, the widgets it binds and the level widgets, its amulet kept in
// a file of its own, its objects panel with every setting.
const char* const CleanPlayScreen = R"(<gamescreen name="GS_Game"><window>
  <musics><music name="default_music" resourcename="mus_default"/></musics>
  <widgets>
  <widget type="group_widget" name="texthint"><widgets><widget type="text_widget" name="text"/><widget type="group_widget" name="show"/></widgets></widget>
  <widget type="group_widget" name="background_group"/><widget type="group_widget" name="objects_group"/>
  <widget type="group_widget" name="approaches_group"/><widget type="group_widget" name="animation_group"/>
  <widget type="rect_widget" name="approach_obscuring_widget"/><widget type="rect_widget" name="obscuring_widget"/>
  <widget type="rect_widget" name="black_screen"/>
  <widget type="zoom_widget" name="loading_screen"><widgets><widget type="group_widget" name="inner_widget"/></widgets></widget>
  <widget type="scrollarea_widget" name="left_part"><widgets><widget type="group_widget" name="objects_group"/></widgets></widget>
  <widget type="scrollarea_widget" name="right_part"><widgets><widget type="group_widget" name="objects_group"/></widgets></widget>
  <widget type="rect_widget" name="interface_middle_line"/>
  <widget type="group_widget" name="ui_group"><widgets>
    <widget type="group_widget" name="panel_scrollarea"><widgets><widget type="obj_list_panel" name="ui_obj_list_panel"
      extraparams="\shapes_items_interval=12\shapes_all_items_max_width=750\shapes_max_height=100\shapes_max_width=110\shapes_items_add_type=1\shapes_items_move_speed=2\names_col_interval=0\names_row_height=26\names_col_width=180\names_max_in_column=5\names_left_shift=10\names_top_shift=8\names_max_columns_num=4\names_items_add_type=2\complete_vertical_obj_max_width=200\complete_vertical_obj_max_height=140\complete_horizontal_obj_max_width=200\complete_horizontal_obj_max_height=100\complete_horizontal_obj_top_shift=20\complete_obj_left_shift=600\disposable_items_interval=12\disposable_all_items_max_width=140\disposable_max_height=100\disposable_max_width=110\disposable_items_add_type=1\disposable_items_move_speed=2\identical_items_interval=15\identical_left_coord=20\identical_top_coord=6\identical_all_items_max_width=740\identical_max_height=90\identical_max_width=110"/></widgets></widget>
    <widget _outstorage="\file=data/widgets/play_amulet.xml" template="yes"/>
    <widget type="group_widget" name="item_labels"/>
    <widget type="ButtonControl" name="button_inventory_scroll_left"/>
    <widget type="ButtonControl" name="button_inventory_scroll_right"/>
    <widget type="rect_widget" name="panel_complete_part_back"/>
    <widget type="group_widget" name="hint_group"><widgets>
      <widget type="ButtonControl" name="button_hint"/><widget type="rect_widget" name="image_hint_front"/>
      <widget type="rect_widget" name="image_hint_back"/><widget type="rect_widget" name="image_hint_after"/>
    </widgets></widget>
    <widget type="rotate_widget" name="clock_minute_arrow"/><widget type="rotate_widget" name="clock_second_arrow"/>
    <widget type="group_widget" name="ui_level_timer"><widgets><widget type="text_widget" name="timer"/></widgets></widget>
    <widget type="text_widget" name="ui_objects_count_text"/><widget type="text_widget" name="ui_scores_text"/>
    <widget type="text_widget" name="ui_task_type_text"/><widget type="group_widget" name="ui_hide_clock_group"/>
    <widget type="group_widget" name="buttons"><widgets><widget type="ButtonControl" name="button_menu"/>
      <widget type="ButtonControl" name="button_diary"/></widgets></widget>
    <widget type="group_widget" name="button_skip"><widgets><widget type="flash_scenario" name="akkumulate"/>
      <widget type="flash_scenario" name="reset"/>
      <widget type="ButtonControl" name="button"><widgets><widget type="text_widget" name="text"/></widgets></widget>
    </widgets></widget>
    <widget type="group_widget" name="button_skip_level"><widgets><widget type="flash_scenario" name="akkumulate"/>
      <widget type="flash_scenario" name="reset"/>
      <widget type="ButtonControl" name="button"><widgets><widget type="text_widget" name="text"/></widgets></widget>
    </widgets></widget>
    <widget type="ButtonControl" name="button_amulet_return"/>
    <widget type="group_widget" name="voodoo_help_text"><widgets>
      <widget type="flash_scenario" name="start"/><widget type="flash_scenario" name="stop"/></widgets></widget>
    <widget type="image_widget" name="color_mask"/>
  </widgets></widget>
  <widget type="image_widget" name="amulet_darkness"/>
</widgets></window></gamescreen>
)";
// This widget gets into the play screen through the "_outstorage" link inside its "ui_group". The
// check has to read it in place, so "sign" is known there as "ui_group/button_amulet/sign", and a
// finding about it names GS_Game.xml and not this file. Two tests replace the link: one leads to
// an enciphered file with the same widget, the other writes link texts with a separator other than
// a backslash.
const char* const CleanPlayAmulet =
    R"(<widget type="ButtonControl" name="button_amulet"><widgets><widget type="group_widget" name="sign"/></widgets></widget>)";

// Two games on the bench: find-the-pairs with its effect templates paused and one run at once on
// purpose, and a shooting gallery whose target names its entry template.
const char* const CleanBench = R"(<gamescreen type="DemoMiniGameBench" name="GS_MiniGameBench"><minigames>
  <minigame button="button_game_compare" template="mg_compare_widget"/>
  <minigame button="button_game_gallery" template="shooter_widget"/>
</minigames><window><widgetfactories>
  <widgetfactory type="WidgetFactory" name="mg_compare_widget"><widgetstring>
    <widget type="mg_compare_widget" name="minigame_compare" elements="a,b"><widgetfactories>
      <widgetfactory type="WidgetFactory" name="pick"><widgetstring><widget type="flash_scenario" name="pick_%id%" paused="yes"/></widgetstring></widgetfactory>
      <widgetfactory type="WidgetFactory" name="win"><widgetstring><widget type="group_widget" name="win" paused="yes" aliases="\x=y\next=appear/next"/></widgetstring></widgetfactory>
      <widgetfactory type="WidgetFactory" name="glow" starts_at_once="yes"><widgetstring><widget type="flash_scenario" name="glow"/></widgetstring></widgetfactory>
    </widgetfactories><widgets>
      <widget type="image_widget" name="a"/><widget type="image_widget" name="b"/>
    </widgets></widget>
  </widgetstring></widgetfactory>
  <widgetfactory type="WidgetFactory" name="shooter_widget"><widgetstring>
    <widget type="shooter_widget" name="minigame_gallery" targetcount="1">
      <target name="duck" init="duck_enter"/>
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="duck_enter"><widgetstring><widget type="group_widget" name="duck"/></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="time"><widgetstring><widget type="flash_scenario" name="time" paused="yes"/></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="shoot"><widgetstring><widget type="flash_scenario" name="shoot" paused="yes"/></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="win"><widgetstring><widget type="group_widget" name="win" paused="yes"/></widgetstring></widgetfactory>
      </widgetfactories>
    </widget>
  </widgetstring></widgetfactory>
</widgetfactories></window></gamescreen>
)";

// Many names here carry marks that the check reads. The plain label holds "%caption%" besides
// "%name%", so tasks that share a scene get labels of different names, and "sel_" keeps the
// selected label apart from the plain one. "voodoo_count_need=1" equals the one doll that the
// story hides through "finded_voodoo", and the board "minigame" has a widget "doll" for it. The
// "next" of "start_minigame" leads to the mini-game "minigame_finale"; the second name there,
// "button_skip", is no mini-game and gives no line.
const char* const CleanDiaryScreen = R"(<gamescreen name="GS_Diary" cursor_name="hand"><window>
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="task_label"><widgetstring><widget type="group_widget" name="label_%name%_%caption%"/></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="selected_task_label"><widgetstring><widget type="group_widget" name="sel_%name%_%caption%"/></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="select_scene"><widgetstring><widget type="group_widget" name="select_scene_%id%"/></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="page_voodoo"><widgetstring>
      <widget type="diary_page_voodoo" name="page_voodoo" extraparams="\voodoo_count_need=1"><widgets>
        <widget type="group_widget" name="minigame"><widgets><widget type="group_widget" name="doll"/></widgets></widget>
        <widget type="flash_scenario" name="start_minigame" next="minigame_finale;button_skip"/>
        <widget type="mg_compare_widget" name="minigame_finale" elements="a,b"/>
      </widgets></widget>
    </widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="page_participants"><widgetstring>
      <widget type="diary_participant_page" name="page_participants"><widgets>
        <widget type="group_widget" name="page1"><widgets>
          <widget type="group_widget" name="client"/><widget type="group_widget" name="candidate1"/>
        </widgets></widget>
      </widgets></widget>
    </widgetstring></widgetfactory>
  </widgetfactories>
  <widgets>
  <widget type="group_widget" name="page_tasks"><widgets>
    <widget type="group_widget" name="labels_group"/><widget type="group_widget" name="SelectSceneGroup"/>
    <widget type="ButtonControl" name="button_start"/>
  </widgets></widget>
  <widget type="group_widget" name="task_group"><widgets><widget type="ButtonControl" name="button_start"/></widgets></widget>
  <widget type="diary_journal" name="page_journal"><widgetfactories>
    <widgetfactory type="WidgetFactory" name="note_cup"><widgetstring><widget type="group_widget" name="note"/></widgetstring></widgetfactory>
  </widgetfactories></widget>
  <widget type="group_widget" name="tab_buttons"><widgets>
    <widget type="ButtonControl" name="button_journal"/><widget type="ButtonControl" name="button_voodoo"/>
    <widget type="ButtonControl" name="button_participant"/><widget type="ButtonControl" name="button_tasks"/>
  </widgets></widget>
  <widget type="rect_widget" name="black_screen"/>
  <widget type="flash_scenario" name="show_black"/><widget type="flash_scenario" name="hide_black"/>
  <widget type="flash_scenario" name="hide_desktop_screen"/>
</widgets></window></gamescreen>
)";

// The label "label_%name%" is accepted here without "%caption%", which the diary's label must
// have. What the map asks for is "count_text" inside the plain label, and a selected label whose
// widget is named otherwise than the plain one. The game description below does not list
// GS_SelectTask, and the check looks at this file all the same.
const char* const CleanMapScreen = R"(<gamescreen name="GS_SelectTask"><window>
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="task_label"><widgetstring><widget type="group_widget" name="label_%name%"><widgets>
      <widget type="group_widget" name="task_label_active"><widgets><widget type="text_widget" name="count_text"/></widgets></widget>
    </widgets></widget></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="selected_task_label"><widgetstring><widget type="group_widget" name="sel_%name%"/></widgetstring></widgetfactory>
  </widgetfactories>
  <widgets>
  <widget type="group_widget" name="labels_group"/><widget type="text_widget" name="current_level_caption"/>
  <widget type="ButtonControl" name="button_start"/><widget type="rect_widget" name="black_screen"/>
  <widget type="flash_scenario" name="hide_desktop_screen"/>
</widgets></window></gamescreen>
)";

// The engine's showcase, the program's second game description: its screen names the cursor it has.
const char* const CleanShowcase = R"(<game maings="GS_Showcase"><cursors default_cursor_name="default"><cursor name="default"/><cursor name="hand"/></cursors><gamescreens>
  <gamescreen type="GameScreen" name="GS_Showcase" cursor_name="hand"/>
</gamescreens></game>)";
// The diary asks for the cursor "hand" while this list spells it "Hand", and the clean folder
// gives no line, so cursor names are matched regardless of case. A finding about a screen with an
// "_outstorage" link names the linked file; one about a screen without a link names Velmora2.ini.
// The screens listed here are also the ones the story may name, so "GS_Missing" as a start screen
// is a finding, and so is a task with "select_scene_names" once GS_SelectScene has been renamed.
const char* const CleanGame = R"(<game><cursors default_cursor_name="default"><cursor name="default"/><cursor name="Hand"/></cursors><gamescreens>
  <gamescreen type="Velmora2GameScreenGame" name="GS_Game" _outstorage="\file=data/screens/GS_Game.xml"/>
  <gamescreen type="Velmora2GameScreenDiary" name="GS_Diary" _outstorage="\file=data/screens/GS_Diary.xml"/>
  <gamescreen type="Velmora2GameScreenSelectCase" name="GS_SelectCase"/>
  <gamescreen type="Velmora2GameScreenSelectScene" name="GS_SelectScene"/>
</gamescreens></game>
)";

// The two choice screens differ only in the name of their label factory: "case_label" for
// GS_SelectCase and "scene_label" for GS_SelectScene. Both need the group "labels_group" as well.
// A change made here reaches both files, while a plant changes just one of them.
std::string CleanChoiceScreen(const std::string& factory)
{
    // The raw string is closed before the factory's name and opened again after it. The quotes
    // around the attribute belong to the raw parts: the first ends with the opening quote and the
    // second begins with the closing one, so an edit at the joints can easily break the XML.
    return R"(<gamescreen><window><widgetfactories>
  <widgetfactory type="WidgetFactory" name=")" + factory + R"("><widgetstring><widget type="group_widget" name="label_%name%"/></widgetstring></widgetfactory>
</widgetfactories><widgets><widget type="group_widget" name="labels_group"/></widgets></window></gamescreen>
)";
}

// Both languages hold the same strings and differ only in id and name. A case can therefore remove
// or empty a key in one of the two files and show that the check looks into each language, and not
// just into the default one.
std::string LanguageFile(const std::string& id, const std::string& name)
{
    // Every task of the story needs its caption here. "n_obj_coin" is there because two coins
    // share the caption "%obj_coin%". "caption_shapes_two" belongs to no clean task: the case that
    // renames "pairs" to "shapes_two" needs it, or it would get a second line for a caption that
    // is not in the languages. The hall's captions "%obj_shard%" and "%obj_vase%" have no string
    // here, and the clean folder is still expected to give no line.
    return "<language id=\"" + id + "\" name=\"" + name + "\"><strings>\n"
           "<string name=\"obj_cup\">Cup</string>\n"
           "<string name=\"obj_coin\">Coin</string>\n"
           "<string name=\"n_obj_coin\">Coins</string>\n"
           "<string name=\"caption_shapes\">Shapes</string>\n"
           "<string name=\"caption_pairs\">Pairs</string>\n"
           "<string name=\"caption_mend\">Mend</string>\n"
           "<string name=\"caption_names\">Names</string>\n"
           "<string name=\"caption_repair\">Repair</string>\n"
           "<string name=\"caption_quest\">Quest</string>\n"
           "<string name=\"caption_shapes_two\">Shapes again</string>\n"
           "</strings></language>\n";
}

// The clean folder's files by their path in the folder.
std::map<std::string, std::string> CleanFiles()
{
    // The keys are paths with forward slashes, and plants must spell them the same way, while the
    // data and the printed lines use backslashes. Whatever a clean file links to has to be in this
    // list, or the clean run gains a line. The sounds and tunes are only four bytes long and pass,
    // so their rules ask whether the file is there and not what it holds. The order of entries has
    // no effect, because a map sorts its keys.
    return {
        {"data/ini/scenes.ini", "<scene_defs><scene_def name=\"hall\" filename=\"data\\scenes\\hall.xml\"/>"
                                "<scene_def name=\"mirror\" filename=\"data\\scenes\\mirror.xml\"/></scene_defs>\n"},
        {"data/scenes/hall.xml", CleanHall},
        {"data/scenes/mirror.xml", CleanMirror},
        {"data/images/sheet.png", SheetPng()},
        {"data/images/bg.png", BackgroundPng()},
        {"data/ini/categories.ini", CleanCategories},
        {"data/ini/participants.ini", CleanParticipants},
        {"data/ini/scenarios/default.ini", CleanStory},
        {"data/widgets/level_templates.xml", CleanTemplates},
        {"data/ini/resources.ini", CleanResources},
        {"data/screens/GS_Game.xml", CleanPlayScreen},
        {"data/widgets/play_amulet.xml", CleanPlayAmulet},
        {"data/screens/GS_MiniGameBench.xml", CleanBench},
        {"data/screens/GS_LevelStat.xml", CleanLevelStatScreen},
        {"data/widgets/levelstat_templates.xml", CleanLevelStatTemplates},
        {"data/screens/GS_Diary.xml", CleanDiaryScreen},
        {"data/screens/GS_SelectTask.xml", CleanMapScreen},
        {"data/sounds/hide.wav", "RIFF"},
        {"data/sounds/move.wav", "RIFF"},
        {"data/music/tune.mod", "M.K."},
        {"data/screens/GS_Main.xml", CleanMenuScreen},
        {"data/screens/GS_Dificult.xml", CleanPlayModeScreen},
        {"data/music/sub.mod", "M.K."},
        {"data/ini/Velmora2.ini", CleanGame},
        {"data/ini/Showcase.ini", CleanShowcase},
        {"data/screens/GS_SelectCase.xml", CleanChoiceScreen("case_label")},
        {"data/screens/GS_SelectScene.xml", CleanChoiceScreen("scene_label")},
        {"lang/default.lng", LanguageFile("en", "English")},
        {"de.lng", LanguageFile("de", "German")},
    };
}

// One change to a clean file: `from` (which must be there) replaced by `to`.
struct TPlant {
    // A key of CleanFiles() or of the files added for the run. An unknown path gets an empty text
    // in the map, in which From is not found, so a misspelt path fails the test and does not pass
    // unseen.
    std::string File;
    // Only the first match in the file is replaced. To reach a later one this text must take in
    // enough around it: the case "own scene not enabled" runs on to the start of the task "mend",
    // because the parameter by itself would match in "shapes" first, while the task meant is
    // "pairs".
    std::string From;
    // May be empty, which deletes the match, as when the string "obj_cup" is taken out of the
    // German file.
    std::string To;
};

// What one run of the check gave. The text is kept twice: whole for failure messages and for
// searches that must cover everything printed, and split into lines for tests that count them or
// care about their order.
struct TCheckRun {
    // Starts at a value that no test expects, so a run whose code was not stored cannot pass as 0
    // or 1.
    int Exit = -1;
    // Filled from Text, without line ends. A test may remove lines here that it does not want to
    // count, so afterwards this can hold less than Text does.
    std::vector<std::string> Lines;
    std::string Text;
};

// Each test gets a temporary folder of its own. Check writes the files there and runs the check on
// them; LineStarts then compares one line with an expected beginning. A test may call Check many
// times: every call writes all the clean files anew, so plants do not pile up from one call to the
// next. Files given as `added` do stay in the folder until the test ends.
class DataCheckFixture : public testing::Test {
protected:
    // TearDown runs before the fixture's members are destroyed. If a run has moved the process
    // into m_dir, it is out again before that folder is removed. Otherwise the next fixture would
    // ask for a current folder that no longer exists, and current_path() would throw.
    void TearDown() override { std::filesystem::current_path(m_cwd); }

    // The clean folder with the plants applied, checked.
    TCheckRun Check(const std::vector<TPlant>& plants, const std::map<std::string, std::string>& added = {})
    {
        // A fresh map for each call. The plants change this copy only, so the next call starts
        // from clean texts again.
        std::map<std::string, std::string> files = CleanFiles();
        // insert keeps an entry that is already there, so `added` can bring new files but cannot
        // replace a clean one; that takes a plant. The added files come in before the plants, so a
        // plant can change them too.
        files.insert(added.begin(), added.end());
        // The plants are applied in turn, each to the text that the earlier ones left, and the
        // order can matter. The case "needed template outside the game's factories" first renames
        // "pick" inside the game and then adds a "pick" to the window's factories. The other way
        // round, the rename would hit the added template, which comes earlier in the file, and the
        // game would keep its own.
        for (const TPlant& plant : plants) {
            std::string& text = files[plant.File];
            const std::size_t at = text.find(plant.From);
            // An EXPECT, because an ASSERT leaves the function with a bare return, which does not
            // compile in a function that returns a TCheckRun. When the clean texts change and a
            // plant no longer fits, this message tells which one.
            EXPECT_NE(at, std::string::npos) << plant.File << " lacks " << plant.From;
            // With npos as its position replace would throw, so a plant that does not fit stays
            // one failed expectation and the run goes on with the text unchanged.
            if (at != std::string::npos)
                text.replace(at, plant.From.size(), plant.To);
        }
        // The resource list and the game description are enciphered whole with the game's key, as the
        // build stages them.
        std::string& resources = files["data/ini/resources.ini"];
        // This has to come after the plants, which search for readable text and would find nothing
        // in the enciphered form. Of the clean files, only this list and the two game descriptions
        // are enciphered; scenes, screens, templates and languages are written as they are.
        resources = TCipher_Xtea(std::string(VL2_DefaultEncryptionKey)).CodeString(resources, paEncode, SF_Hex);
        // Both names are keys that CleanFiles() provides. With a name that is not among them,
        // operator[] would add an empty text, and an extra enciphered file would be written to the
        // folder.
        for (const char* name : {"data/ini/Velmora2.ini", "data/ini/Showcase.ini"}) {
            std::string& game = files[name];
            // A new cipher object is made for each text, so nothing carries over from one file to
            // the next and each can be read by itself.
            game = TCipher_Xtea(std::string(VL2_DefaultEncryptionKey)).CodeString(game, paEncode, SF_Hex);
        }
        // WriteTestFile creates the folders on the way and truncates what an earlier call left, so
        // each file holds this run's text alone. A failed write is reported with its path, so that
        // the lines it may cause are not mistaken for findings about the data.
        for (const auto& [name, bytes] : files)
            EXPECT_TRUE(WriteTestFile(m_dir.File(name), bytes)) << name;
        std::ostringstream out;
        TCheckRun run;
        run.Exit = DataCheck::RunDataCheck(m_dir.Path(), out);
        run.Text = out.str();
        // getline drops the line ends, and the line end after the last line does not start
        // another. The size of Lines is therefore the number of lines printed, and an empty text
        // gives none.
        std::istringstream lines(run.Text);
        for (std::string line; std::getline(lines, line);)
            run.Lines.push_back(line);
        return run;
    }

    // The run's line at that place starts with `start` ("rule: file: element").
    static testing::AssertionResult LineStarts(const TCheckRun& run, std::size_t index, const std::string& start)
    {
        if (index >= run.Lines.size())
            return testing::AssertionFailure() << "no line " << index << " in:\n" << run.Text;
        // rfind with position 0 can only match at the very start, so this is a prefix test. The
        // same words further along in the line do not count.
        if (run.Lines[index].rfind(start, 0) != 0)
            return testing::AssertionFailure() << "line " << index << " does not start with " << start << ":\n" << run.Text;
        return testing::AssertionSuccess();
    }

    // Empty until the first call of Check, which the test of a folder that does not exist makes
    // use of.
    TTempDir m_dir;
    // Read while the fixture is being built, before a run can change the current folder.
    std::filesystem::path m_cwd = std::filesystem::current_path();
};

// The other tests rest on this one. A fault case expects a single line, and it can get that only
// if the clean folder adds none of its own. When this test fails, put the clean texts right first;
// the fault cases will mostly fail along with it.
TEST_F(DataCheckFixture, CleanFolderGivesNoLineAndExitZero)
{
    const TCheckRun run = Check({});
    EXPECT_EQ(run.Exit, 0);
    // The exit code and the output are asked separately, because a run that prints a line and
    // still returns 0 would pass the first expectation. The text is shown on failure, so the
    // unwanted line can be read straight from the log.
    EXPECT_TRUE(run.Lines.empty()) << run.Text;
}

// One row of the table of faults: what to change in the clean folder and how the resulting line
// begins. LineStart may stop anywhere in the line. A short one leaves the wording after it open,
// and a long one pins down details such as the numbers in "has 1 entries for 2".
struct TFaultCase {
    // Only a label for failure messages. It takes no part in the run, so it may be reworded
    // freely.
    const char* Name;
    // Mostly one change. A row has more where the first change would upset a second rule and add a
    // line: a task renamed to "shapes_two" also needs the caption "%caption_shapes_two%", because
    // a caption has to match its task's name.
    std::vector<TPlant> Plants;
    // The one line expected starts with this ("rule: file: element").
    std::string LineStart;
};

// The expected lines for this file use names that the check forms itself. An object at a location
// is the widget "cup_l1", made from the object's name and the location's. Actions are numbered
// from 1 within their own list, so the scene's second action is "loaded2", and the cup's first is
// "loaded1" again. When the second scene action is changed to call "loaded2", it calls itself, and
// the line names it as a cycle.
const std::string Hall = "data/scenes/hall.xml";
// Changes made here and not in the hall set the two halves of "pairs" against each other. The
// finding names the half that departs from the other one, except when no twin is left at all: that
// is a fault of the task, and the line names the story.
const std::string Mirror = "data/scenes/mirror.xml";
// The same parameters come back in every task, so the texts searched for in this file often hold
// more than they change. "scenename" has the value "hall" six times; the plant for "mend" takes in
// the participant "clara" that follows, who occurs only there.
const std::string Story = "data/ini/scenarios/default.ini";
// Boris is the participant whom most of these cases change. He is in the story's
// "participant_list", so his slot is looked up in the diary: "page10/candidate1" names no widget
// there, and the line is reported against GS_Diary.xml, while his type and categories are reported
// against this file.
const std::string People = "data/ini/participants.ini";
// The bench has factories on two levels: those of the window make the games, and those inside a
// game make its effects. A game finds only the templates of its own level. That is why a "pick"
// among the window's factories does not replace one missing from the game, although the name is
// there in the file.
const std::string Bench = "data/screens/GS_MiniGameBench.xml";
// The beginning that the lines about the bench share. The path is printed with backslashes, unlike
// the key in Bench, and each one is doubled for C++. The text ends in a space so that the element
// can be put straight after it.
const std::string BenchLine = "minigames: data\\screens\\GS_MiniGameBench.xml: ";

// The hall's mini-games factory, and the same with an out-storage text.
const std::string GamesFactory = "<widgetfactory type=\"WidgetFactory\" name=\"games\">";
// Gives the opening tag only, so the factory's children and closing tag in the hall still fit
// behind it. The cases pass texts from which no file can be read: a bare "file" without a value, a
// key alone, and a misspelt "fle". The expected lines show how such a text is printed: names
// before "=" stay readable, each value becomes "***", and a lone word without "=" is masked whole.
std::string OutStorageGames(const std::string& text)
{
    return "<widgetfactory type=\"WidgetFactory\" name=\"games\" _outstorage=\"" + text + "\">";
}

// Every row must upset exactly one rule. For a new row, choose a From whose first match in the
// file is the place meant, see whether the change disturbs another rule, and if it does, add a
// plant that settles that one. Two rows show this: moving the doll from "shapes" to "mend" takes
// two plants, so that the story still hides one doll, and the choice of a scene without its screen
// needs a task that asks for the choice as well as the renamed screen.
std::vector<TFaultCase> FaultCases()
{
    // Several rows rest on sums. The urn is 16 wide, so from column 56 of the sheet it would reach
    // 72, and the sheet has 64. The second coin is 8 wide, so at 1022 it ends at 1030, beyond
    // 1024. The cup at 60 in the close-up ends at 76, and the view is 64 wide. The HUD text at
    // (80, 80), 60 x 40 in size, covers 80 to 139 across and 80 to 119 down, where the cup at
    // (100, 100) stands. A widget 1025 wide is one pixel wider than the window.
    return {
        // Files and names.
        {"scene file missing", {{"data/ini/scenes.ini", "mirror.xml", "gone.xml"}},
         "files: data\\scenes\\gone.xml: scene_def \"mirror\": the file is missing"},
        // Only a file an out-storage text names is masked from its "=": any other is named whole.
        {"scene file with \"=\" in its name missing", {{"data/ini/scenes.ini", "mirror.xml", "gone=old.xml"}},
         "files: data\\scenes\\gone=old.xml: scene_def \"mirror\": the file is missing"},
        {"name taken regardless of case",
         {{Mirror, "</object_defs>", "<object_def name=\"Vase\" objecttype=\"5\" resourcename=\"img_Sheet\" width=\"16\" "
                                     "height=\"16\"><locations><location name=\"l1\" anchor_left=\"20\" anchor_top=\"20\"/>"
                                     "</locations></object_def></object_defs>"}},
         "files: data\\scenes\\mirror.xml: object_def \"Vase\" dropped: the name is taken"},
        // An out-storage text that names no file: the file holding the element is left out, with one line
        // naming the element and the text, its values masked.
        {"out-storage text of a bare \"file\"", {{Hall, GamesFactory, OutStorageGames("\\file")}},
         "files: data\\scenes\\hall.xml: widgetfactory \"games\": its \"_outstorage\" text \"***\" names no file"},
        {"out-storage text of a key alone", {{Hall, GamesFactory, OutStorageGames("\\cryptkey=Games Key")}},
         "files: data\\scenes\\hall.xml: widgetfactory \"games\": its \"_outstorage\" text \"cryptkey=***\" names no file"},
        {"out-storage text with its file misspelt",
         {{Hall, GamesFactory, OutStorageGames("\\fle=data/widgets/games.dat\\cryptkey=Games Key")}},
         "files: data\\scenes\\hall.xml: widgetfactory \"games\": its \"_outstorage\" text \"fle=***\\cryptkey=***\" names no "
         "file"},
        {"name holds a separator", {{Story, "name=\"mend\"", "name=\"me:nd\""}},
         "names: data\\ini\\scenarios\\default.ini: task \"me:nd\": "},
        {"name part of another", {{Story, "name=\"pairs\"", "name=\"shapes_two\""}, {Story, "%caption_pairs%", "%caption_shapes_two%"}},
         "names: data\\ini\\scenarios\\default.ini: task \"shapes_two\": holds the name \"shapes\""},
        // Pictures.
        {"rectangle outside its image", {{Hall, "name=\"urn\" objecttype=\"3\"", "name=\"urn\" objecttype=\"3\" resourceleft=\"56\""}},
         "pictures: data\\scenes\\hall.xml: object_def \"urn\": the rectangle lies outside"},
        {"rectangle without clickable pixels",
         {{Hall, "name=\"urn\" objecttype=\"3\"", "name=\"urn\" objecttype=\"3\" resourceleft=\"40\" resourcetop=\"40\""}},
         "pictures: data\\scenes\\hall.xml: object_def \"urn\": no pixel"},
        {"picture file missing", {{Mirror, "data\\images\\sheet.png", "data\\images\\none.png"}},
         "pictures: data\\scenes\\mirror.xml: resource_def \"img_Sheet\": the file"},
        {"resources outside the group scene", {{Mirror, "resourcegroup=\"scene\"", "resourcegroup=\"level\""}},
         "pictures: data\\scenes\\mirror.xml: resource_defs: "},
        {"factory picture not of the scene", {{Hall, "name=\"glow\" resourcename=\"img_Sheet\"", "name=\"glow\" resourcename=\"img_Glow\""}},
         "pictures: data\\scenes\\hall.xml: widgetfactory \"glow\": \"img_Glow\""},
        {"decoration drawing an object's picture",
         {{Hall, "<scene_def>", "<scene_def scene_show_factories=\"glow\">"},
          {Hall, "name=\"glow\" resourcename=\"img_Sheet\"", "name=\"glow\" resourcename=\"img_Sheet\" width=\"8\" height=\"8\""}},
         "decoys: data\\scenes\\hall.xml: widgetfactory \"glow\": shown all level long, it draws the picture of object_def \"coin_a\""},
        // Locations.
        {"main-scene location under the UI's edge",
         {{Hall, "<locations><location name=\"l1\" anchor_left=\"200\" anchor_top=\"200\"/></locations>",
           "<locations><location name=\"l1\" anchor_left=\"200\" anchor_top=\"670\"/></locations>"}},
         "locations: data\\scenes\\hall.xml: object_def \"urn\" location \"l1\": the object is drawn outside the game field"},
        {"main-scene location past the right edge", {{Hall, "anchor_left=\"520\" anchor_top=\"500\"", "anchor_left=\"1022\" anchor_top=\"500\""}},
         "locations: data\\scenes\\hall.xml: object_def \"coin_b\" location \"l1\": the object is drawn outside the game field"},
        {"close-up location outside its view", {{Hall, "anchor_left=\"20\" anchor_top=\"20\"", "anchor_left=\"60\" anchor_top=\"20\""}},
         "locations: data\\scenes\\hall.xml: object_def \"cup\" location \"l2\": the object is drawn outside its view"},
        {"close-up location in no view", {{Hall, "approach_name=\"desk\"", "approach_name=\"attic\""}},
         "locations: data\\scenes\\hall.xml: object_def \"cup\" location \"l2\": no close-up view \"attic\""},
        {"object without a location", {{Hall, "<locations><location name=\"l1\" anchor_left=\"200\" anchor_top=\"200\"/></locations>", ""}},
         "locations: data\\scenes\\hall.xml: object_def \"urn\": the object has no location"},
        // Places.
        {"sought thing under the band and strip", {{Hall, "anchor_left=\"520\" anchor_top=\"500\"", "anchor_left=\"520\" anchor_top=\"595\""}},
         "places: data\\scenes\\hall.xml: object_def \"coin_b\" location \"l1\": the object is drawn under the instruction band"},
        {"sought things on top of each other", {{Hall, "anchor_left=\"520\" anchor_top=\"500\"", "anchor_left=\"506\" anchor_top=\"500\""}},
         "places: data\\scenes\\hall.xml: object_def \"coin_a\" location \"l1\": the object is drawn over object_def \"coin_b\" location \"l1\""},
        {"part without its spec location", {{Hall, "name=\"spec\"", "name=\"l2\""}},
         "locations: data\\scenes\\hall.xml: object_def \"shard\": a part needs"},
        {"parts scene with two complete objects", {{Hall, "</object_defs>", "<object_def name=\"jar\" objecttype=\"3\" resourcename=\"img_Sheet\" width=\"16\" "
                                  "height=\"16\"><locations><location name=\"l1\" anchor_left=\"600\" anchor_top=\"200\"/>"
                                  "</locations></object_def></object_defs>"}},
         "locations: data\\scenes\\hall.xml: object_defs: a hidden-parts scene needs exactly one complete object"},
        // Actions.
        {"condition number out of range", {{Hall, "condition_type=\"3\"", "condition_type=\"15\""}},
         "actions: data\\scenes\\hall.xml: actions 2: condition_type 15"},
        {"action number out of range", {{Hall, "action_type=\"4\"", "action_type=\"13\""}},
         "actions: data\\scenes\\hall.xml: object_def \"cup\" actions 3: action_type 13"},
        {"at_Call names no action", {{Hall, "action_string=\"loaded2\"", "action_string=\"loaded9\""}},
         "actions: data\\scenes\\hall.xml: action \"loaded1\": at_Call names no action"},
        {"at_Call calls itself", {{Hall, "action_type=\"3\" action_string=\"cup_l1\"", "action_type=\"9\" action_string=\"loaded2\""}},
         "actions: data\\scenes\\hall.xml: action \"loaded2\": at_Call \"loaded2\" calls in a cycle"},
        {"at_Factory names no factory", {{Hall, "action_string=\"glow\"", "action_string=\"smoke\""}},
         "actions: data\\scenes\\hall.xml: object_def \"cup\" action \"loaded1\": at_Factory names no factory"},
        {"at_Approach names no view", {{Hall, "action_string=\"desk\"", "action_string=\"attic\""}},
         "actions: data\\scenes\\hall.xml: object_def \"cup\" action \"loaded2\": at_Approach names no close-up view"},
        {"show names no widget", {{Hall, "action_string=\"cup_l1\"", "action_string=\"cup_l1;cup_l7\""}},
         "actions: data\\scenes\\hall.xml: action \"loaded2\": shows or hides no widget of the scene: \"cup_l7\""},
        // Language.
        {"caption key missing in one language", {{"de.lng", "<string name=\"obj_cup\">Cup</string>", ""}},
         "language: data\\scenes\\hall.xml: object_def \"cup\": the caption's key \"obj_cup\" is not in"},
        {"caption empty in one language", {{"lang/default.lng", ">Cup<", "><"}},
         "language: data\\scenes\\hall.xml: object_def \"cup\": the caption is empty in"},
        {"shared caption without its n_ form", {{"de.lng", "<string name=\"n_obj_coin\">Coins</string>", ""}},
         "language: data\\scenes\\hall.xml: caption \"%obj_coin%\": a shared caption needs \"n_obj_coin\""},
        // Story.
        {"task type out of range", {{Story, "tasktype=\"3\"", "tasktype=\"5\""}},
         "files: data\\ini\\scenarios\\default.ini: case \"first\": stage \"one\": task \"mend\": "
         "\"tasktype\" \"5\" is no task type"},
        {"scenename names no scene", {{Story, "value=\"hall\"/><param name=\"participant\" value=\"clara\"",
                                       "value=\"cellar\"/><param name=\"participant\" value=\"clara\""}},
         "story: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"mend\": \"scenename\" names no scene"},
        {"scenename2 names no scene", {{Story, "value=\"mirror\"", "value=\"cellar\""}},
         "story: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"pairs\": \"scenename2\" names no scene"},
        {"participant unknown", {{Story, "value=\"anna\"", "value=\"zoe\""}},
         "story: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"shapes\": \"participant\" names no participant"},
        {"hidden-parts task for a candidate", {{Story, "value=\"clara\"", "value=\"boris\""}},
         "story: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"mend\": a hidden-parts task names"},
        {"own scene not enabled", {{Story, "<param name=\"enable_own_scene\" value=\"yes\"/>\n  </params></task>\n  <task name=\"mend\"",
                                    "<param name=\"enable_own_scene\" value=\"no\"/>\n  </params></task>\n  <task name=\"mend\""}},
         "story: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"pairs\": \"enable_own_scene\" is not \"yes\""},
        {"five categories without ho_count", {{Story, "<param name=\"ho_count\" value=\"3\"/>", ""}},
         "story: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"shapes\": the participant has five categories"},
        // Participants.
        {"participant type unknown", {{People, "name=\"boris\"", "name=\"boris\" type=\"friend\""}},
         "participants: data\\ini\\participants.ini: participant \"boris\": \"type\" is \"friend\""},
        {"chosen category unknown", {{People, "categories=\"sport\"", "categories=\"sport;chess\""}},
         "participants: data\\ini\\participants.ini: participant \"boris\": chooses no category of the list: \"chess\""},
        // Identical pairs.
        {"twin of another kind in the other half", {{Mirror, "name=\"vase\" objecttype=\"1\"", "name=\"vase\" objecttype=\"5\""}},
         "identical: data\\scenes\\mirror.xml: object_def \"vase\": a twin of \"hall\" is no identical object here"},
        {"twin at another location in the other half",
         {{Mirror, "<location name=\"l1\" anchor_left=\"420\"", "<location name=\"l2\" anchor_left=\"420\""}},
         "identical: data\\scenes\\mirror.xml: object_def \"vase\": a twin stands at one location, the same in both"},
        {"twin at two locations",
         {{Mirror, "<location name=\"l1\" anchor_left=\"420\" anchor_top=\"400\"/>",
           "<location name=\"l1\" anchor_left=\"420\" anchor_top=\"400\"/><location name=\"l2\" anchor_left=\"300\" anchor_top=\"300\"/>"}},
         "identical: data\\scenes\\mirror.xml: object_def \"vase\": a twin stands at one location, the same in both"},
        {"halves share no twin", {{Mirror, "name=\"vase\"", "name=\"jug\""}, {Mirror, "name=\"lamp\"", "name=\"bulb\""}},
         "identical: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"pairs\": the two scenes share no"},
        {"background not named img_SceneBackground", {{Mirror, "img_SceneBackground", "img_Back"}},
         "identical: data\\scenes\\mirror.xml: resource_defs: "},
        // Templates.
        {"level template missing", {{"data/widgets/level_templates.xml", "name=\"background_widget\"", "name=\"backdrop\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"background_widget\": "},
        {"fall template missing", {{"data/widgets/level_templates.xml", "name=\"gamefield_find_obj_fall\"", "name=\"fall\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"gamefield_find_obj_fall\": "},
        {"fly picture template missing", {{"data/widgets/level_templates.xml", "name=\"fly_picture\"", "name=\"fly\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"fly_picture\": "},
        // A nested widget of an animation template that takes the mouse is a line; a template marked
        // blocking on purpose (here the show) is not.
        {"animation widget takes the mouse",
         {{"data/widgets/level_templates.xml", "name=\"g\"", "name=\"g\" mousestop=\"yes\""},
          {"data/widgets/level_templates.xml", "name=\"gamefield_find_obj_show\"><widgetstring><widget type=\"group_widget\" name=\"s\"",
           "name=\"gamefield_find_obj_show\" blocking=\"yes\"><widgetstring><widget type=\"group_widget\" name=\"s\" mousestop=\"yes\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"gamefield_find_obj_fall\": the widget \"f/g\" takes the mouse"},
        {"start animation takes the mouse unmarked",
         {{"data/widgets/level_templates.xml", "name=\"start_level_anim\" blocking=\"yes\"", "name=\"start_level_anim\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"start_level_anim\": the widget \"st\" takes the mouse"},
        {"hint template missing", {{"data/widgets/level_templates.xml", "name=\"hint_scenario\"", "name=\"hint\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"hint_scenario\": "},
        // Panel.
        {"panel setting missing", {{"data/screens/GS_Game.xml", "\\names_top_shift=8", ""}},
         "panel: data\\screens\\GS_Game.xml: widget \"ui_obj_list_panel\": \"names_top_shift\" is missing"},
        {"hidden-parts panel setting missing", {{"data/screens/GS_Game.xml", "\\complete_obj_left_shift=600", ""}},
         "panel: data\\screens\\GS_Game.xml: widget \"ui_obj_list_panel\": \"complete_obj_left_shift\" is missing"},
        {"panel setting not a number", {{"data/screens/GS_Game.xml", "shapes_max_width=110", "shapes_max_width=wide"}},
         "panel: data\\screens\\GS_Game.xml: widget \"ui_obj_list_panel\": \"shapes_max_width\" is not a whole number"},
        {"panel setting out of range", {{"data/screens/GS_Game.xml", "names_max_in_column=5", "names_max_in_column=0"}},
         "panel: data\\screens\\GS_Game.xml: widget \"ui_obj_list_panel\": \"names_max_in_column\" 0 is out of range"},
        {"row add type of the columns", {{"data/screens/GS_Game.xml", "shapes_items_add_type=1", "shapes_items_add_type=2"}},
         "panel: data\\screens\\GS_Game.xml: widget \"ui_obj_list_panel\": \"shapes_items_add_type\" 2 is out of range"},
        {"columns add type of the row", {{"data/screens/GS_Game.xml", "names_items_add_type=2", "names_items_add_type=1"}},
         "panel: data\\screens\\GS_Game.xml: widget \"ui_obj_list_panel\": \"names_items_add_type\" 1 is out of range"},
        // The HUD over the field: no findable object under a shown button or text.
        {"object under a HUD text",
         {{"data/screens/GS_Game.xml", "<widget type=\"text_widget\" name=\"ui_objects_count_text\"/>",
           "<widget type=\"text_widget\" name=\"ui_objects_count_text\" visible=\"yes\" anchor_left=\"80\" "
           "anchor_top=\"80\" width=\"60\" height=\"40\"/>"}},
         "hud: data\\scenes\\hall.xml: object_def \"cup\" location \"l1\": the object is drawn under the HUD's "
         "\"ui_objects_count_text\""},
        {"no objects panel", {{"data/screens/GS_Game.xml", "obj_list_panel", "group_widget"}},
         "panel: data\\screens\\GS_Game.xml: no \"obj_list_panel\" widget"},
        // The settings and widgets of a level of identical pairs.
        {"pairs setting missing", {{"data/screens/GS_Game.xml", "\\identical_max_width=110", ""}},
         "panel: data\\screens\\GS_Game.xml: widget \"ui_obj_list_panel\": \"identical_max_width\" is missing"},
        {"middle line missing", {{"data/screens/GS_Game.xml", "name=\"interface_middle_line\"", "name=\"line\""}},
         "play: data\\screens\\GS_Game.xml: widget \"interface_middle_line\": the level code's widget is missing"},
        // The level's find templates, the play screen's level widgets and the scenes' musics.
        {"find template missing", {{"data/widgets/level_templates.xml", "name=\"voodoo_dialog\"", "name=\"dialog\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"voodoo_dialog\": the level code's template is missing"},
        {"play screen widget missing", {{"data/screens/GS_Game.xml", "name=\"inner_widget\"", "name=\"inner\""}},
         "play: data\\screens\\GS_Game.xml: widget \"loading_screen/inner_widget\": the level code's widget is missing"},
        {"kept widget's child missing", {{"data/widgets/play_amulet.xml", "name=\"sign\"", "name=\"signal\""}},
         "play: data\\screens\\GS_Game.xml: widget \"ui_group/button_amulet/sign\": the level code's widget is missing"},
        {"voodoo mask missing", {{"data/screens/GS_Game.xml", "name=\"color_mask\"", "name=\"mask\""}},
         "play: data\\screens\\GS_Game.xml: widget \"ui_group/color_mask\": the level code's widget is missing"},
        {"fade template missing", {{"data/widgets/level_templates.xml", "name=\"smooth_action\"", "name=\"smooth\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"smooth_action\": the play screen's template is missing"},
        {"crystal sound not declared", {{"data/ini/resources.ini", "name=\"snd_voodoo_crystal\"", "name=\"snd_crystal\""}},
         "sounds: data\\ini\\resources.ini: resource \"snd_voodoo_crystal\": the level code's sound is not declared"},
        {"scene music not in the play screen", {{"data/scenes/hall.xml", "<scene_def>", "<scene_def scene_music_name=\"hall_music\">"}},
         "musics: data\\scenes\\hall.xml: scene_def \"hall\" scene_music_name \"hall_music\": no music of that name"},
        {"scene music no music resource", {{"data/ini/resources.ini", "MusicResource", "SoundResource"}},
         "musics: data\\screens\\GS_Game.xml: music \"default_music\": the resource \"mus_default\" is no declared"},
        {"scene music file missing", {{"data/ini/resources.ini", "music\\tune.mod", "music\\gone.mod"}},
         "musics: data\\ini\\resources.ini: resource \"mus_default\": the file \"data\\music\\gone.mod\" is missing"},
        // The title screens' widgets and tunes.
        {"menu widget missing", {{"data/screens/GS_Main.xml", "name=\"button_start\"", "name=\"button_go\""}},
         "menu: data\\screens\\GS_Main.xml: widget \"button_start\": the screen's widget is missing"},
        {"play-mode widget missing", {{"data/screens/GS_Dificult.xml", "name=\"set_play_mode_timed\"", "name=\"timed\""}},
         "menu: data\\screens\\GS_Dificult.xml: widget \"set_play_mode_timed\": the screen's widget is missing"},
        {"menu tune missing", {{"data/screens/GS_Main.xml", "name=\"sub\"", "name=\"second\""}},
         "menu: data\\screens\\GS_Main.xml: music \"sub\": missing from the screen's \"musics\""},
        {"menu tune file missing", {{"data/ini/resources.ini", "music\\sub.mod", "music\\gone.mod"}},
         "menu: data\\ini\\resources.ini: resource \"mus_sub\": the file \"data\\music\\gone.mod\" is missing"},
        // Sounds.
        {"level sound not declared", {{"data/ini/resources.ini", "name=\"snd_panel_items_move\"", "name=\"snd_move\""}},
         "sounds: data\\ini\\resources.ini: resource \"snd_panel_items_move\": the level code's sound is not declared"},
        {"hint sound not declared", {{"data/ini/resources.ini", "name=\"snd_hint_indicate\"", "name=\"snd_hint\""}},
         "sounds: data\\ini\\resources.ini: resource \"snd_hint_indicate\": the level code's sound is not declared"},
        {"frame sound not declared", {{"data/ini/resources.ini", "name=\"snd_wrong_click\"", "name=\"snd_wrong\""}},
         "sounds: data\\ini\\resources.ini: resource \"snd_wrong_click\": the level code's sound is not declared"},
        {"frame template missing", {{"data/widgets/level_templates.xml", "name=\"shine_effect\"", "name=\"shine\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"shine_effect\": the play screen's template is missing"},
        {"quest text takes the mouse unmarked", {{"data/widgets/level_templates.xml", "name=\"task_quest\" blocking=\"yes\"", "name=\"task_quest\""}},
         "templates: data\\widgets\\level_templates.xml: widgetfactory \"task_quest\": the widget \"tq\" takes the mouse"},
        {"level end sound not declared", {{"data/ini/resources.ini", "name=\"snd_level_failed\"", "name=\"snd_fail\""}},
         "sounds: data\\ini\\resources.ini: resource \"snd_level_failed\": the level code's sound is not declared"},
        {"skip button without its growing bar", {{"data/screens/GS_Game.xml", "name=\"akkumulate\"", "name=\"accumulate\""}},
         "play: data\\screens\\GS_Game.xml: widget \"ui_group/button_skip/akkumulate\": the level code's widget is missing"},
        {"level sound of another kind", {{"data/ini/resources.ini", "type=\"SoundResource\" file=\"data\\sounds\\hide.wav\"", "type=\"ImageResource\" file=\"data\\sounds\\hide.wav\""}},
         "sounds: data\\ini\\resources.ini: resource \"snd_panel_item_hide\": the level code's sound is no"},
        {"level sound file missing", {{"data/ini/resources.ini", "hide.wav", "gone.wav"}},
         "sounds: data\\ini\\resources.ini: resource \"snd_panel_item_hide\": the file \"data\\sounds\\gone.wav\" is missing"},
        // The diary's widgets and factories.
        {"diary widget missing", {{"data/screens/GS_Diary.xml", "name=\"hide_black\"", "name=\"unblack\""}},
         "diary: data\\screens\\GS_Diary.xml: widget \"hide_black\": the diary's widget is missing"},
        {"diary widget in the wrong group", {{"data/screens/GS_Diary.xml", "name=\"labels_group\"", "name=\"labels\""}},
         "diary: data\\screens\\GS_Diary.xml: widget \"page_tasks/labels_group\": the diary's widget is missing"},
        {"diary factory missing", {{"data/screens/GS_Diary.xml", "name=\"page_voodoo\"", "name=\"voodoo\""}},
         "diary: data\\screens\\GS_Diary.xml: widgetfactory \"page_voodoo\": the diary's factory is missing"},
        // The diary's participant page.
        {"participant tasks shorter than the list", {{Story, "value=\"shapes;shapes\"", "value=\"shapes\""}},
         "participant_page: data\\ini\\scenarios\\default.ini: case \"first\": \"participant_tasks\" has 1 entries for 2"},
        {"participant task not of the case", {{Story, "value=\"shapes;shapes\"", "value=\"shapes;gone\""}},
         "participant_page: data\\ini\\scenarios\\default.ini: case \"first\": \"participant_tasks\" names no task of the case: \"gone\""},
        {"participant's slot not on the page", {{People, "slot=\"page1/candidate1\"", "slot=\"page10/candidate1\""}},
         "participant_page: data\\screens\\GS_Diary.xml: participant \"boris\": the slot \"page10/candidate1\" is no widget"},
        {"diary selected label named as the plain one", {{"data/screens/GS_Diary.xml", "name=\"sel_%name%_%caption%\"", "name=\"label_%name%_%caption%\""}},
         "diary: data\\screens\\GS_Diary.xml: widgetfactory \"selected_task_label\": the selected label's widget is named as the plain label's \"label_%name%_%caption%\""},
        {"diary label named by its scene", {{"data/screens/GS_Diary.xml", "name=\"label_%name%_%caption%\"", "name=\"label_%name%\""}},
         "diary: data\\screens\\GS_Diary.xml: widgetfactory \"task_label\": the label's name \"label_%name%\" lacks \"%caption%\": tasks that share a scene would share a label name"},
        {"diary scene button without its mark", {{"data/screens/GS_Diary.xml", "name=\"select_scene_%id%\"", "name=\"scene_%id%\""}},
         "diary: data\\screens\\GS_Diary.xml: widgetfactory \"select_scene\": the scene button's name \"scene_%id%\" lacks \"select_scene_\""},
        // The diary's journal and voodoo pages.
        {"journal note without its template", {{"data/screens/GS_Diary.xml", "name=\"note_cup\"", "name=\"note_mug\""}},
         "diary_pages: data\\screens\\GS_Diary.xml: task \"shapes\": \"journal_note_on_end_task\" \"note_cup\": no template"},
        {"scene journal note without its template",
         {{Hall, "  </actions>\n  <object_defs>", "    <action condition_type=\"3\" action_type=\"12\" action_string=\"note_bell\"/>\n  </actions>\n  <object_defs>"}},
         "diary_pages: data\\scenes\\hall.xml: action \"loaded3\": the journal note \"note_bell\": no template"},
        {"voodoo page without its need", {{"data/screens/GS_Diary.xml", "\\voodoo_count_need=1", "\\voodoo_need=1"}},
         "diary_pages: data\\screens\\GS_Diary.xml: widgetfactory \"page_voodoo\": the page lacks the property \"voodoo_count_need\""},
        {"voodoo need other than the dolls hidden", {{"data/screens/GS_Diary.xml", "\\voodoo_count_need=1", "\\voodoo_count_need=13"}},
         "diary_pages: data\\screens\\GS_Diary.xml: widgetfactory \"page_voodoo\": \"voodoo_count_need\" is \"13\" but the story hides 1 dolls"},
        {"doll without its board widget", {{"data/screens/GS_Diary.xml", "name=\"doll\"", "name=\"puppet\""}},
         "diary_pages: data\\screens\\GS_Diary.xml: task \"shapes\": \"finded_voodoo\" \"doll\": the board \"minigame\""},
        {"doll the scene does not hide", {{"data/scenes/hall.xml", "name=\"doll\" objecttype=\"7\"", "name=\"doll\" objecttype=\"5\""}},
         "diary_pages: data\\ini\\scenarios\\default.ini: task \"shapes\": \"finded_voodoo\" \"doll\": the scene \"hall\" hides no voodoo doll"},
        {"doll in a level that places none",
         {{Story, "<param name=\"finded_voodoo\" value=\"doll\"/>", ""},
          {Story, "<param name=\"participant\" value=\"clara\"/>", "<param name=\"participant\" value=\"clara\"/><param name=\"finded_voodoo\" value=\"doll\"/>"}},
         "diary_pages: data\\ini\\scenarios\\default.ini: task \"mend\": \"finded_voodoo\" \"doll\": a level of tasktype 3 places no voodoo doll"},
        {"doll's scene in a level before the last case that finds none",
         {{Story, "  <task name=\"quest\" tasktype=\"4\"><params><param name=\"task_icon\" value=\"icon_quest\"/><param name=\"caption\" value=\"%caption_quest%\"/>\n"
                  "    <param name=\"scenename\" value=\"hall\"/><param name=\"enable_own_scene\" value=\"yes\"/>\n"
                  "  </params></task>\n</tasks></stage></stages></case>",
           "</tasks></stage></stages></case><case name=\"last\"><stages><stage name=\"end\"><tasks>\n"
           "  <task name=\"quest\" tasktype=\"4\"><params><param name=\"task_icon\" value=\"icon_quest\"/><param name=\"caption\" value=\"%caption_quest%\"/>\n"
           "    <param name=\"scenename\" value=\"hall\"/><param name=\"enable_own_scene\" value=\"yes\"/>\n"
           "  </params></task>\n</tasks></stage></stages></case>"}},
         "diary_pages: data\\ini\\scenarios\\default.ini: task \"names\": the scene \"hall\" hides the voodoo doll \"doll\" before the last case"},
        // The voodoo finale on the diary's voodoo page.
        {"voodoo page without its start", {{"data/screens/GS_Diary.xml", "name=\"start_minigame\"", "name=\"start\""}},
         "voodoo_finale: data\\screens\\GS_Diary.xml: widgetfactory \"page_voodoo\": the page has no \"start_minigame\""},
        {"finale start naming no game", {{"data/screens/GS_Diary.xml", "next=\"minigame_finale;", "next=\"minigame_absent;"}},
         "voodoo_finale: data\\screens\\GS_Diary.xml: widgetfactory \"page_voodoo\": \"start_minigame\"'s \"next\" \"minigame_absent;button_skip\" names no mini-game"},
        {"finale start naming no mini-game type", {{"data/screens/GS_Diary.xml", "type=\"mg_compare_widget\" name=\"minigame_finale\"", "type=\"group_widget\" name=\"minigame_finale\""}},
         "voodoo_finale: data\\screens\\GS_Diary.xml: widgetfactory \"page_voodoo\": \"start_minigame\"'s \"next\""},
        // The campaign map.
        {"task caption not in the languages", {{Story, "%caption_mend%", "%caption_mended%"}},
         "map: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"mend\": the task's \"caption\" is not \"%caption_mend%\""},
        {"map widget missing", {{"data/screens/GS_SelectTask.xml", "name=\"current_level_caption\"", "name=\"caption\""}},
         "map: data\\screens\\GS_SelectTask.xml: widget \"current_level_caption\": the map's widget is missing"},
        {"map factory missing", {{"data/screens/GS_SelectTask.xml", "name=\"selected_task_label\"", "name=\"picked\""}},
         "map: data\\screens\\GS_SelectTask.xml: widgetfactory \"selected_task_label\": the map's factory is missing"},
        {"map label without its count", {{"data/screens/GS_SelectTask.xml", "name=\"count_text\"", "name=\"count\""}},
         "map: data\\screens\\GS_SelectTask.xml: widgetfactory \"task_label\": the label lacks the widget"},
        {"map selected label named as the plain one", {{"data/screens/GS_SelectTask.xml", "name=\"sel_%name%\"", "name=\"label_%name%\""}},
         "map: data\\screens\\GS_SelectTask.xml: widgetfactory \"selected_task_label\": the selected label's widget is named as"},
        // The screens the story names and the choice screens.
        {"stage start screen not registered",
         {{Story, "<stage name=\"one\"><tasks>",
           "<stage name=\"one\"><params><param name=\"start_screen_name\" value=\"GS_Missing\"/></params><tasks>"}},
         "story_screens: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\": \"start_screen_name\" names no screen of the game: \"GS_Missing\""},
        {"stage end screen the hubs would read apart",
         {{Story, "<stage name=\"one\"><tasks>",
           "<stage name=\"one\"><params><param name=\"end_screen_name\" value=\"GS_Game\"/></params><tasks>"}},
         "story_screens: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\": \"end_screen_name\" without \"show_end_screen\""},
        {"scene choice not registered",
         {{"data/ini/Velmora2.ini", "name=\"GS_SelectScene\"", "name=\"GS_ChooseScene\""},
          {Story, "<param name=\"ho_count\" value=\"3\"/>", "<param name=\"ho_count\" value=\"3\"/><param name=\"select_scene_names\" value=\"hall\"/>"}},
         "story_screens: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"shapes\": \"select_scene_names\" names no screen of the game: \"GS_SelectScene\""},
        {"a scene to choose holding nothing of the level kind",
         {{Story, "<param name=\"ho_count\" value=\"3\"/>", "<param name=\"ho_count\" value=\"3\"/><param name=\"select_scene_names\" value=\"hall;mirror\"/>"}},
         "scene_choice: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"shapes\": the scene \"mirror\" it may be played in holds nothing its level kind looks for"},
        {"a gift scene's quest missing in one language",
         {{Story, "<param name=\"scenename\" value=\"hall\"/><param name=\"enable_own_scene\" value=\"yes\"/>\n  </params></task>\n  <task name=\"repair\"",
           "<param name=\"scenename\" value=\"hall\"/><param name=\"enable_own_scene\" value=\"yes\"/><param name=\"select_scene\" value=\"gift\"/>\n  </params></task>\n  <task name=\"repair\""},
          {"lang/default.lng", "<string name=\"caption_quest\">Quest</string>", "<string name=\"caption_quest\">Quest</string><string name=\"hint_hall_task\">Hall</string>"}},
         "scene_choice: data\\ini\\scenarios\\default.ini: case \"first\" stage \"one\" task \"names\": the quest \"hint_hall_task\" of a chosen scene is not in"},
        {"case choice factory missing", {{"data/screens/GS_SelectCase.xml", "name=\"case_label\"", "name=\"label\""}},
         "story_screens: data\\screens\\GS_SelectCase.xml: widgetfactory \"case_label\": the choice screen's factory is missing"},
        {"scene choice group missing", {{"data/screens/GS_SelectScene.xml", "name=\"labels_group\"", "name=\"labels\""}},
         "story_screens: data\\screens\\GS_SelectScene.xml: widget \"labels_group\": the choice screen's widget is missing"},
        // Mini-games.
        {"game entry without its template", {{Bench, "template=\"mg_compare_widget\"", "template=\"mg_pairs\""}},
         BenchLine + "minigame \"mg_pairs\": no template of the window makes the game"},
        {"game type not registered", {{Bench, "type=\"mg_compare_widget\"", "type=\"mg_pairs_widget\""}},
         BenchLine + "widgetfactory \"mg_compare_widget\": the game's type \"mg_pairs_widget\" is not registered"},
        {"flash scenario template not paused", {{Bench, "name=\"pick_%id%\" paused=\"yes\"", "name=\"pick_%id%\""}},
         BenchLine + "widgetfactory \"mg_compare_widget\" widgetfactory \"pick\": the effect template is not made paused"},
        {"group chaining next not paused", {{Bench, "name=\"win\" paused=\"yes\"", "name=\"win\" paused=\"no\""}},
         BenchLine + "widgetfactory \"mg_compare_widget\" widgetfactory \"win\": the effect template is not made paused"},
        // The game's template in the window's factories, where the loading game cannot reach it.
        {"needed template outside the game's factories",
         {{Bench, "<widgetfactory type=\"WidgetFactory\" name=\"pick\">", "<widgetfactory type=\"WidgetFactory\" name=\"picks\">"},
          {Bench, "<widgetfactories>\n  <widgetfactory", "<widgetfactories>\n  <widgetfactory type=\"WidgetFactory\" name=\"pick\"><widgetstring><widget type=\"flash_scenario\" name=\"p\" paused=\"yes\"/></widgetstring></widgetfactory><widgetfactory"}},
         BenchLine + "widgetfactory \"mg_compare_widget\": the game makes the template \"pick\", which its own factories lack"},
        {"template named by the game's data missing", {{Bench, "name=\"duck_enter\"", "name=\"duck_in\""}},
         BenchLine + "widgetfactory \"shooter_widget\": the game makes the template \"duck_enter\", which its own factories lack"},
        {"game reports its loading", {{Bench, "elements=\"a,b\"", "elements=\"a,b\" follow_widgets=\"a:q\""}},
         BenchLine + "widgetfactory \"mg_compare_widget\": "},
        {"game with followers off its parent's origin",
         {{Bench, "name=\"minigame_gallery\"", "name=\"minigame_gallery\" follow_widgets=\"sight:1_-24x1_-24\" anchor_left=\"272\""}},
         BenchLine + "widgetfactory \"shooter_widget\": the game has \"follow_widgets\" but does not stand at its parent's origin"},
        // The mini-games of the scenes' views.
        {"view's mini-game not named with minigame",
         {{Hall, "<scene_approach name=\"desk\" resourcename=\"img_Sheet\"", "<scene_approach name=\"desk\" approach_show_factories=\"game\" resourcename=\"img_Sheet\""},
          {Hall, "<widgetfactory type=\"WidgetFactory\" name=\"glow\">", "<widgetfactory type=\"WidgetFactory\" name=\"game\"><widgetstring><widget type=\"mg_compare_widget\" name=\"board\" extraparams=\"\\instance_hint=obj_cup\"/></widgetstring></widgetfactory><widgetfactory type=\"WidgetFactory\" name=\"glow\">"}},
         "minigames: data\\scenes\\hall.xml: widgetfactory \"game\": the mini-game \"board\" of the view \"desk\" is not named with \"minigame\""},
        {"view's mini-game without its hint",
         {{Hall, "<scene_approach name=\"desk\" resourcename=\"img_Sheet\"", "<scene_approach name=\"desk\" approach_show_factories=\"game\" resourcename=\"img_Sheet\""},
          {Hall, "<widgetfactory type=\"WidgetFactory\" name=\"glow\">", "<widgetfactory type=\"WidgetFactory\" name=\"game\"><widgetstring><widget type=\"mg_compare_widget\" name=\"minigame_board\"/></widgetstring></widgetfactory><widgetfactory type=\"WidgetFactory\" name=\"glow\">"}},
         "minigames: data\\scenes\\hall.xml: widgetfactory \"game\": the mini-game \"minigame_board\" has no \"instance_hint\""},
        {"view's mini-game inside a group",
         {{Hall, "<scene_approach name=\"desk\" resourcename=\"img_Sheet\"", "<scene_approach name=\"desk\" approach_show_factories=\"game\" resourcename=\"img_Sheet\""},
          {Hall, "<widgetfactory type=\"WidgetFactory\" name=\"glow\">", "<widgetfactory type=\"WidgetFactory\" name=\"game\"><widgetstring><widget type=\"group_widget\" name=\"frame\"><widgets><widget type=\"mg_compare_widget\" name=\"minigame_board\"/></widgets></widget></widgetstring></widgetfactory><widgetfactory type=\"WidgetFactory\" name=\"glow\">"}},
         "minigames: data\\scenes\\hall.xml: widgetfactory \"game\": the mini-game \"frame/minigame_board\" is no direct child of the view \"desk\""},
        {"view's win names no object of the view",
         {{Hall, "<scene_approach name=\"desk\" resourcename=\"img_Sheet\"", "<scene_approach name=\"desk\" extraparams=\"\\win_next=../../cup_l2;../../cup_l1\" resourcename=\"img_Sheet\""}},
         "minigames: data\\scenes\\hall.xml: scene_approach \"desk\": \"win_next\" names \"cup_l1\", which is no object at a location of the view"},
        // The story's coverage of level kinds and mini-game types.
        {"level kind missing", {{Story, "name=\"names\" tasktype=\"1\"", "name=\"names\" tasktype=\"0\""}},
         "coverage: data\\ini\\scenarios\\default.ini: no task with a defined scene is of tasktype 1"},
        {"mini-game type missing", {{Hall, "type=\"mg_gear_widget\"", "type=\"group_widget\""}},
         "coverage: data\\ini\\scenarios\\default.ini: the mini-game type \"mg_gear_widget\" occurs in no scene"},
        // The screens' reach over the window.
        {"screen wider than the window",
         {{"data/screens/GS_Diary.xml", "name=\"hide_black\"/>",
           "name=\"hide_black\"/><widget type=\"rect_widget\" name=\"wide\" visible=\"yes\" width=\"1025\" height=\"8\"/>"}},
         "screens: data\\screens\\GS_Diary.xml: screen \"GS_Diary\": its widgets reach (0, 0)-(1025, 8) past (0, 0)-(1024, 768)"},
        {"full-window screen not covering the screen under it",
         {{"data/screens/GS_Game.xml", "<widgets>",
           "<widgets><widget type=\"rect_widget\" name=\"reach\" visible=\"yes\" mousestop=\"no\" anchor_top=\"768\" width=\"1025\" height=\"1\" color=\"$00000000\"/>"}},
         "screens: data\\screens\\GS_Diary.xml: screen \"GS_Diary\": does not hide \"GS_Game\" under it"},
        {"screen naming a cursor the game lacks",
         {{"data/screens/GS_Diary.xml", "cursor_name=\"hand\"", "cursor_name=\"arrow\""}},
         "screens: data\\screens\\GS_Diary.xml: screen \"GS_Diary\": \"cursor_name\" names no cursor of the game: \"arrow\""},
        {"screen of the game file naming a cursor the game lacks",
         {{"data/ini/Velmora2.ini", "name=\"GS_SelectCase\"", "name=\"GS_SelectCase\" cursor_name=\"pointer\""}},
         "screens: data\\ini\\Velmora2.ini: screen \"GS_SelectCase\": \"cursor_name\" names no cursor of the game: \"pointer\""},
        // The screen's file as the game's token reader finds it in its "_outstorage" (braces, a key pair).
        {"screen of a file of its own naming a cursor the game lacks",
         {{"data/ini/Velmora2.ini", "name=\"GS_SelectCase\"",
           "name=\"GS_SelectCase\" cursor_name=\"pointer\" _outstorage=\"FILE={data\\screens\\GS_SelectCase.xml}\\cryptkey=\""}},
         "screens: data\\screens\\GS_SelectCase.xml: screen \"GS_SelectCase\": \"cursor_name\" names no cursor of the game: \"pointer\""},
        {"showcase's screen naming a cursor only the game has",
         {{"data/ini/Showcase.ini", "<cursor name=\"hand\"/>", ""}},
         "screens: data\\ini\\Showcase.ini: screen \"GS_Showcase\": \"cursor_name\" names no cursor of the game: \"hand\""},
        // The level statistics screen.
        {"statistics outcome group missing", {{"data/screens/GS_LevelStat.xml", "specific_part_group", "outcome"}},
         "levelstat: data\\screens\\GS_LevelStat.xml: widget \"specific_part_group\": the statistics screen's outcome group is missing"},
        {"statistics close button missing", {{"data/screens/GS_LevelStat.xml", "closegamescreen", "showgamescreen"}},
         "levelstat: data\\screens\\GS_LevelStat.xml: no button of action type \"closegamescreen\""},
        {"statistics template missing", {{"data/widgets/levelstat_templates.xml", "name=\"gift_specific_part\"", "name=\"gift\""}},
         "levelstat: data\\widgets\\levelstat_templates.xml: widgetfactory \"gift_specific_part\": the statistics screen's template is missing"},
        {"card row missing", {{"data/widgets/levelstat_templates.xml", "name=\"category_3\"", "name=\"row_3\""}},
         "levelstat: data\\widgets\\levelstat_templates.xml: widgetfactory \"ho_specific_part\": the card's picture row \"category_3\" is missing"},
        {"card frame picture not declared", {{"data/ini/resources.ini", "name=\"img_frame_4\"", "name=\"img_frame_five\""}},
         "levelstat: data\\widgets\\levelstat_templates.xml: widgetfactory \"ho_specific_part\": the frame picture \"img_frame_4\" is not declared"},
        {"picture mask missing", {{"data/widgets/levelstat_templates.xml", "name=\"image_normal\"", "name=\"mask\""}},
         "levelstat: data\\widgets\\levelstat_templates.xml: widgetfactory \"obj_in_frame\": the picture's mask \"image_normal\" is missing"},
        // Boolean properties written at run time take the Variant's conversion: "1" and "True" do,
        // the attributes' "no" and "yes" do not; a flash value is a text only with its "str" flag.
        {"button script writes \"no\" to a Boolean",
         {{"data/widgets/level_templates.xml", "name=\"tq\" mousestop=\"yes\"",
           "name=\"tq\" mousestop=\"yes\" props_to_change=\"\\dead=1\\../s/visible=no\\../s/z=yes\""}},
         "properties: data\\widgets\\level_templates.xml: widget \"tq\": \"props_to_change\" writes \"no\" to the Boolean \"../s/visible\""},
        {"flash scenario writes the text \"yes\" to a Boolean",
         {{"data/widgets/level_templates.xml", "<widget type=\"flash_scenario\" name=\"sa\"/>",
           "<widget type=\"flash_scenario\" name=\"sa\" properties=\"need_skip;paused;visible;dead\" "
           "value=\"str:yes;str:True;yes;str:yes\"/>"}},
         "properties: data\\widgets\\level_templates.xml: widget \"sa\": \"value\" writes \"yes\" to the Boolean \"dead\""},
    };
}

// Runs the table row by row, each time from the clean texts. The expectations are EXPECTs, so a
// row that fails is reported under its name and the rows after it still run.
TEST_F(DataCheckFixture, EachPlantedFaultIsItsOneLine)
{
    for (const TFaultCase& c : FaultCases()) {
        const TCheckRun run = Check(c.Plants);
        EXPECT_EQ(run.Exit, 1) << c.Name;
        // The count matters as much as the wording. A second line means that the change has upset
        // another rule too, or that one fault is told twice, and a row without a line means that
        // the rule did not notice the change.
        EXPECT_EQ(run.Lines.size(), 1u) << c.Name << "\n" << run.Text;
        EXPECT_TRUE(LineStarts(run, 0, c.LineStart)) << c.Name;
    }
}

// A file that does not parse is one line naming it, and the other files are still checked.
TEST_F(DataCheckFixture, FileThatDoesNotParseIsOneLineAndTheRestIsChecked)
{
    // The two plants are in different files on purpose. Without its ">" the hall's opening tag
    // runs on into the next element, so the file does not parse. The unknown category gives the
    // participants file a finding of its own, which can only be printed if the run goes on after
    // the hall has failed.
    TCheckRun run = Check({{Hall, "<scene_def>", "<scene_def"}, {People, "categories=\"sport\"", "categories=\"chess\""}});
    EXPECT_EQ(run.Exit, 1);
    // Without the hall the story covers no level kind and no mini-game: those lines come last.
    std::erase_if(run.Lines, [](const std::string& line) { return line.rfind("coverage: ", 0) == 0; });
    // Every task of the story names the hall, which could not be loaded here, yet no "story" line
    // is allowed. A file that does not parse is told once, and not again at each place that refers
    // to it.
    ASSERT_EQ(run.Lines.size(), 2u) << run.Text;
    // The order is part of what is expected: the file that could not be read comes first, then the
    // finding about content. What follows the path is the parser's message, which is left open
    // here.
    EXPECT_TRUE(LineStarts(run, 0, "files: data\\scenes\\hall.xml: "));
    EXPECT_TRUE(LineStarts(run, 1, "participants: data\\ini\\participants.ini: participant \"boris\""));

    // Files that much of the other data depends on. They are broken one at a time, and because
    // Check starts from the clean texts, the hall and the participants are whole again except for
    // the file whose turn it is.
    for (const std::string& list : {std::string("data/ini/participants.ini"), Story, std::string("data/ini/categories.ini"),
                                    std::string("data/widgets/level_templates.xml")}) {
        // Deletes the first ">" of the file. In all four files that is the end of the root
        // element's opening tag, so the root tag never closes before the next element begins.
        const TCheckRun broken = Check({{list, ">", ""}});
        EXPECT_EQ(broken.Exit, 1) << list;
        // Only the first line is compared. How many more follow for things that the broken file
        // would have supplied is left open, but the file itself has to be named before them.
        EXPECT_TRUE(LineStarts(broken, 0, "files: ")) << list;
    }
}

// A scene whose mini-game file (a factory's out-storage) is cut in half is one line naming that file
// with the parser's message; the scene is left out and the run goes on.
TEST_F(DataCheckFixture, SceneWhoseMiniGameFileIsCutIsOneLine)
{
    const std::string game = "<widgetfactory type=\"WidgetFactory\" name=\"cut\"><widgetstring><widget type=\"group_widget\" "
                             "name=\"cut\"/></widgetstring></widgetfactory>";
    // Puts a link in front of the hall's own factories. The link is well formed and its file
    // exists, so the only thing wrong is the content of the linked file.
    TCheckRun run = Check({{Hall, "<widgetfactories>", "<widgetfactories><widgetfactory _outstorage=\"\\file=data/widgets/cut.xml\" "
                                                       "template=\"yes\"/>"}},
                          {{"data/widgets/cut.xml", game.substr(0, game.size() / 2)}});
    EXPECT_EQ(run.Exit, 1);
    // One line in all. Unlike the test above, this one sets no "coverage" lines aside, and there
    // may be no second line that blames hall.xml for the file it links to. It is an ASSERT because
    // Lines[0] is read further down.
    ASSERT_EQ(run.Lines.size(), 1u) << run.Text;
    // The line names the linked file, where the damage is, and prints its path with backslashes
    // although the link spells it with forward slashes.
    EXPECT_TRUE(LineStarts(run, 0, "files: data\\widgets\\cut.xml: ")) << run.Text;
    EXPECT_NE(run.Lines[0].find("(line 1, column "), std::string::npos) << run.Text;
}

// An out-storage enciphered with a key of its own (a scene's mini-games, the play screen's amulet) is
// read as the game reads it and checked: clean it gives no line, a fault inside it is its one line, and
// no line holds the key.
TEST_F(DataCheckFixture, AnEncipheredOutStorageIsReadAndCheckedAndNoLineHoldsItsKey)
{
    // The key has a space in it, so the reader of the link has to take the value whole and must
    // not stop at the first word. The same key serves both linked files and is searched for in the
    // output at the end.
    const std::string key = "Games Key";
    // Enciphers a text with this test's key, after changing the first `from` to `to` if `from` is
    // given. The text is taken by value, so the constants stay as they are. If `from` does not
    // occur, find returns npos and replace throws std::out_of_range, which ends the test, so a
    // search text that no longer fits cannot go unnoticed.
    const auto enciphered = [&](std::string text, const std::string& from = "", const std::string& to = "") {
        if (!from.empty())
            text.replace(text.find(from), from.size(), to);
        // The change has to be made first, since the enciphered form no longer contains the text
        // to look for. The SF_Hex form is the one Check uses for the resource list.
        return TCipher_Xtea(key).CodeString(text, paEncode, SF_Hex);
    };
    const std::string hall = CleanHall;
    // The search needs this full opening tag to find the right factory: "glow" comes earlier in
    // the hall, and its closing tag would be found first if the search began at the top.
    const std::string open = "<widgetfactory type=\"WidgetFactory\" name=\"games\">";
    const std::size_t from = hall.find(open);
    // The first closing tag after the opening one belongs to this factory, because there is no
    // other factory inside it. find gives the place where the tag starts, so its 16 characters are
    // added to make the piece include it.
    const std::size_t to = hall.find("</widgetfactory>", from) + std::string("</widgetfactory>").size();
    // The whole element serves twice: as the text to take out of the hall and as the content of
    // the linked file. The check should therefore see the same factory as in the clean folder,
    // only reached by another way.
    const std::string games = hall.substr(from, to - from);
    // Leaves an element with nothing but the link where the factory stood. If the link were not
    // followed, the mini-game types would be gone from the hall and the run would report them
    // under "coverage", so the case that expects no line proves that the file was read.
    const TPlant gamesLink{Hall, games, "<widgetfactory _outstorage=\"\\file=data/widgets/games.dat\\cryptkey=" + key +
                                            "\" template=\"yes\"/>"};
    // Written in a different form from the link above: no backslash in front, the path in braces
    // and with backslashes. Both forms have to be understood. The readable play_amulet.xml is
    // still in the folder, but nothing links to it any more.
    const TPlant amuletLink{"data/screens/GS_Game.xml", "\\file=data/widgets/play_amulet.xml",
                            "file={data\\widgets\\amulet.dat}\\cryptkey=" + key};
    // Each link is tried with its file unchanged and with one change inside the file. The first
    // shows that enciphered content is accepted, the second that the rules look into it just as
    // they do into a plain file.
    const struct {
        const char* name;
        TPlant link;
        // New files for Check to write. Their paths are not in the clean folder, as they must not
        // be, because Check does not let an added file replace a clean one.
        std::map<std::string, std::string> added;
        std::string line;  // "" for none
    } cases[] = {
        {"the scene's mini-games", gamesLink, {{"data/widgets/games.dat", enciphered(games)}}, ""},
        {"a mini-game type missing from them", gamesLink,
         {{"data/widgets/games.dat", enciphered(games, "type=\"mg_gear_widget\"", "type=\"group_widget\"")}},
         "coverage: data\\ini\\scenarios\\default.ini: the mini-game type \"mg_gear_widget\" occurs in no scene"},
        {"the play screen's amulet", amuletLink, {{"data/widgets/amulet.dat", enciphered(CleanPlayAmulet)}}, ""},
        {"a child of the amulet missing", amuletLink,
         {{"data/widgets/amulet.dat", enciphered(CleanPlayAmulet, "name=\"sign\"", "name=\"signal\"")}},
         "play: data\\screens\\GS_Game.xml: widget \"ui_group/button_amulet/sign\": the level code's widget is missing"},
    };
    for (const auto& c : cases) {
        // Puts the case's name on every failure up to the end of this round, so the expectations
        // below need not repeat it.
        SCOPED_TRACE(c.name);
        // A .dat file from an earlier round is still in the folder, but it does no harm: it is
        // either written again or no longer linked, since Check writes the clean scene and screen
        // anew before the plants of this round take effect.
        const TCheckRun run = Check({c.link}, c.added);
        // One field decides both expectations: a case that expects no line must also exit with 0,
        // and a case with a line must exit with 1.
        EXPECT_EQ(run.Exit, c.line.empty() ? 0 : 1);
        if (c.line.empty()) {
            EXPECT_TRUE(run.Lines.empty()) << run.Text;
        } else {
            EXPECT_EQ(run.Lines.size(), 1u) << run.Text;
            EXPECT_TRUE(LineStarts(run, 0, c.line));
        }
        // Asked of every case, the clean ones too, and of the whole output rather than the
        // expected line. The key stands readable in the link, so a message that quoted the link as
        // it is written would fail here.
        EXPECT_EQ(run.Text.find(key), std::string::npos) << run.Text;
    }
}

// A key written into an out-storage text with another separator than "\\", or under a misspelt name,
// shows in no line of the run, the game's or the check's; where the text names a file, a line names it.
TEST_F(DataCheckFixture, NoLineHoldsAKeyWrittenIntoAnOutStorageTextWithAnotherSeparator)
{
    // This word occurs nowhere else in the folder's texts, so if it turns up in the output it can
    // only have come from the link.
    const std::string key = "SECRET123";
    // Only a backslash ends a value. In the first five texts everything after "file=" is therefore
    // taken as the file's name, key included, and the expected name is cut off with "***" after
    // the next "=". In the sixth text the whole rest belongs to "cryptkey", and in the seventh
    // "file" is misspelt, so those two name no file.
    const struct {
        std::string text;
        std::string file;  // "" for a text that names no file
    } cases[] = {
        {"\\file=data/widgets/play_amulet.xml;cryptkey=" + key, "data\\widgets\\play_amulet.xml;cryptkey=***"},
        {"\\file=data/widgets/play_amulet.xml cryptkey=" + key, "data\\widgets\\play_amulet.xml cryptkey=***"},
        {"\\file=data/widgets/play_amulet.xml,crypt_key=" + key, "data\\widgets\\play_amulet.xml,crypt_key=***"},
        {"\\file=data/widgets/play_amulet.xml|CryptKey=" + key, "data\\widgets\\play_amulet.xml|CryptKey=***"},
        {"\\file={data/widgets/play_amulet.xml;key=" + key + "}", "data\\widgets\\play_amulet.xml;key=***"},
        {"\\cryptkey=" + key + ";file=data/widgets/play_amulet.xml", ""},
        {"\\fle=data/widgets/play_amulet.xml;cryptkey=" + key, ""},
    };
    for (const auto& c : cases) {
        // The trace shows the link's text as it was written, because the separator in it is all
        // that tells most of these cases apart.
        SCOPED_TRACE(c.text);
        // Only the link changes; the amulet's own file is still in the folder. The run has to fail
        // all the same, because the name with the rest of the text attached to it is not the name
        // of that file.
        const TCheckRun run = Check({{"data/screens/GS_Game.xml", "\\file=data/widgets/play_amulet.xml", c.text}});
        EXPECT_EQ(run.Exit, 1);
        // Searches everything that was printed, so it covers a message from the loading code as
        // well as a line of the check's own rules.
        EXPECT_EQ(run.Text.find(key), std::string::npos) << run.Text;
        // Where a name was read, it may stand anywhere in the output, but it must be masked as
        // expected. Where none was read, the first line has to name the screen and quote its link,
        // and the test of the key above sees to it that the quotation is masked.
        if (!c.file.empty())
            EXPECT_NE(run.Text.find(c.file), std::string::npos) << run.Text;
        else
            EXPECT_TRUE(LineStarts(run, 0, "files: data\\screens\\GS_Game.xml: widget: its \"_outstorage\" text \"")) << run.Text;
    }
}

// The staged demo (which keeps every rule) with one file cut in half, for each kind of file the check
// reaches: the run goes on to its end, exits 1, and the cut file is one "files" line with the place
// the parser stopped at. A widget file reached through out-storage only is that line alone.
TEST_F(DataCheckFixture, EachKindOfStagedFileCutInHalfIsItsFilesLine)
{
    // The macro has to be a string literal, because it is joined to the text next to it at compile
    // time. Without staged data the test is skipped, so a build without the demo does not fail;
    // the scene list stands for the folder as a whole.
    if (!std::filesystem::exists(VELMORA_APP_FOLDER "/data/ini/scenes.ini"))
        GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
    struct TCut {
        // The label for the trace. It tells what the file is to the check, which its path does not
        // always show.
        const char* Kind;
        // The path within the application folder, with forward slashes. It is used to read the
        // file and to place the cut one in the copy, and is turned into the printed form further
        // down.
        std::string File;
        // True when the cut must cause no line besides its own. Where it is false, rules that
        // needed the lost content may add lines, and only the "files" lines are counted.
        bool Alone;
    };
    // Six of the nine files may draw further lines after them. The other three are widget files
    // reached through a link, and for each of these the line about the file itself has to be the
    // whole output.
    const TCut cuts[] = {
        {"story", "data/ini/scenarios/default.ini", false},
        {"scene list", "data/ini/scenes.ini", false},
        {"scene definition", "data/scenes/parlour.xml", false},
        {"participants", "data/ini/participants.ini", false},
        {"level templates", "data/widgets/level_templates.xml", false},
        {"widget file of a scene's factory and of the bench", "data/widgets/minigames/mg_graph_widget.xml", true},
        {"mini-game file of the bench", "data/widgets/minigames/mg_graph_widget_path.xml", true},
        {"diary page's file", "data/widgets/minigames/voodoo_finale.xml", true},
        {"default language", "lang/default.lng", false},
    };
    for (const TCut& cut : cuts) {
        SCOPED_TRACE(cut.Kind);
        // ReadTestFile gives "" for a file it cannot read, so the size test that follows also
        // catches a path in the table that is not in the staged folder.
        const std::string text = ReadTestFile(VELMORA_APP_FOLDER "/" + cut.File);
        // Asks for enough text that half of it is still a real beginning of the file. An ASSERT,
        // because with an empty file the rest of the round would test nothing of use.
        ASSERT_GT(text.size(), 100u) << cut.File;
        // The staged folder is not changed: the copy links to its files, and only the cut one is
        // written, into a temporary folder. The copy ends with the round, so each run meets a
        // folder that is whole except for its own cut file.
        const TLinkedCopy copy(VELMORA_APP_FOLDER, cut.File, text.substr(0, text.size() / 2));
        // If a link could not be made, files would be absent from the copy and the check would
        // report those, which would look like a wrong answer to the cut.
        ASSERT_TRUE(copy.Made());
        std::ostringstream out;
        // Called directly and not through Check, because the files are the staged ones and are
        // already in the form the check reads. TearDown still restores the current folder at the
        // end.
        EXPECT_EQ(DataCheck::RunDataCheck(copy.Path(), out), 1);
        std::string file = cut.File;
        std::replace(file.begin(), file.end(), '/', '\\');
        std::vector<std::string> files;
        std::istringstream lines(out.str());
        // Counts all the lines in the loop's own step, while `files` collects only those of one
        // rule. Both numbers are needed for the files that must stand alone.
        std::size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            if (line.rfind("files: ", 0) == 0)
                files.push_back(line);
        // One line however many places use the file: mg_graph_widget.xml belongs to a scene's
        // factory and to the bench, and its damage may still be told only once. An ASSERT, because
        // files[0] is read next.
        ASSERT_EQ(files.size(), 1u) << out.str();
        EXPECT_EQ(files[0].rfind("files: " + file + ": ", 0), 0u) << out.str();
        // Where the parser stops depends on the staged text, so the line only has to give a place,
        // and the numbers are left open.
        EXPECT_NE(files[0].find("(line "), std::string::npos) << out.str();
        if (cut.Alone) {
            EXPECT_EQ(count, 1u) << out.str();
        }
    }
}

// Many findings of one rule: the first few lines, then one that counts the rest.
TEST_F(DataCheckFixture, RepeatedFindingsOfARuleAreSummarised)
{
    // Boris is repeated as he was, because the story lists him and the diary has a slot for him.
    // Replacing him with the new participants alone would add findings of other rules.
    std::string many = "<participant name=\"boris\" slot=\"page1/candidate1\" categories=\"sport\"/>";
    // p0 to p49 each choose a category that is not in the list, which makes fifty findings of one
    // rule in one file. They have no slot and no task names them.
    for (int i = 0; i < 50; ++i)
        many += "<participant name=\"p" + std::to_string(i) + "\" categories=\"chess\"/>";
    const TCheckRun run = Check({{People, "<participant name=\"boris\" slot=\"page1/candidate1\" categories=\"sport\"/>", many}});
    EXPECT_EQ(run.Exit, 1);
    // Counts by the rule's name at the start of the line, so lines of any other rule would not
    // disturb the sum.
    std::size_t participants = 0;
    for (const std::string& line : run.Lines)
        participants += line.rfind("participants: ", 0) == 0 ? 1 : 0;
    // The lines shown plus the one that counts the rest, which starts with the rule's name too.
    // With a limit of 5 there would be 6 such lines, and the last would speak of 45 more.
    EXPECT_EQ(participants, DataCheck::LinesShownPerRule + 1) << run.Text;
    // The number is worked out from the limit, so the test still fits when the limit changes,
    // provided that it stays below the fifty findings planted here.
    EXPECT_NE(run.Text.find("participants: " + std::to_string(50 - DataCheck::LinesShownPerRule) +
                            " more lines of this rule left out"),
              std::string::npos)
        << run.Text;
}

// Check is not called here, so the temporary folder is empty and has no "none" in it. The run has
// to say so and return 1; a folder that is not there must not pass as one without faults.
TEST_F(DataCheckFixture, MissingFolderIsOneLine)
{
    std::ostringstream out;
    EXPECT_EQ(DataCheck::RunDataCheck(m_dir.File("none"), out), 1);
    EXPECT_NE(out.str().find("the application folder does not exist"), std::string::npos) << out.str();
}

// A load that reports and then fails: both lines are kept, in order, and the channel is given back.
TEST(DataCheckLoadReports, ALoadsLinesAndTheFailureThatEndsItAreKept)
{
    // Made before the load, so that it would receive whatever CollectLoadReports let through. It
    // is read only at the very end.
    Diagnostics::TCapture outer;
    std::vector<std::string> reports;
    // The load reports a warning and then throws. The exception must not come out of
    // CollectLoadReports: it becomes the last report, with the first argument as its subject.
    DataCheck::CollectLoadReports("the window", [] {
        Diagnostics::Warning("widget 'w': a line\nbroken in two");
        throw EConvertError("no such kind");
    }, reports);
    // The line break inside the warning comes back as "?", so one report stays one line when it is
    // printed. The order is that of the events: first the warning, then the failure that ended the
    // load.
    EXPECT_EQ(reports, (std::vector<std::string>{"widget 'w': a line?broken in two",
                                                 "the window failed to load: no such kind"}));
    // After the call, warnings must reach the outer capture again, although the load ended by
    // throwing. The comparison is exact, so it also shows that none of the load's own lines went
    // there.
    Diagnostics::Warning("after");
    EXPECT_EQ(outer.Text(), "after");
}

}  // namespace
